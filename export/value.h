// One entry of a .MEM file as the export writes it: the fields of the
// header as the console line shows them, and the value typed (a string's
// bytes, a number, a date or a timestamp as text, a logical). Nothing here
// converts text or knows an output format.
#pragma once

#include <cstddef>
#include <cstdint>

#include "mem_stream.h"

enum class Kind {
    NONE,       // null: a type without a value, an empty date, a value cut short
    STRING,     // bytes, not yet converted from the code page
    NUMBER,     // a finite double
    BOOLEAN,    // a logical
    DATE,       // text "YYYY-MM-DD"
    TIMESTAMP,  // text "YYYY-MM-DDTHH:MM:SS.mmm"
};

// Longest date or timestamp text: three 16-bit parts at their widest, then
// the time of day; NUL excluded.
constexpr size_t DATE_TEXT_MAX = 20 + 13;

struct Value {
    Kind kind = Kind::NONE;
    const unsigned char* bytes = nullptr;  // STRING: every byte but the terminator
    size_t len = 0;
    double number = 0;                  // NUMBER
    bool boolean = false;               // BOOLEAN
    char text[DATE_TEXT_MAX + 1] = {};  // DATE, TIMESTAMP
    size_t text_len = 0;
    // Why a number, date or timestamp is null: "nan", "inf", "-inf", or
    // "out_of_range" for a day number the editions show as "//" (above
    // 9,000,000, or below the 32-bit range). Null otherwise.
    const char* special = nullptr;
};

struct ExportEntry {
    long long offset;           // of the header
    const unsigned char* name;  // the name's bytes up to the first NUL of its 11
    size_t name_len;
    bool name_valid;          // every name byte printable ASCII (0x20-0x7E)
    char type;                // the type letter, bit 7 cleared
    unsigned char type_byte;  // as stored
    int length;               // as the console line shows it
    bool has_decimals;        // other types only: the stored decimals
    int decimals;
    uint32_t stored_length;  // the value bytes the entry takes by its header
    bool truncated;          // the file ends inside the value
    bool is_date;            // a D entry, which has a julian_day field
    bool has_julian_day;     // the day number of a dated D value or of one out of range
    double julian_day;       // the day number, truncated toward zero
    Value value;
};

// Types an entry read by mem_read_next with MEM_STEP_TIMESTAMP; the result
// points into e and value, which must outlive it.
ExportEntry export_entry(const MEM_ENTRY& e, const unsigned char* value);

// "YYYY-MM-DD" of a day number, by the editions' calendar; years 0 to 9999
// have four digits, others as many as they need, with a sign when negative.
// Returns the length written into out (DATE_TEXT_MAX + 1 characters).
size_t date_iso(int32_t jd, char* out);

// A timestamp double (the day number plus the fraction of the day) as
// value: TIMESTAMP text rounded to the millisecond, or NONE for 0.0 with
// special set for NaN, the infinities and days out of range.
void timestamp_value(double v, Value& value);
