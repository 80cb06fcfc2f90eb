// The one value model of a .MEM entry: the table of the types (letter,
// value size, how the value is read) and the decoder that turns a header and
// its value bytes into a typed value. The walks, both line forms and the
// library take every type rule from here; nothing else looks at the letter.
#pragma once

#include <cstddef>
#include <cstdint>

#include "jtod.h"
#include "mem_format.h"

enum MEM_KIND {
    MEM_CHARACTER = 1,  // C: bytes ended by a NUL, the stored length from mlen + 256 * mdec
    MEM_NUMBER,         // N: a little-endian double
    MEM_DATE,           // D: a double holding a Julian day number
    MEM_LOGICAL,        // L: one byte, nonzero for true
    MEM_TIMESTAMP,      // T (type byte 0xD4): a double, the day number plus the day's fraction
    MEM_OTHER,          // any other letter: no value bytes
    MEM_ARRAY,          // A: 4 bytes, the rows and the columns (u16 each, columns 0 for one
                        // dimension); its elements follow as whole entries (mem_array.h)
    MEM_CURRENCY,       // Y: a little-endian signed 64-bit count of ten-thousandths
    MEM_NULL,           // '0': one byte, the type letter of the value that is null
    MEM_LONG_TEXT,      // H: bytes ended by a NUL, the stored length a u32 in header bytes 12-15
};

// The longest long string (H) read; a longer one's bytes are read by no rule.
constexpr uint32_t MEM_LONG_TEXT_MAX = 16u * 1024 * 1024;

// The stored length of a long string: header bytes 12-15, little-endian.
inline uint32_t mem_long_text_len(const MEM_DEF& mem)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(mem.mfiller1);
    return p[0] | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

// Why a number, date or timestamp has no value.
enum MEM_SPECIAL {
    MEM_SPECIAL_NONE = 0,
    MEM_SPECIAL_EMPTY,         // an empty date, a timestamp of 0.0
    MEM_SPECIAL_NAN,           // not a number
    MEM_SPECIAL_INF,           // +infinity
    MEM_SPECIAL_NEG_INF,       // -infinity
    MEM_SPECIAL_OUT_OF_RANGE,  // a day number that gives no calendar date
    MEM_SPECIAL_TRUNCATED,     // the file ends inside the value
};

// One row of the type table.
struct MEM_TYPE {
    char letter;
    MEM_KIND kind;
    uint32_t value_size;  // fixed value bytes; a C value's come from its header
    int shown_length;     // the length a line shows; -1: from the header
};

// The row of a type letter (bit 7 already cleared); the MEM_OTHER row for a
// letter the table does not hold.
const MEM_TYPE& mem_type_info(char letter);

// The row of an entry: its letter's, but the MEM_OTHER row for a long
// string longer than MEM_LONG_TEXT_MAX.
const MEM_TYPE& mem_type_row(const MEM_DEF& mem);

// The kind of an entry, by its header's type letter.
inline MEM_KIND mem_kind(const MEM_DEF& mem) { return mem_type_row(mem).kind; }

// dBase's empty date is the double 1.0E+100, whose first stored byte is
// 0x7D; the editions test that byte alone, so any double starting with it is
// an empty date.
constexpr unsigned char MEM_EMPTY_DATE_BYTE = 0x7D;

constexpr int32_t MEM_MS_PER_DAY = 86400000;

// An entry's typed value. Pointers point into the value bytes given.
struct MEM_VALUE {
    MEM_KIND kind;
    MEM_SPECIAL special;     // NONE when the value below holds
    int width;               // header byte 16 as stored
    int decimals;            // header byte 17 as stored
    int shown_length;        // as a line shows it: C the stored length less its terminator
                             // (so -1 for a stored length of 0), D N 8, L 1, others width
    uint32_t stored_length;  // value bytes the entry takes in the file
    int truncated;           // fewer than stored_length bytes were present
    // C and H: the bytes but the terminator (NUL bytes inside are data), bounded by
    // what was present; other kinds: the value bytes present.
    const unsigned char* bytes;
    size_t bytes_len;
    double number;       // N; D and T: the stored double
    int logical;         // L
    int32_t julian_day;  // D, and T's day
    int32_t year, month, day;
    int32_t millisecond;  // T: of the day
    // D and T: the day number the value names (a date's truncated, a
    // timestamp's floored after its fraction is rounded to the
    // millisecond), also when it gives no calendar date; has_day is 0 where
    // there is none (an empty, non-finite or cut-short value, or one beyond
    // a 64-bit integer).
    int64_t day_number;
    int has_day;
    int empty_marker;  // D: the first byte is MEM_EMPTY_DATE_BYTE
    uint32_t rows;     // A: rows, or the elements of a one-dimensional array
    uint32_t columns;  // A: columns; 0 for one dimension
    int64_t currency;  // Y: ten-thousandths
    char null_type;    // '0': the type letter of the null value (bit 7 cleared)
};

// The value bytes the entry takes behind its header, by the type table.
uint32_t mem_value_size(const MEM_DEF& mem);

// Decodes the got bytes present of an entry's value (got may be less than
// the value size when the file ends inside it).
MEM_VALUE mem_value(const MEM_DEF& mem, const unsigned char* value, size_t got);

// The viewers' date, a view over the value: "//" for the empty marker
// alone (a date of 0.0, empty to the library, shows day 0 as the calendar
// gives it), else the calendar's text of the stored double taken literally
// (core/jtod). Static text, valid until the next call.
const char* mem_view_date(const MEM_VALUE& v);

// The calendar date of a day number; returns 0 (parts untouched) when the
// day number is outside MEM_DAY_MIN..MEM_DAY_MAX.
int mem_day_date(int32_t jd, int32_t* year, int32_t* month, int32_t* day);

// Whether the entry looks like one a dBase or Clipper runtime wrote: the
// desktop edition's name test, then a name of 1 to 10 characters (a letter
// or underscore, then letters, digits and underscores) with a NUL in its 11
// bytes, a type letter of C N D L T (or an A of at least one row), a
// plausible length for the type, and the whole value present. Its reason
// as a code (MEM_WELL_FORMED when it does), and each code's static text
// (NULL for MEM_WELL_FORMED): the library hands out both.
enum MEM_MALFORMED {
    MEM_WELL_FORMED = 0,
    MEM_BAD_NAME,
    MEM_BAD_EMPTY_TEXT,
    MEM_BAD_NO_TERMINATOR,
    MEM_BAD_NUMBER_WIDTH,
    MEM_BAD_DECIMALS,
    MEM_BAD_LENGTH,
    MEM_BAD_TYPE,
    MEM_BAD_TRUNCATED,
    MEM_BAD_EMPTY_ARRAY,
};
MEM_MALFORMED mem_malformed_code(const unsigned char* header, const MEM_VALUE& v);
// The same for an entry whose name is given apart (a long name: 11 to 254
// name characters, as Visual FoxPro allows them).
// The value's part of the test alone.
MEM_MALFORMED mem_malformed_value(const MEM_VALUE& v);
MEM_MALFORMED mem_malformed_named(const MEM_DEF& mem, const unsigned char* name, size_t name_len,
                                  const MEM_VALUE& v);
const char* mem_malformed_text(MEM_MALFORMED code);

// Whether the entry is one whose bytes no rule here reads: a lower-case
// letter stored without bit 7 with a name in its header (a long-name entry
// has 11 NULs there), or a long string beyond MEM_LONG_TEXT_MAX. Returns
// NULL for any other entry, else a static text naming what it is. The
// viewers keep such an entry as a 32-byte other type; the library's walk
// stops at it.
const char* mem_unread(const MEM_DEF& mem);

// The name part of that test alone: 1 when the name is well formed.
int mem_name_plausible(const unsigned char* header);
// The same of a long name: 11 to 254 name characters.
int mem_long_name_plausible(const unsigned char* name, size_t len);

// Text of a currency value, all four decimals ("40.2090", "-0.0001") into
// out (32 characters); its length.
size_t mem_currency_text(int64_t ten_thousandths, char* out);

// The longest width a well-formed number declares: the runtimes' widest
// numeric picture, with room for a sign, digits and a point.
constexpr int MEM_NUMBER_WIDTH_MAX = 32;
