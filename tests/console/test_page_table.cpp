/*
 * Checks a table of the file positions where pages start. Page 0 is there from the start, later
 * pages are noted in order, and a lookup gives the position of a held page at or before the one
 * asked for, or -1 for a page not reached. The tests go from a new table through a revisit and a
 * gap to 100000 pages under a limit on slots.
 */
#include "page_table.h"

#include <gtest/gtest.h>

namespace {

// The start of page i when the table holds page i itself, else -1.
long start_of(const PAGE_TABLE* t, size_t i)
{
    // No test asks for this page number, so a lookup that leaves held unset cannot pass for a
    // match.
    size_t held = SIZE_MAX;
    long pos = page_before(t, i, &held);
    return pos >= 0 && held == i ? pos : -1;
}

TEST(PageTable, StartsWithPageZeroAtTheStartOfTheFile)
{
    PAGE_TABLE t;
    ASSERT_EQ(page_init(&t), 1);
    EXPECT_EQ(t.count, 1u);
    EXPECT_EQ(start_of(&t, 0), 0);
    EXPECT_EQ(start_of(&t, 1), -1);  // not reached
    page_free(&t);
}

TEST(PageTable, KeepsEveryPageWellPastAHundred)
{
    PAGE_TABLE t;
    ASSERT_EQ(page_init(&t), 1);
    for (size_t i = 1; i <= 5000; ++i)
        ASSERT_EQ(page_note(&t, i, static_cast<long>(i) * 1000 + 7), 1) << i;
    EXPECT_EQ(t.count, 5001u);
    for (size_t i = 1; i <= 5000; ++i)
        ASSERT_EQ(start_of(&t, i), static_cast<long>(i) * 1000 + 7) << i;
    EXPECT_EQ(start_of(&t, 0), 0);
    page_free(&t);
}

TEST(PageTable, ARevisitedPageIsNotedAgainAndNothingIsSkipped)
{
    PAGE_TABLE t;
    ASSERT_EQ(page_init(&t), 1);
    ASSERT_EQ(page_note(&t, 1, 800), 1);
    ASSERT_EQ(page_note(&t, 2, 1600), 1);
    ASSERT_EQ(page_note(&t, 1, 801), 1);  // back to page 0, forward again
    EXPECT_EQ(t.count, 3u);
    EXPECT_EQ(start_of(&t, 1), 801);
    EXPECT_EQ(start_of(&t, 2), 1600);

    EXPECT_EQ(page_note(&t, 4, 4000), 0);  // page 3 was never reached
    EXPECT_EQ(t.count, 3u);
    EXPECT_EQ(start_of(&t, 4), -1);
    page_free(&t);
}

TEST(PageTable, StaysBoundedAndFindsEveryPageFromOneItHolds)
{
    PAGE_TABLE t;
    ASSERT_EQ(page_init(&t), 1);
    const size_t pages = 100000;
    for (size_t i = 1; i < pages; ++i)
        ASSERT_EQ(page_note(&t, i, static_cast<long>(i) * 1000 + 7), 1) << i;
    EXPECT_EQ(t.count, pages);
    EXPECT_LE(t.cap, PAGE_SLOTS_MAX);
    EXPECT_LE(pages / t.stride, PAGE_SLOTS_MAX);
    for (size_t i : {size_t{0}, size_t{1}, size_t{8191}, size_t{8192}, size_t{54321}, pages - 1}) {
        size_t held = SIZE_MAX;
        long pos = page_before(&t, i, &held);
        ASSERT_LE(held, i);
        // Held pages may lie up to stride apart, so a lookup may land before page i, but by less
        // than one stride.
        EXPECT_LT(i - held, t.stride) << i;
        // Page 0 starts at 0, not at 7: held 0 gives 0 + 7 - 7 = 0, held 1 gives 1007.
        EXPECT_EQ(pos, static_cast<long>(held) * 1000 + 7 - (held == 0 ? 7 : 0)) << i;
        EXPECT_EQ(start_of(&t, held), pos);
    }
    size_t held;
    EXPECT_EQ(page_before(&t, pages, &held), -1);  // not reached
    page_free(&t);
}

}  // namespace
