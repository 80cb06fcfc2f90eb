// What well-formed UTF-8 is, once for every part of the program that checks
// it (the library's decoder, the window layer's names): no overlong forms,
// no surrogates, nothing past U+10FFFF. Inline: it runs once a character.
#pragma once

#include <cstddef>

// The length of the well-formed sequence at s (n >= 1 bytes left), or 0
// when none starts there. *cp (when given) gets its code point; *subpart
// (when given) the length of the ill-formed prefix that one replacement
// character stands for (at least 1).
inline size_t utf8_sequence(const unsigned char* s, size_t n, char32_t* cp = nullptr,
                            size_t* subpart = nullptr)
{
    unsigned char c = s[0];
    if (subpart) *subpart = 1;
    if (c < 0x80) {
        if (cp) *cp = c;
        return 1;
    }
    size_t len;
    char32_t v;
    unsigned char lo = 0x80, hi = 0xBF;  // the second byte's range
    if (c >= 0xC2 && c <= 0xDF) {
        len = 2, v = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        len = 3, v = c & 0x0F;
        if (c == 0xE0) lo = 0xA0;  // no overlong forms
        if (c == 0xED) hi = 0x9F;  // no surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
        len = 4, v = c & 0x07;
        if (c == 0xF0) lo = 0x90;
        if (c == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
    } else {
        return 0;
    }
    for (size_t i = 1; i < len; ++i) {
        if (i >= n) return 0;
        unsigned char b = s[i];
        if (i == 1 ? (b < lo || b > hi) : (b < 0x80 || b > 0xBF)) return 0;
        v = v << 6 | (b & 0x3F);
        if (subpart) *subpart = i + 1;
    }
    if (cp) *cp = v;
    return len;
}
