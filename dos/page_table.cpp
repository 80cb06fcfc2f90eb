/*
 * Keeps page start positions in a growable array filled without gaps, so every slot below count
 * has been written.
 */
#include "page_table.h"

#include <cstdlib>

namespace {

// The 100 slots of the first design serve files of up to 2,500 entries
// without growing.
constexpr size_t FIRST_CAP = 100;

}  // namespace

int page_init(PAGE_TABLE* t)
{
    t->pos = static_cast<long*>(std::malloc(FIRST_CAP * sizeof *t->pos));
    t->cap = t->pos ? FIRST_CAP : 0;
    t->count = 0;
    // After a failed malloc cap is 0, so this call tries once more, through realloc on a null
    // pointer.
    return page_note(t, 0, 0);
}

int page_note(PAGE_TABLE* t, size_t i, long pos)
{
    if (i > t->count) return 0;
    if (i == t->cap) {
        size_t cap = t->cap ? t->cap * 2 : FIRST_CAP;
        long* grown = static_cast<long*>(std::realloc(t->pos, cap * sizeof *grown));
        // The old array stays in place and valid when growing fails.
        if (!grown) return 0;
        t->pos = grown;
        t->cap = cap;
    }
    t->pos[i] = pos;
    if (i == t->count) ++t->count;
    return 1;
}

long page_start(const PAGE_TABLE* t, size_t i) { return i < t->count ? t->pos[i] : -1; }

void page_free(PAGE_TABLE* t)
{
    std::free(t->pos);
    *t = {nullptr, 0, 0};
}
