// An array as --wide writes it: its elements' values as one JSON array, a
// list of rows for two dimensions. A writer opens it at the array's entry
// and adds each element the library marks as that array's; the element's
// index says where it goes and whether it is the last. Another entry, or
// the end of the file, closes an array cut short.
#pragma once

#include <cstdint>

#include "varonel.h"

struct WideArray {
    bool active = false;  // an array is open for its elements
    bool open = false;    // its text has begun (false: a repeated name, left out)
    bool any = false;     // an element has come
    int64_t offset = 0;   // of the array's entry
    uint32_t rows = 0, columns = 0;

    bool waiting(const varonel_entry& e) const
    {
        return active && e.element && e.array_offset == offset;
    }

    // keep: its text is written. Returns false for an array of no elements,
    // which is closed at once.
    bool begin(const varonel_entry& e, bool keep)
    {
        *this = WideArray{};
        active = e.array_rows != 0;
        open = keep;
        offset = e.offset;
        rows = e.array_rows;
        columns = e.array_columns;
        return active;
    }

    // What comes before an element's value, from its index.
    const char* before(const varonel_entry& e)
    {
        any = true;
        if (!columns) return e.index_row == 1 ? "" : ",";
        if (e.index_column != 1) return ",";
        return e.index_row == 1 ? "[" : "],[";
    }

    // The element is the array's last.
    bool last(const varonel_entry& e) const
    {
        return e.index_row == rows && (!columns || e.index_column == columns);
    }

    // What closes the array now.
    const char* close_text() const { return columns && any ? "]]" : "]"; }
};
