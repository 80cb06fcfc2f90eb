// Wildcards in file names, as the Windows programs expand them: what a
// pattern takes from a folder's entries, and in what order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "arg_wildcards.h"

namespace {

using Names = std::vector<std::string>;

TEST(ArgWildcards, MatchesAFoldersEntries)
{
    const Names folder = {".",         "..",      "c.mem",  "B.MEM",      "a.MEM",
                          "notes.txt", "[1].mem", "ab.mem", "NOTES.MEMO", "K\xc3\xb6lner.mem"};
    struct Case {
        std::string pattern;
        Names expected;
    } cases[] = {
        // Letters in any case, sorted as a folder list shows them.
        {"*.mem", {"[1].mem", "a.MEM", "ab.mem", "B.MEM", "c.mem", "K\xc3\xb6lner.mem"}},
        {"?.MEM", {"a.MEM", "B.MEM", "c.mem"}},
        {"A*", {"a.MEM", "ab.mem"}},
        {"*.MEMO", {"NOTES.MEMO"}},
        // '[' is a character of the name, as Windows has it.
        {"[1]*", {"[1].mem"}},
        {"[ab].mem", {}},
        // The folder part comes along, in any of its spellings.
        {"data\\*s.*", {"data\\NOTES.MEMO", "data\\notes.txt"}},
        {"../x/?.mem", {"../x/a.MEM", "../x/B.MEM", "../x/c.mem"}},
        {"C:*.txt", {"C:notes.txt"}},
        {"*",
         {"[1].mem", "a.MEM", "ab.mem", "B.MEM", "c.mem", "K\xc3\xb6lner.mem", "NOTES.MEMO",
          "notes.txt"}},
        {"none*", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(match_wildcard(c.pattern, folder), c.expected) << c.pattern;
}

TEST(ArgWildcards, OnlyTheLastPartIsAPattern)
{
    EXPECT_TRUE(has_wildcard("*.MEM"));
    EXPECT_TRUE(has_wildcard("old\\data?.mem"));
    EXPECT_FALSE(has_wildcard("*\\data.mem"));
    EXPECT_FALSE(has_wildcard("a?/b.mem"));
    EXPECT_FALSE(has_wildcard("[1].mem"));
    EXPECT_FALSE(has_wildcard("-"));
}

}  // namespace
