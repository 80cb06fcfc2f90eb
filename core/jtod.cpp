#include "jtod.h"

#include <cmath>

#include "int_text.h"

namespace {

// Truncation toward zero into 32 bits, defined for every double: the steps
// only ever produce values in range for valid day numbers, and wrap like
// 32-bit hardware arithmetic for the others.
int32_t trunc32(double v)
{
    if (std::isnan(v)) return 0;
    double t = std::trunc(v);
    if (t >= -2147483648.0 && t <= 2147483647.0) return static_cast<int32_t>(t);
    double m = std::fmod(t, 4294967296.0);  // exact for doubles
    if (m < 0) m += 4294967296.0;
    return static_cast<int32_t>(static_cast<uint32_t>(m));
}

int32_t add32(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

int32_t sub32(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

}  // namespace

int j2date(DATE jdate, int16_t& year, int16_t& month, int16_t& day)
{
    int32_t a = jdate;
    if (jdate >= 2299161) {
        // A true division: where the quotient is whole (1 March 1900, 2300,
        // ...) it must stay whole, which IEEE division of these exact
        // operands guarantees.
        int32_t alpha = trunc32((jdate - 1867216.25) / 36524.25);
        a = sub32(add32(add32(jdate, 1), alpha), alpha / 4);
    }
    int32_t b = add32(a, 1524);
    int32_t c = trunc32((b - 122.1) / 365.25);
    int32_t d = trunc32(365.25 * c);
    int32_t e = trunc32((static_cast<double>(b) - d) / 30.6001);
    int32_t dd = sub32(sub32(b, d), trunc32(30.6001 * e));
    int32_t mm = e < 13.5 ? e - 1 : e - 13;
    int32_t yy = mm > 2.5 ? sub32(c, 4716) : sub32(c, 4715);
    day = static_cast<int16_t>(dd);
    month = static_cast<int16_t>(mm);
    year = static_cast<int16_t>(yy);
    return 0;
}

const char* dtoc(DATE ddate)
{
    static char cdate[DTOC_MAX + 1];
    if (ddate > MEM_DAY_MAX) return "//";
    int16_t y, m, d;
    j2date(ddate, y, m, d);
    char* p = int_text(cdate, y, 4, ' ');
    *p++ = '/';
    p = int_text(p, m, 2, '0');
    *p++ = '/';
    p = int_text(p, d, 2, '0');
    *p = '\0';
    return cdate;
}

const char* date_text(double value)
{
    // Day numbers above 9,000,000 (the value truncated) have no text, so
    // neither has a value too large for 32 bits, nor NaN.
    if (!(value < MEM_DAY_MAX + 1.0)) return "//";
    if (value <= -2147483649.0) return "//";
    return dtoc(static_cast<DATE>(value));
}
