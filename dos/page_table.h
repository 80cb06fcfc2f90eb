// The positions of the listing's pages, so that a page can be listed again
// from the file instead of being kept in memory.
#pragma once

#include <cstddef>

// Slot i holds the file position at which page i starts: the offset of the
// header of its first entry. Slot 0 is the start of the file; slot i is
// written when the listing first goes forward to page i, and again every
// later time. One slot per page reached and nothing else: the table grows
// as the listing goes on, so paging back works however far it went.
struct PAGE_TABLE {
    long* pos;
    size_t count;  // slots in use: pages 0 to count - 1
    size_t cap;    // slots allocated
};

// An empty table with page 0 at position 0. Returns 1, or 0 when no memory.
int page_init(PAGE_TABLE* t);

// Notes pos as the start of page i, where i is at most count (an existing
// page, or the next one). Returns 1, or 0 when the table could not grow or
// i is past the next page.
int page_note(PAGE_TABLE* t, size_t i, long pos);

// The start of page i, or -1 for a page not reached.
long page_start(const PAGE_TABLE* t, size_t i);

void page_free(PAGE_TABLE* t);
