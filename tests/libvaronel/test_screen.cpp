// Saved screens and colour settings as the library tells them: the edges of
// the screen rule (length, attribute spread, text read two bytes at a time)
// and a table of colour settings with their pairs, and of strings that are
// not colour settings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "varonel.h"

namespace {

// A screen of rows x 80 cells: blanks in grey on black, a title in bright
// white on blue in row 0.
std::string screen(int rows, unsigned char attribute = 0x07)
{
    std::string s;
    for (int i = 0; i < rows * 80; i++) {
        s += ' ';
        s += static_cast<char>(attribute);
    }
    const std::string title = "MAIN MENU";
    for (size_t i = 0; i < title.size(); i++) {
        s[2 * (35 + i)] = title[i];
        s[2 * (35 + i) + 1] = 0x1F;
    }
    return s;
}

int shape(const std::string& s, int* rows = nullptr)
{
    int r = -1, c = -1;
    int ok = varonel_screen_shape(s.data(), s.size(), &r, &c);
    if (rows) *rows = r;
    if (ok) {
        EXPECT_EQ(c, 80);
    }
    return ok;
}

TEST(ScreenShape, TheThreeHeightsAndNoOtherLength)
{
    for (int rows : {25, 43, 50}) {
        int got = 0;
        EXPECT_EQ(shape(screen(rows), &got), 1) << rows;
        EXPECT_EQ(got, rows);
    }
    std::string s = screen(25);
    EXPECT_EQ(shape(s + "  "), 0);           // 4,002 bytes
    EXPECT_EQ(shape(s.substr(0, 3998)), 0);  // 3,998
    EXPECT_EQ(shape(screen(24)), 0);
    EXPECT_EQ(varonel_screen_shape(nullptr, 4000, nullptr, nullptr), 0);
    // The shape is optional.
    EXPECT_EQ(varonel_screen_shape(s.data(), s.size(), nullptr, nullptr), 1);
}

TEST(ScreenShape, AttributesThatDoNotReadAsAScreen)
{
    // 16 attribute values is a screen, 17 is not.
    std::string s = screen(25);
    for (int i = 0; i < 14; i++) s[2 * (400 + i) + 1] = static_cast<char>(0x30 + i);
    EXPECT_EQ(shape(s), 1);  // 0x07, 0x1F and 14 more
    s[2 * 500 + 1] = 0x4E;
    EXPECT_EQ(shape(s), 0);

    // Ordinary text of 4,000 bytes: a sentence repeated, spaces, a word
    // repeated (one "attribute", but a text byte), zeros.
    std::string prose;
    while (prose.size() < 4000) prose += "The quick brown fox jumps over the lazy dog. ";
    prose.resize(4000);
    EXPECT_EQ(shape(prose), 0);
    EXPECT_EQ(shape(std::string(4000, ' ')), 0);
    std::string word;
    while (word.size() < 4000) word += "ab";
    EXPECT_EQ(shape(word), 0);
    std::string lines;
    while (lines.size() < 4000) lines += "-\n";
    EXPECT_EQ(shape(lines), 0);
    EXPECT_EQ(shape(std::string(4000, '\0')), 0);

    // One byte that is no text is enough: all 0x70 but one 0x07.
    std::string reverse = screen(25, 0x70);
    for (size_t i = 1; i < reverse.size(); i += 2) reverse[i] = 0x70;
    EXPECT_EQ(shape(reverse), 0);  // 'p' at every other byte: text
    reverse[1] = 0x07;
    EXPECT_EQ(shape(reverse), 1);
}

struct ColourCase {
    const char* text;
    std::vector<varonel_colour> pairs;
};

TEST(Colours, SettingsAndTheirPairs)
{
    const ColourCase cases[] = {
        {"W+/B", {{7, 1, 1, 0}}},
        {"N/W", {{0, 7, 0, 0}}},
        {"GR+*/R", {{6, 4, 1, 1}}},
        {"W+/B,N/W,GR+*/R", {{7, 1, 1, 0}, {0, 7, 0, 0}, {6, 4, 1, 1}}},
        {"bg/rb", {{3, 5, 0, 0}}},
        {"GB/BR", {{3, 5, 0, 0}}},  // a group's letters in any order
        {"+W/B*", {{7, 1, 1, 1}}},  // before or after, either side
        {" W+ / B , N/W ", {{7, 1, 1, 0}, {0, 7, 0, 0}}},
        {"W/B,,N/W", {{7, 1, 0, 0}, {-1, -1, 0, 0}, {0, 7, 0, 0}}},
        {"W+,N/W", {{7, 0, 1, 0}, {0, 7, 0, 0}}},  // no background: black
        {"/B", {{0, 1, 0, 0}}},
        {"U/N", {{1, 0, 0, 0}}},
        {"I/N,I", {{0, 0, 0, 0}, {0, 7, 0, 0}}},  // I alone: black on white
        {"X/B", {{1, 1, 0, 0}}},
        {"15/1,7/9", {{7, 1, 1, 0}, {7, 1, 0, 1}}},
        {"W/B,", {{7, 1, 0, 0}, {-1, -1, 0, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string t = c.text;
        size_t n = 0;
        varonel_colour out[8];
        ASSERT_EQ(varonel_colours(t.data(), t.size(), out, 8, &n), 1);
        ASSERT_EQ(n, c.pairs.size());
        for (size_t i = 0; i < n; i++) {
            EXPECT_EQ(out[i].foreground, c.pairs[i].foreground) << i;
            EXPECT_EQ(out[i].background, c.pairs[i].background) << i;
            EXPECT_EQ(out[i].bright, c.pairs[i].bright) << i;
            EXPECT_EQ(out[i].blink, c.pairs[i].blink) << i;
        }
    }
}

TEST(Colours, StringsThatAreNotSettings)
{
    for (const char* text :
         {"", ",", "N", "W+", "B,G", "W/B/G", "WW/B", "BB/N", "RGBX/N", "Y/N", "W+R/B", "16/1",
          "W/B;N/W", "1B/N", "Smith & Sons", "12/31/1999", "N/A", "a/b", "W.B"}) {
        std::string t = text;
        size_t n = 99;
        EXPECT_EQ(varonel_colours(t.data(), t.size(), nullptr, 0, &n), 0) << text;
        EXPECT_EQ(n, 99u) << text;
    }
}

TEST(Colours, MorePairsThanRoom)
{
    std::string t;
    for (int i = 0; i < 40; i++) t += i ? ",W/B" : "N/W";
    std::vector<varonel_colour> out(40);
    size_t n = 0;
    ASSERT_EQ(varonel_colours(t.data(), t.size(), out.data(), 3, &n), 1);
    EXPECT_EQ(n, 40u);
    EXPECT_EQ(out[0].background, 7);
    EXPECT_EQ(out[3].foreground, 0);  // left as it was
    ASSERT_EQ(varonel_colours(t.data(), t.size(), out.data(), 40, &n), 1);
    EXPECT_EQ(out[39].foreground, 7);
    EXPECT_EQ(out[39].background, 1);
}

}  // namespace
