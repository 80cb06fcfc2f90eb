#include "double_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

char* put_double_by_digits(char* p, double v)
{
    if (std::signbit(v)) *p++ = '-', v = -v;
    if (v == 0) {
        *p++ = '0';
        return p;
    }
    // The fewest digits that read back as v; printf rounds them correctly.
    char e[40];
    for (int precision = 0; precision <= 17; ++precision) {
        std::snprintf(e, sizeof e, "%.*e", precision, v);
        if (std::strtod(e, nullptr) == v) break;
    }
    char digits[24] = {};
    size_t n = 0;
    const char* q = e;
    for (; *q != 'e'; ++q)
        if (*q != '.') digits[n++] = *q;
    int exp = std::atoi(q + 1);

    char sci[40], fixed[400];
    size_t s = 0, f = 0;
    sci[s++] = digits[0];
    if (n > 1) {
        sci[s++] = '.';
        std::memcpy(sci + s, digits + 1, n - 1);
        s += n - 1;
    }
    s += static_cast<size_t>(std::snprintf(sci + s, sizeof sci - s, "e%c%02d", exp < 0 ? '-' : '+',
                                           exp < 0 ? -exp : exp));
    if (exp >= 0 && n <= static_cast<size_t>(exp) + 1) {
        // A whole number in fixed form has its exact digits, not zeros.
        f = static_cast<size_t>(std::snprintf(fixed, sizeof fixed, "%.0f", v));
    } else if (exp >= 0) {
        size_t whole = static_cast<size_t>(exp) + 1;
        for (size_t i = 0; i < whole; ++i) fixed[f++] = digits[i];
        fixed[f++] = '.';
        for (size_t i = whole; i < n; ++i) fixed[f++] = digits[i];
    } else {
        fixed[f++] = '0';
        fixed[f++] = '.';
        for (int i = -1; i > exp; --i) fixed[f++] = '0';
        for (size_t i = 0; i < n; ++i) fixed[f++] = digits[i];
    }
    // The shorter is at most the exponent form's 24 bytes.
    const char* text = f <= s ? fixed : sci;
    size_t len = f <= s ? f : s;
    std::memcpy(p, text, len);
    return p + len;
}

char* put_double(char* p, double v)
{
// The browser build supplies a to_chars of its own (web/compat, from fmt's
// Dragonbox), ten times as fast there as the digits found by printf.
#if (defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L) ||                              \
    defined(VARONEL_TO_CHARS_DOUBLE)
    return std::to_chars(p, p + 32, v).ptr;
#else
    return put_double_by_digits(p, v);
#endif
}
