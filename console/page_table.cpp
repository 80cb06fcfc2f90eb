/*
 * Grows an array of page starts by doubling and, at its size limit, drops every other one, so a
 * lookup answers with the nearest page still held at or before the one asked for.
 */
#include "page_table.h"

#include <cstdlib>

namespace {

// The 100 slots of the first design serve files of up to 2,500 entries
// without growing.
constexpr size_t FIRST_CAP = 100;

// Keeps slots 0, 2, 4 ... of a full table: pages 0, 2 * stride ...
void thin_out(PAGE_TABLE* t)
{
    size_t slots = (t->count + t->stride - 1) / t->stride;
    // Slot 2 * k is read before the loop overwrites it, so the table is thinned in place.
    for (size_t k = 0; 2 * k < slots; ++k) t->pos[k] = t->pos[2 * k];
    t->stride *= 2;
}

}  // namespace

int page_init(PAGE_TABLE* t)
{
    t->pos = static_cast<PAGE_START*>(std::malloc(FIRST_CAP * sizeof *t->pos));
    t->cap = t->pos ? FIRST_CAP : 0;
    t->count = 0;
    t->stride = 1;
    // After a failed malloc cap is 0, so this call tries the allocation again through realloc of
    // null.
    return page_note(t, 0, 0);
}

int page_note(PAGE_TABLE* t, size_t i, long pos, long array_pos, uint32_t seen)
{
    if (i > t->count) return 0;
    if (i % t->stride == 0 && i / t->stride == t->cap) {  // the page needs a new slot
        if (t->cap == PAGE_SLOTS_MAX) {
            thin_out(t);
        } else {
            size_t cap = !t->cap                       ? FIRST_CAP
                         : t->cap * 2 < PAGE_SLOTS_MAX ? t->cap * 2
                                                       : PAGE_SLOTS_MAX;
            PAGE_START* grown = static_cast<PAGE_START*>(std::realloc(t->pos, cap * sizeof *grown));
            if (!grown) return 0;
            t->pos = grown;
            t->cap = cap;
        }
    }
    if (i == t->count) ++t->count;
    // Uses the current stride, which thin_out may have doubled: page 8192 then goes to slot 4096
    // at stride 2.
    if (i % t->stride == 0) t->pos[i / t->stride] = PAGE_START{pos, array_pos, seen};
    return 1;
}

long page_before(const PAGE_TABLE* t, size_t i, size_t* held, PAGE_START* array)
{
    if (i >= t->count) return -1;
    *held = i - i % t->stride;
    // With stride 4, page 10 reads slot 2 and held is 8.
    if (array) *array = t->pos[i / t->stride];
    return t->pos[i / t->stride].pos;
}

void page_free(PAGE_TABLE* t)
{
    std::free(t->pos);
    *t = {nullptr, 0, 0, 1};
}
