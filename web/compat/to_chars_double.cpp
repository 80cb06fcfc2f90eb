#include "to_chars_double.h"

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// fmt's Dragonbox alone (its header-only form, without the formatting and
// locale machinery that would treble the module's size).
#define FMT_HEADER_ONLY
#include <fmt/format-inl.h>

// Dragonbox finds the shortest digits that read back as the same double (the
// nearest of them in a tie), as the standard asks. The layout is the
// standard's: the shorter of the fixed and the exponent form, the fixed one
// on a tie, at least two exponent digits, and an integer past the shortest
// digits written exactly, as printf's %.0f would.
std::to_chars_result std::to_chars(char* first, char* last, double value)
{
    char out[400];  // the longest fixed form: "-0." and 323 zeros and 17 digits
    size_t len = 0;
    if (std::signbit(value)) out[len++] = '-';
    double a = std::fabs(value);
    if (std::isnan(a)) {
        std::memcpy(out + len, "nan", 3), len += 3;
    } else if (std::isinf(a)) {
        std::memcpy(out + len, "inf", 3), len += 3;
    } else if (a == 0) {
        out[len++] = '0';
    } else {
        auto dec = fmt::detail::dragonbox::to_decimal(a);
        char digits[24];
        int n = 0;
        for (uint64_t v = dec.significand; v; v /= 10)
            digits[n++] = static_cast<char>('0' + v % 10);
        std::reverse(digits, digits + n);
        int exp10 = dec.exponent;
        while (n > 1 && digits[n - 1] == '0') --n, ++exp10;
        int before = n + exp10;  // digits before the point
        char sci[40];
        int sci_len = 0;
        sci[sci_len++] = digits[0];
        if (n > 1) {
            sci[sci_len++] = '.';
            std::memcpy(sci + sci_len, digits + 1, static_cast<size_t>(n - 1));
            sci_len += n - 1;
        }
        int e = before - 1;
        sci[sci_len++] = 'e';
        sci[sci_len++] = e < 0 ? '-' : '+';
        int ae = std::abs(e);
        if (ae >= 100) sci[sci_len++] = static_cast<char>('0' + ae / 100);
        sci[sci_len++] = static_cast<char>('0' + ae / 10 % 10);
        sci[sci_len++] = static_cast<char>('0' + ae % 10);
        int fixed_len = exp10 >= 0 ? n + exp10 : before > 0 ? n + 1 : n + 2 - before;
        char* p = out + len;
        if (sci_len < fixed_len) {
            std::memcpy(p, sci, static_cast<size_t>(sci_len));
            len += static_cast<size_t>(sci_len);
        } else if (exp10 > 0) {
            len += static_cast<size_t>(std::snprintf(p, sizeof out - len, "%.0f", a));
        } else if (exp10 == 0) {
            std::memcpy(p, digits, static_cast<size_t>(n));
            len += static_cast<size_t>(n);
        } else if (before > 0) {
            std::memcpy(p, digits, static_cast<size_t>(before));
            p[before] = '.';
            std::memcpy(p + before + 1, digits + before, static_cast<size_t>(n - before));
            len += static_cast<size_t>(fixed_len);
        } else {
            p[0] = '0', p[1] = '.';
            std::memset(p + 2, '0', static_cast<size_t>(-before));
            std::memcpy(p + 2 - before, digits, static_cast<size_t>(n));
            len += static_cast<size_t>(fixed_len);
        }
    }
    if (len > static_cast<size_t>(last - first)) return {last, std::errc::value_too_large};
    std::memcpy(first, out, len);
    return {first + len, std::errc{}};
}
