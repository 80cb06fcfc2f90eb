#include "name_match.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Case {
    const char* pattern;
    const char* text;
    int flags;
    bool match;
};

// The shell's bracket expressions, in any case; without GLOB_BRACKETS a
// '[' is a character of a name, as the window layer's dialogs take it.
const Case cases[] = {
    {"*", "", GLOB_BRACKETS, true},
    {"a*c", "ABBC", GLOB_BRACKETS, true},
    {"a*c", "abcd", GLOB_BRACKETS, false},
    {"?", "", GLOB_BRACKETS, false},
    {"*x*y", "axxbxy", GLOB_BRACKETS, true},
    {"[[:alpha:]]*", "NAME1", GLOB_BRACKETS, true},
    {"[[:alpha:]]*", "_NAME", GLOB_BRACKETS, false},
    {"[[:digit:]][[:alnum:]]", "1a", GLOB_BRACKETS, true},
    {"[[:digit:]]", "a", GLOB_BRACKETS, false},
    {"[[:upper:]]", "a", GLOB_BRACKETS, true},  // letters in either case
    {"[[:lower:]]", "Q", GLOB_BRACKETS, true},
    {"[[:xdigit:]]*", "Fz", GLOB_BRACKETS, true},
    {"[[:xdigit:]]*", "g", GLOB_BRACKETS, false},
    {"[[:punct:]]", "_", GLOB_BRACKETS, true},
    {"[[:space:][:digit:]]x", " x", GLOB_BRACKETS, true},
    {"[_[:digit:]]x", "_x", GLOB_BRACKETS, true},
    {"[![:alpha:]]*", "9A", GLOB_BRACKETS, true},
    {"[^[:alpha:]]*", "A9", GLOB_BRACKETS, false},
    {"[[:nosuch:]]", ":]", GLOB_BRACKETS, true},  // no such class: its characters, then "]"
    {"n[0-9]*", "N35", GLOB_BRACKETS, true},
    {"[a-c]", "D", GLOB_BRACKETS, false},
    {"[A-M]", "k", GLOB_BRACKETS, true},
    {"[!A-M]*5", "TINY5", GLOB_BRACKETS, true},
    {"[!A-M]*5", "E5", GLOB_BRACKETS, false},
    {"[]]", "]", GLOB_BRACKETS, true},
    {"[!]]", "]", GLOB_BRACKETS, false},
    {"[a-]", "-", GLOB_BRACKETS, true},
    {"[ab", "[ab", GLOB_BRACKETS, true},  // not closed: itself
    {"*[x]", "abx", GLOB_BRACKETS, true},
    {"*[x]", "abxy", GLOB_BRACKETS, false},
    {"[ab]*", "[ab]c", 0, true},
    {"[ab]*", "a", 0, false},
    {"*.mem", "CUST.MEM", 0, true},
    {"cust?.*", "CUST1.MEM", 0, true},
    {"cust?.*", "CUST.MEM", 0, false},
    // UTF-8 names fold as whole names do; '?' is one character of them.
    {"kö*", "KÖLNER", GLOB_BRACKETS, true},
    {"?lner", "ÖLNER", GLOB_BRACKETS, true},
    {"??lner", "ÖLNER", GLOB_BRACKETS, false},
    {"Ж*", "жук", 0, true},
};

TEST(NameMatch, Patterns)
{
    for (const Case& c : cases) {
        std::string text = c.text;
        EXPECT_EQ(glob_match_any_case(c.pattern, text.data(), text.size(), c.flags), c.match)
            << "'" << c.pattern << "' on '" << c.text << "' flags " << c.flags;
    }
}

TEST(NameMatch, WholeNamesInAnyCase)
{
    EXPECT_TRUE(name_equal_any_case("Customer.Mem", "CUSTOMER.MEM"));
    EXPECT_FALSE(name_equal_any_case("CUSTOMER.MEM", "CUSTOMER.ME"));
    EXPECT_FALSE(name_equal_any_case("a", "a "));
    // Only ASCII letters fold: bytes above 0x7F and the punctuation between
    // the two alphabets ('[' and '{') stay themselves.
    EXPECT_FALSE(name_equal_any_case("\xc4", "\xe4"));
    EXPECT_FALSE(name_equal_any_case("[", "{"));
    EXPECT_EQ(ascii_lower('@'), '@');
    EXPECT_EQ(ascii_lower('Z'), 'z');
}

// UTF-8 names by simple case folding (Latin, Greek, Cyrillic), one character
// to one; what is not a well-formed character compares as its bytes.
TEST(NameMatch, UnicodeNamesInAnyCase)
{
    const struct {
        const char *a, *b;
        bool equal;
    } cases[] = {
        {"KÖLNER.MEM", "Kölner.mem", true},
        {"ÀÉÎÕÜ", "àéîõü", true},
        {"ŁÓDŹ", "łódź", true},      // Latin Extended-A, odd and even capitals
        {"ΣΟΦΊΑ", "σοφία", true},    // Greek, with a tonos
        {"ΟΔΟΣ", "οδος", true},      // a final sigma folds as a sigma
        {"ПРИВЕТ", "привет", true},  // Cyrillic
        {"ЁЖ", "ёж", true},
        {"ẞ", "ß", true},              // the capital sharp s is one character
        {"STRASSE", "straße", false},  // not full folding
        {"İ", "i", false},             // dotted capital I has no simple fold
        {"\xC3", "\xE3", false},       // a byte that is no character is itself
        {"Kölner", "Kolner", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(name_equal_folded(c.a, c.b), c.equal) << c.a << " / " << c.b;
    EXPECT_EQ(case_fold(U'Ω'), U'ω');
    EXPECT_EQ(case_fold(U'ω'), U'ω');
}

// Letters folded to lower case first ('[' comes before 'Z' then), then the
// plain bytes break a tie, then the shorter name.
TEST(NameMatch, TheOneOrderOfNames)
{
    const std::vector<std::string> sorted = {"[x", "a", "B", "b", "b1", "Z"};
    for (size_t i = 0; i < sorted.size(); ++i)
        for (size_t j = 0; j < sorted.size(); ++j)
            EXPECT_EQ(name_order_less(sorted[i].data(), sorted[i].size(), sorted[j].data(),
                                      sorted[j].size()),
                      i < j)
                << "'" << sorted[i] << "' before '" << sorted[j] << "'";
}

}  // namespace
