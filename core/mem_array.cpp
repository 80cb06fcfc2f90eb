/*
 * Tracks an array's elements by counting the entries that follow it. Beginning an array stores its
 * name, shape and total in the walk record; each later entry is matched against them by kind and
 * name, and the running count gives its row and column. An entry that does not match marks the
 * array cut, and nothing more is placed until another array begins.
 */
#include "mem_array.h"

#include <cstring>

void mem_array_begin_named(MEM_ARRAY_WALK* a, const unsigned char* name, size_t name_len,
                           const MEM_VALUE& v, long long offset)
{
    *a = MEM_ARRAY_WALK{};
    a->name_len = static_cast<unsigned>(name_len);
    std::memcpy(a->name, name, name_len < sizeof a->name ? name_len : sizeof a->name);
    a->rows = v.rows;
    a->columns = v.columns;
    a->count = v.rows * (v.columns ? v.columns : 1);  // at most 65535 * 65535: fits
    a->offset = offset;
}

void mem_array_begin(MEM_ARRAY_WALK* a, const unsigned char* header, const MEM_VALUE& v,
                     long long offset)
{
    unsigned n = mem_name_len(header);
    if (n > MEM_NAME_FIELD) n = MEM_NAME_FIELD;
    mem_array_begin_named(a, header, n, v, offset);
}

MEM_ARRAY_STEP mem_array_step_named(MEM_ARRAY_WALK* a, const unsigned char* name, size_t name_len,
                                    const MEM_VALUE& v, uint32_t* row, uint32_t* column)
{
    if (!mem_array_waiting(a)) return MEM_ARRAY_NONE;
    bool scalar = v.kind == MEM_CHARACTER || v.kind == MEM_NUMBER || v.kind == MEM_DATE ||
                  v.kind == MEM_LOGICAL || v.kind == MEM_TIMESTAMP || v.kind == MEM_CURRENCY ||
                  v.kind == MEM_NULL || v.kind == MEM_LONG_TEXT;
    size_t held = name_len < sizeof a->name ? name_len : sizeof a->name;
    // The whole length is compared as well as the held bytes, so names that differ only in length
    // beyond them do not match.
    if (!scalar || name_len != a->name_len || std::memcmp(name, a->name, held) != 0) {
        a->cut = 1;
        return MEM_ARRAY_CUT;
    }
    uint32_t i = a->seen++;
    // With 3 columns, i = 4 gives row 2, column 2; with columns 0 it gives row 5, column 0.
    uint32_t per_row = a->columns ? a->columns : 1;
    *row = i / per_row + 1;
    *column = a->columns ? i % per_row + 1 : 0;
    return MEM_ARRAY_ELEMENT;
}

MEM_ARRAY_STEP mem_array_step(MEM_ARRAY_WALK* a, const unsigned char* header, const MEM_VALUE& v,
                              uint32_t* row, uint32_t* column)
{
    return mem_array_step_named(a, header, mem_name_len(header), v, row, column);
}

void mem_array_place(MEM_ARRAY_WALK* a, const unsigned char* name, size_t name_len,
                     const MEM_VALUE& v, long long offset, MEM_INDEX* index)
{
    *index = MEM_INDEX{};
    if (mem_array_step_named(a, name, name_len, v, &index->row, &index->column) !=
        MEM_ARRAY_ELEMENT)
        *index = MEM_INDEX{};
    // Must come after the step, because beginning an array overwrites the record the entry was
    // just placed against.
    if (v.kind == MEM_ARRAY) mem_array_begin_named(a, name, name_len, v, offset);
}
