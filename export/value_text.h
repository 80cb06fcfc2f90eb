// What the JSON and CSV writers both write a value with: its shape, the
// figures and dates as text (and through utf8.h the host layer's UTF-8
// check). Each piece writes into room the caller has made and returns the
// end of what it wrote.
#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "utf8.h"
#include "varonel.h"

constexpr char BOM[] = "\xEF\xBB\xBF";

// The library's varonel_kind_fields(), asked once a kind and kept: the
// writers ask it several times an entry.
inline unsigned kind_fields(int kind)
{
    constexpr int KEPT = 32;
    static const struct Kept {
        unsigned of[KEPT];
        Kept()
        {
            for (int k = 0; k < KEPT; ++k) of[k] = varonel_kind_fields(k);
        }
    } kept;
    return kind >= 0 && kind < KEPT ? kept.of[kind] : varonel_kind_fields(kind);
}

template <size_t N> char* cat(char* p, const char (&s)[N])
{
    std::memcpy(p, s, N - 1);
    return p + N - 1;
}

// A whole number into at least 32 bytes of room. Most of the header's
// figures are below 100, written from a table of digit pairs.
inline char* put_ll(char* p, long long v)
{
    static constexpr char PAIRS[] = "00010203040506070809101112131415161718192021222324"
                                    "25262728293031323334353637383940414243444546474849"
                                    "50515253545556575859606162636465666768697071727374"
                                    "75767778798081828384858687888990919293949596979899";
    if (v >= 0 && v < 100) {
        std::memcpy(p, PAIRS + 2 * v + (v < 10), 2);
        return p + (v < 10 ? 1 : 2);
    }
    return std::to_chars(p, p + 24, v).ptr;
}

// "YYYY-MM-DD" (more digits, or a sign, only outside years 0 to 9999), with
// "THH:MM:SS.mmm" for a timestamp; at most 40 bytes.
char* put_date(char* p, const varonel_entry& e);

// The "special" a writer states: the library's name of why a value is null,
// or nullptr for an empty or cut-short value, which the other fields already
// say.
inline const char* stated_special(const varonel_entry& e)
{
    if (e.special == VARONEL_SPECIAL_NONE || e.special == VARONEL_SPECIAL_EMPTY ||
        e.special == VARONEL_SPECIAL_TRUNCATED)
        return nullptr;
    return varonel_special_name(e.special);
}

// What a value is written as.
enum class Shape { NUL, TEXT, NUMBER, LOGICAL, DATE, CURRENCY };
Shape shape(const varonel_entry& e);

// The type letter the export states: a null's the null value's own.
inline char stated_type(const varonel_entry& e)
{
    return e.kind == VARONEL_NULL && e.null_type ? e.null_type : e.type;
}

// A value of shape sh other than TEXT: a number (currency exactly, from its
// integer), true or false, a date (in
// quotes for JSON), and for a null JSON's null or CSV's empty field. At most
// 64 bytes.
char* put_scalar(char* p, const varonel_entry& e, Shape sh, bool json);

// Why an entry has no value, or only part of one: "empty", "nan", "inf",
// "-inf", "out_of_range", "truncated"; nullptr when its value is whole. The
// CSV and database formats' special column.
const char* special_text(const varonel_entry& e);
