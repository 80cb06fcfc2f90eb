#include "jtod.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>

namespace {

TEST(Dtoc, DayNumbersToText)
{
    struct Case {
        DATE day;
        const char* text;
    } cases[] = {
        {2299160, "1582/10/04"},  // the calendar change: no day in between
        {2299161, "1582/10/15"},
        {2415079, "1900/02/28"},
        {2415080, "1900/03/01"},  // an exact quotient in the century step
        {2561177, "2300/03/01"},
        {2707274, "2700/03/01"},
        {2451545, "2000/01/01"},
        {2440588, "1970/01/01"},
        {2448000, "1990/04/18"},
        {1721424, "   1/01/01"},
        {0, "-4712/01/01"},
        {-1, "-4713/12/31"},
        {9000000, "19929/01/23"},
        {9000001, "//"},
        {INT_MAX, "//"},
        {-2000, "-4716/-4/-20"},    // below about -1400 the steps give no calendar date
        {INT_MIN, "14040/-8/-14"},  // the year wraps in 16 bits
    };
    for (const Case& c : cases) EXPECT_STREQ(dtoc(c.day), c.text) << "day " << c.day;
}

TEST(J2date, PartsAndResult)
{
    int16_t y = 0, m = 0, d = 0;
    EXPECT_EQ(j2date(2451545, y, m, d), 0);
    EXPECT_EQ(y, 2000);
    EXPECT_EQ(m, 1);
    EXPECT_EQ(d, 1);
}

TEST(Dtoc, EveryDayNumberFitsTheBuffer)
{
    // The extremes and a spread between them: no undefined arithmetic (the
    // sanitizer build checks), and never longer than the buffer.
    for (int64_t day = INT_MIN; day <= 9000000; day += 7919 * 113) {
        const char* t = dtoc(static_cast<DATE>(day));
        EXPECT_LE(std::strlen(t), static_cast<size_t>(DTOC_MAX)) << day;
    }
    EXPECT_LE(std::strlen(dtoc(INT_MIN)), static_cast<size_t>(DTOC_MAX));
    int16_t y, m, d;
    j2date(INT_MAX, y, m, d);
    j2date(INT_MIN, y, m, d);
}

TEST(DateText, StoredDoubles)
{
    struct Case {
        double v;
        const char* text;
    } cases[] = {
        {2448000.0, "1990/04/18"},
        {2448000.9, "1990/04/18"},  // truncated, not rounded
        {-0.5, "-4712/01/01"},      // toward zero
        {-1.0, "-4713/12/31"},
        {9000000.9, "19929/01/23"},
        {9000001.0, "//"},
        {1e300, "//"},
        {-2147483648.0, "14040/-8/-14"},  // the lowest day number still converts
        {-2147483649.0, "//"},
        {-1e300, "//"},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(date_text(c.v), c.text) << c.v;
    }
}

}  // namespace
