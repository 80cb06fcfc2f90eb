// The one table of a record's fields: which fields an entry carries, decided
// here by its kind (through the library's varonel_kind_fields) and by
// whether it is an element. Each writer lays out its own row of these fields
// (its order and its names) and asks carries() for each; no writer decides
// per kind itself. A new field is a value of Field, its rule in carries(),
// and a place in the rows of the formats that state it.
#pragma once

#include "value_text.h"
#include "varonel.h"

enum class Field {
    OFFSET,
    NAME,
    TYPE,         // the stated type letter (a null's own)
    STORED_TYPE,  // the type letter as stored
    TYPE_BYTE,
    KIND,
    LENGTH,  // as shown
    STORED_LENGTH,
    WIDTH,     // a declared width
    DECIMALS,  // declared decimals
    VALUE,
    SPECIAL,       // why there is no whole value: empty, nan, ..., truncated
    NULL_SPECIAL,  // why a value is null (not empty or cut short, which others say)
    JULIAN_DAY,    // of a date or timestamp; its value may still be unknown
    TRUNCATED,
    NAME_VALID,
    SHAPE,          // an array's rows and columns
    ARRAY_COLUMNS,  // an array's second dimension, when it has one
    INDEX,          // an element's index, as one field
    ARRAY_OFFSET,   // an element's array's offset
    INDEX_ROW,      // an element's first index
    INDEX_COLUMN,   // an element's second index, when it has one
    MALFORMED,
};

// Whether the entry carries the field; a writer states an absent one as its
// format says (null, an empty field, or nothing). Inline and by the kept
// kind_fields(), since the writers ask it of every field of every entry.
inline bool carries(Field f, const varonel_entry& e)
{
    unsigned kind = kind_fields(e.kind);
    switch (f) {
    case Field::WIDTH:
        return kind & VARONEL_FIELD_WIDTH;
    case Field::DECIMALS:
        return kind & VARONEL_FIELD_DECIMALS;
    case Field::SPECIAL:
        return special_text(e) != nullptr;
    case Field::NULL_SPECIAL:
        return stated_special(e) != nullptr;
    case Field::JULIAN_DAY:
        return kind & VARONEL_FIELD_DATE;
    case Field::SHAPE:
        return kind & VARONEL_FIELD_SHAPE;
    case Field::ARRAY_COLUMNS:
        return (kind & VARONEL_FIELD_SHAPE) && e.array_columns;
    case Field::INDEX:
    case Field::ARRAY_OFFSET:
    case Field::INDEX_ROW:
        return e.element;
    case Field::INDEX_COLUMN:
        return e.element && e.index_column;
    case Field::MALFORMED:
        return e.malformed != nullptr;
    default:
        return true;
    }
}
