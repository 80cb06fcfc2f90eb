// Julian day numbers to calendar dates (Julian calendar up to 1582-10-04,
// Gregorian from 1582-10-15), by Meeus's published steps on whole days.
#pragma once

#include <cstdint>

using DATE = int32_t;

// Day numbers with a calendar date. The line texts show "//" above
// 9,000,000 (a date in the year 19,929: no program stores one, so a larger
// number is garbage, not a date). Below -1,401 (2 March 4716 BC) the
// calendar steps, taken literally with truncation toward zero, give days
// such as 31 February 4715 BC (-1,402) and then months and days below 1, so
// -1,401 is the lowest day number whose date is real. Found by running the
// steps over every day number from 0 down.
constexpr int32_t MEM_DAY_MIN = -1401;
constexpr int32_t MEM_DAY_MAX = 9000000;

// Splits a day number into year, month and day. Every step is taken
// literally, with truncation toward zero, so day numbers far below zero give
// whatever the steps give; the parts are held as 16-bit signed numbers, as
// the original kept them. Returns 0 in every case.
int j2date(DATE jdate, int16_t& year, int16_t& month, int16_t& day);

// The date text "%4d/%02d/%02d", or "//" for day numbers above 9,000,000.
// The text lives in a static buffer, valid until the next call.
const char* dtoc(DATE ddate);

// Longest text dtoc can return, NUL excluded: three 16-bit parts at their
// widest, "-32768/-32768/-32768".
constexpr int DTOC_MAX = 20;

// The text of a stored date double: "//" when its day number (the value
// truncated toward zero) is above 9,000,000, whatever its size,
// and also for NaN and values below the 32-bit range, which have no
// day number; otherwise dtoc of the value truncated toward zero.
const char* date_text(double value);
