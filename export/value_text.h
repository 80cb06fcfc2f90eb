// What the JSON and CSV writers both write a value with: its shape, the
// figures and dates as text, and the UTF-8 check. Each piece writes into room
// the caller has made and returns the end of what it wrote.
#pragma once

#include <charconv>
#include <cstddef>
#include <cstring>

#include "varonel.h"

constexpr char BOM[] = "\xEF\xBB\xBF";
constexpr char REPLACEMENT[] = "\xEF\xBF\xBD";  // U+FFFD, for a byte that is not UTF-8

// The length of the valid UTF-8 sequence at s[0] (n bytes left, n > 0), or 0
// when the byte starts none: overlong forms, surrogates and values past
// U+10FFFF are not valid. Inline: the CSV writer asks it of every byte.
inline size_t utf8_len(const unsigned char* s, size_t n)
{
    unsigned char c = s[0];
    if (c < 0x80) return 1;
    auto cont = [&](size_t i) { return i < n && (s[i] & 0xC0) == 0x80; };
    if (c >= 0xC2 && c <= 0xDF) return cont(1) ? 2 : 0;
    if (n < 2) return 0;
    if (c >= 0xE0 && c <= 0xEF) {
        if ((c == 0xE0 && s[1] < 0xA0) || (c == 0xED && s[1] > 0x9F)) return 0;
        return cont(1) && cont(2) ? 3 : 0;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        if ((c == 0xF0 && s[1] < 0x90) || (c == 0xF4 && s[1] > 0x8F)) return 0;
        return cont(1) && cont(2) && cont(3) ? 4 : 0;
    }
    return 0;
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

// What a value is written as.
enum class Shape { NUL, TEXT, NUMBER, LOGICAL, DATE };
Shape shape(const varonel_entry& e);

// A value of shape sh other than TEXT: a number, true or false, a date (in
// quotes for JSON), and for a null JSON's null or CSV's empty field. At most
// 64 bytes.
char* put_scalar(char* p, const varonel_entry& e, Shape sh, bool json);
