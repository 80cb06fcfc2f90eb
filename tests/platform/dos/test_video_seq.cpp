/*
 * Checks the escape sequence that video_sequence() writes for a set of video registers. Each table
 * row pairs registers with the exact bytes expected, an empty string meaning that nothing is
 * written. The first test compares length and content together by building a string from the
 * returned count. The second blanks almost the whole screen and checks that the result still fits
 * VIDEO_SEQ_MAX.
 */
#include "video_seq.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Case {
    const char* what;
    VIDEO_REGS regs;  // ah, al, bh, ch, cl, dh, dl
    std::string seq;
};

// Registers count rows and columns from 0, the sequences from 1: the box from row 2, column 10 to
// column 19 starts at 3;11 and erases 19 - 10 + 1 = 10 cells per row.
const Case cases[] = {
    {"blank the whole screen, grey on black",
     {0x06, 0x19, 0x07, 0, 0, 24, 79},
     "\x1b[0m\x1b[2J\x1b[0m"},
    {"AL 0 blanks too", {0x06, 0, 0x07, 0, 0, 24, 79}, "\x1b[0m\x1b[2J\x1b[0m"},
    {"rows past the screen are the last row",
     {0x06, 0, 0x07, 0, 0, 40, 200},
     "\x1b[0m\x1b[2J\x1b[0m"},
    {"blank in colour: bright white on blue",
     {0x06, 0, 0x1F, 0, 0, 24, 79},
     "\x1b[0;37;44m\x1b[1m\x1b[2J\x1b[0m"},
    {"blank a box, cursor kept",
     {0x06, 0, 0x07, 2, 10, 3, 19},
     "\x1b"
     "7\x1b[0m\x1b[3;11H\x1b[10X\x1b[4;11H\x1b[10X\x1b[0m\x1b"
     "8"},
    {"scroll full-width rows by 2",
     {0x06, 2, 0x07, 0, 0, 9, 79},
     "\x1b"
     "7\x1b[0m\x1b[1;10r\x1b[2S\x1b[r\x1b[0m\x1b"
     "8"},
    {"partial scroll of a narrow window: nothing", {0x06, 2, 0x07, 0, 5, 9, 70}, ""},
    {"window upside down: nothing", {0x06, 0, 0x07, 10, 0, 5, 79}, ""},
    {"cursor to the top left", {0x02, 0, 0, 0, 0, 0, 0}, "\x1b[1;1H"},
    {"cursor to row 5, column 10", {0x02, 0, 0, 0, 0, 5, 10}, "\x1b[6;11H"},
    {"cursor on display page 1: not shown", {0x02, 0, 1, 0, 0, 5, 10}, ""},
    {"another function: nothing", {0x0E, 'A', 0, 0, 0, 0, 0}, ""},
};

TEST(VideoSequence, Table)
{
    for (const Case& c : cases) {
        char out[VIDEO_SEQ_MAX];
        size_t n = video_sequence(c.regs, out);
        EXPECT_EQ(std::string(out, n), c.seq) << c.what;
    }
}

TEST(VideoSequence, TheLongestBlankFitsItsBuffer)
{
    char out[VIDEO_SEQ_MAX];
    size_t n = video_sequence({0x06, 0, 0xFF, 0, 1, 24, 79}, out);  // 25 rows, not the full screen
    ASSERT_GT(n, 0u);
    // The next check reads its string up to a NUL, so n must leave room for one inside the buffer.
    ASSERT_LT(n, VIDEO_SEQ_MAX);
    EXPECT_EQ(std::string(out + n - 2), "\x1b"
                                        "8");
}

}  // namespace
