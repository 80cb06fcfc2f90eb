// The number text made from printf's digits, which the browser build uses,
// must be byte for byte what std::to_chars writes in the program.
#include <gtest/gtest.h>

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>
#include <random>
#include <string>

#include "double_text.h"

namespace {

std::string by_digits(double v)
{
    char buf[400];
    return std::string(buf, put_double_by_digits(buf, v));
}

std::string by_to_chars(double v)
{
    char buf[64];
    // The two pointers bound the text, as to_chars writes no terminating zero.
    return std::string(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

TEST(DoubleText, ChosenValues)
{
    // Plain to_chars takes the shorter of fixed and scientific form, and fixed when they tie:
    // 1e-04 beats 0.0001 by a character, but 0.001 stays fixed against 1e-03. 9007199254740993.0
    // lies between two doubles and is stored as 9007199254740992.
    const double values[] = {0.0,
                             -0.0,
                             1e-05,
                             1e-04,
                             1e-03,
                             0.1,
                             0.075,
                             -2.25,
                             1.0,
                             10.0,
                             123456,
                             1234567.25,
                             1e15,
                             1e16,
                             1e21,
                             1.5e22,
                             123000000,
                             1e300,
                             -1e-300,
                             5e-324,
                             DBL_MAX,
                             DBL_MIN,
                             2448000,
                             0.30000000000000004,
                             9007199254740993.0};
    for (double v : values) EXPECT_EQ(by_digits(v), by_to_chars(v)) << by_to_chars(v);
}

// Any bit pattern of a finite double, and numbers as programs store them
// (a few decimals, any size).
TEST(DoubleText, ManyValues)
{
    // The fixed seed gives the same draws in each run, so a difference can be met again.
    std::mt19937_64 random(1);
    int differ = 0;
    for (int i = 0; i < 200000 && differ < 10; ++i) {
        uint64_t bits = random();
        double v;
        std::memcpy(&v, &bits, sizeof v);
        if (!std::isfinite(v)) continue;
        // A whole number from -1000000000 to 999999999 over a power of ten from 10^0 to 10^7:
        // remainders of 1000012345 and 2 give 12345 / 100 = 123.45. The cast to int64_t comes
        // before the subtraction, which would wrap round in unsigned arithmetic.
        double d = static_cast<double>(static_cast<int64_t>(random() % 2000000000) - 1000000000) /
                   std::pow(10.0, static_cast<double>(random() % 8));
        for (double x : {v, d}) {
            if (by_digits(x) != by_to_chars(x)) {
                ++differ;
                ADD_FAILURE() << by_to_chars(x) << " made as " << by_digits(x);
            }
        }
    }
}

}  // namespace
