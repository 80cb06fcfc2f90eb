// The positions of the listing's pages, so that a page can be listed again
// from the file instead of being kept in memory.
#pragma once

#include <cstddef>
#include <cstdint>

// Slot k holds the file position at which page k * stride starts: the
// offset of the header of its first entry. Slot 0 is the start of the file.
// A page's slot is written when the listing first goes forward to it, and
// again every later time. While the table has room, stride is 1 and every
// page reached is held. A table of PAGE_SLOTS_MAX slots that is full keeps
// every other slot and doubles stride, so that memory stays bounded
// whatever the file's length; a page not held is found by listing forward
// from the one held before it, which a page's fixed count of entries makes
// exact.
// A page that starts inside an array keeps where the array's entry is and
// how many of its elements came before, so that its elements show their
// indexes when the page is listed again.
struct PAGE_START {
    long pos;
    long array_pos;  // -1: no array waits for elements at the page's start
    uint32_t seen;
};

struct PAGE_TABLE {
    PAGE_START* pos;
    size_t count;   // pages reached: 0 to count - 1
    size_t cap;     // slots allocated
    size_t stride;  // pages from one slot to the next: 1, 2, 4 ...
};

constexpr size_t PAGE_SLOTS_MAX = 8192;

// An empty table with page 0 at position 0. Returns 1, or 0 when no memory.
int page_init(PAGE_TABLE* t);

// Notes pos as the start of page i, where i is at most count (a page
// reached, or the next one). Returns 1, or 0 when the table could not grow
// or i is past the next page.
int page_note(PAGE_TABLE* t, size_t i, long pos, long array_pos = -1, uint32_t seen = 0);

// The nearest page at or before i whose start is held, into *held, and
// its start; -1 for a page not reached.
// With array, also the array state at its start.
long page_before(const PAGE_TABLE* t, size_t i, size_t* held, PAGE_START* array = nullptr);

void page_free(PAGE_TABLE* t);
