/*
 * Checks how the value of a memory variable entry is read and judged, from day numbers up to whole
 * entries. One test holds the accepted day range against the calendar steps of j2date. The others
 * build an entry's bytes from a one-line description, split them with mem_parts and pass the
 * pieces to mem_value, then compare either the reason for rejection or the fields of the value
 * read. The tests share no state, so their order does not matter.
 */
#include "mem_value.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixture.h"
#include "jtod.h"

namespace {

// Converts the day with j2date and holds the result against the month lengths. Before day 2299161
// every fourth year is leap; from there on century years must also divide by 400, so 1900 gives
// February 28 days.
bool real_date(int32_t jd)
{
    int16_t y, m, d;
    j2date(jd, y, m, d);
    bool leap = jd < 2299161 ? y % 4 == 0 : (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    const int days[] = {31, leap ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month test must come first: far below the range j2date yields months such as -4, which
    // would index outside the table.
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
    // The parts have no initial value, so they are compared only once the conversion has reported
    // 1.
    ASSERT_EQ(mem_day_date(2299161, &y, &m, &d), 1);
    EXPECT_EQ(y * 10000 + m * 100 + d, 15821015);
}

TEST(WellFormed, LengthsByType)
{
    // A cut keeps that many bytes of the entry: a number takes 32 header and 8 value bytes, so
    // cut=39 leaves 7 of the 8.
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
        {"Y A 40.2090", nullptr},
        {"Y A 1 cut=39", "the file ends inside the value"},
        {"0 A L", nullptr},
        {"0 A 0x4E type=0x30", nullptr},
        {"0 A X", "an unknown type"},
        {"0 A A", "an unknown type"},
        {"H A \"x\"", nullptr},
        {"H A \"\" len=0", nullptr},
        {"H A \"ab\" cut=34", "the file ends inside the value"},
        // Long names: 11 to 254 name characters behind the header.
        {"C PALONGNAMEXY \"x\"", nullptr},
        {"C ELEVENCHARS long=1 \"x\"", nullptr},
        {"C TEN long=1 \"x\"", "not a variable name"},
        {"C 1PALONGNAME \"x\"", "not a variable name"},
        {"N PALONGNAMEXY 1 cut=50", "the file ends inside the value"},
    };
    for (const auto& c : cases) {
        std::vector<unsigned char> e = mem_bytes(c.description);
        MEM_PARTS p = mem_parts(e.data(), e.size());
        // The name goes in separately from the header because a long one lies behind it.
        MEM_MALFORMED why =
            mem_malformed_named(p.mem, p.name, p.name_len, mem_value(p.mem, p.value, p.got));
        // EXPECT_STREQ takes null pointers: two nulls match, while null against a text fails.
        EXPECT_STREQ(mem_malformed_text(why), c.reason) << c.description;
    }
}

TEST(Values, OfVisualFoxProTypes)
{
    // Currency counts ten-thousandths, so 40.2090 is 402090. The null's type drops bit 7: 0xC4
    // becomes 0x44, 'D'.
    struct Case {
        const char* description;
        MEM_KIND kind;
        int64_t currency;
        char null_type;
        uint32_t stored;
    };
    const Case cases[] = {
        {"Y A 40.2090", MEM_CURRENCY, 402090, 0, 8},
        {"Y A -922337203685477.5807", MEM_CURRENCY, -INT64_MAX, 0, 8},
        {"Y A 922337203685477.5807", MEM_CURRENCY, INT64_MAX, 0, 8},
        {"0 A L", MEM_NULL, 0, 'L', 1},
        {"0 A 0xC4", MEM_NULL, 0, 'D', 1},
        {"H A \"abc\"", MEM_LONG_TEXT, 0, 0, 4},
        {"T A 2448000.5 type=0x54", MEM_TIMESTAMP, 0, 0, 8},
        // A long string past the bound is read by no rule.
        {"X A type=0x48", MEM_OTHER, 0, 0, 0},
    };
    for (const Case& c : cases) {
        std::vector<unsigned char> e = mem_bytes(c.description);
        // Byte 15 is the top byte of the little-endian length in bytes 12-15, and 0x02 there means
        // 2 * 2^24 bytes.
        if (c.kind == MEM_OTHER) e[15] = 0x02;  // 32 MiB
        MEM_PARTS p = mem_parts(e.data(), e.size());
        MEM_VALUE v = mem_value(p.mem, p.value, p.got);
        EXPECT_EQ(v.kind, c.kind) << c.description;
        EXPECT_EQ(v.currency, c.currency) << c.description;
        EXPECT_EQ(v.null_type, c.null_type) << c.description;
        EXPECT_EQ(v.stored_length, c.stored) << c.description;
        EXPECT_EQ(mem_unread(p.mem) != nullptr, c.kind == MEM_OTHER) << c.description;
    }
    char text[32];
    // The lowest value has no positive counterpart in 64 bits, so plain negation would overflow.
    EXPECT_EQ(std::string(text, mem_currency_text(INT64_MIN, text)), "-922337203685477.5808");
    // -5 / 10000 is 0, which loses the sign, and the fraction needs its leading zeros.
    EXPECT_EQ(std::string(text, mem_currency_text(-5, text)), "-0.0005");
}

}  // namespace
