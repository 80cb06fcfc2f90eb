#include "mem_value.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixture.h"
#include "jtod.h"

namespace {

bool real_date(int32_t jd)
{
    int16_t y, m, d;
    j2date(jd, y, m, d);
    bool leap = jd < 2299161 ? y % 4 == 0 : (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    const int days[] = {31, leap ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m >= 1 && m <= 12 && d >= 1 && d <= days[m - 1];
}

// The day range is exact: every day number in it has a real date by the
// calendar steps, and the one below its lower end has none.
TEST(DayRange, EveryDayInItHasARealDateAndTheOneBelowHasNone)
{
    for (int32_t jd = MEM_DAY_MIN; jd <= MEM_DAY_MAX; ++jd) ASSERT_TRUE(real_date(jd)) << jd;
    EXPECT_FALSE(real_date(MEM_DAY_MIN - 1));
    int32_t y, m, d;
    EXPECT_EQ(mem_day_date(MEM_DAY_MIN - 1, &y, &m, &d), 0);
    EXPECT_EQ(mem_day_date(MEM_DAY_MAX + 1, &y, &m, &d), 0);
    ASSERT_EQ(mem_day_date(2299161, &y, &m, &d), 1);
    EXPECT_EQ(y * 10000 + m * 100 + d, 15821015);
}

TEST(WellFormed, LengthsByType)
{
    const struct {
        const char* description;
        const char* reason;  // nullptr: well formed
    } cases[] = {
        {"C A \"x\"", nullptr},
        {"C A \"abcd\" len=4", "a character value without its terminating NUL"},
        {"X A type=0xC3 len=0 dec=0", "a character value of no bytes"},
        {"N A 1 len=10 dec=2", nullptr},
        {"N A 1 len=32 dec=31", nullptr},
        {"N A 1 len=33", "an implausible number width"},
        {"N A 1 len=0", "an implausible number width"},
        {"N A 1 len=5 dec=5", "more decimals than the number's width"},
        {"D A 1 len=1", nullptr},
        {"D A 1 len=8", "an implausible length for the type"},
        {"L A T len=1 dec=1", "an implausible length for the type"},
        {"T A 2448000.5", nullptr},
        {"T A 2448000.5 dec=2", "an implausible length for the type"},
        {"X A", "an unknown type"},
        {"c A len=3", "an unknown type"},
        {"N A 1 cut=39", "the file ends inside the value"},
        {"N 9A 1", "not a variable name"},
        {"A A 3", nullptr},
        {"A A 2x3 type=0x41", nullptr},
        {"A A 0", "an array of no elements"},
        {"A A 2x3 cut=34", "the file ends inside the value"},
    };
    for (const auto& c : cases) {
        std::vector<unsigned char> e = mem_bytes(c.description);
        size_t got = e.size() - MEM_HEADER_SIZE;
        MEM_DEF mem = mem_header(e.data());
        const char* reason =
            mem_malformed_text(mem_malformed_code(e.data(), mem_value(mem, e.data() + 32, got)));
        EXPECT_STREQ(reason, c.reason) << c.description;
    }
}

}  // namespace
