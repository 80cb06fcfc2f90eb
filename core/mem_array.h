// An array's elements. An entry of type A (4 value bytes: rows and
// columns) is followed by rows x max(columns, 1) element entries in row
// order, each a whole entry of a scalar type (C N D L T Y H, or a null) carrying the
// array's name. The walks step over them as over any entry; this follows
// which element an entry is, and tells an array cut short.
#pragma once

#include <cstdint>

#include "mem_format.h"
#include "mem_value.h"

// The bytes of an array's name held to match its elements: a long name
// beyond them is matched by its length and these first bytes.
constexpr unsigned MEM_ARRAY_NAME_HELD = 256;

struct MEM_ARRAY_WALK {
    unsigned char name[MEM_ARRAY_NAME_HELD];  // the array's name bytes, the first held
    unsigned name_len;                        // the name's whole length
    uint32_t rows, columns;                   // columns 0 for one dimension
    uint32_t count;                           // elements the array holds
    uint32_t seen;                            // of them met so far
    int cut;                                  // an entry that is not its element ended it short
    long long offset;                         // of the array's entry
};

enum MEM_ARRAY_STEP {
    MEM_ARRAY_NONE,     // no array is waiting for elements
    MEM_ARRAY_ELEMENT,  // the array's next element; its index is set
    MEM_ARRAY_CUT,      // an array waits, but this entry is not its element: the array ends
                        // short, and the entry is an ordinary one
};

// Which element of an array an entry is: its 1-based row (its index for one
// dimension) and column (0 for one dimension). A row of 0 is no element.
struct MEM_INDEX {
    uint32_t row, column;
};

// Takes an A entry's value (its rows and columns): its elements come next.
void mem_array_begin(MEM_ARRAY_WALK* a, const unsigned char* header, const MEM_VALUE& v,
                     long long offset);

// Whether an array still waits for elements (the walk ending now cuts it).
inline int mem_array_waiting(const MEM_ARRAY_WALK* a) { return !a->cut && a->seen < a->count; }

// The same with the entry's name given apart (a long name).
void mem_array_begin_named(MEM_ARRAY_WALK* a, const unsigned char* name, size_t name_len,
                           const MEM_VALUE& v, long long offset);
MEM_ARRAY_STEP mem_array_step_named(MEM_ARRAY_WALK* a, const unsigned char* name, size_t name_len,
                                    const MEM_VALUE& v, uint32_t* row, uint32_t* column);

// Places the next entry. On MEM_ARRAY_ELEMENT, *row is its 1-based row (its
// index for one dimension) and *column its 1-based column (0 for one
// dimension). After MEM_ARRAY_CUT the array waits no more.
MEM_ARRAY_STEP mem_array_step(MEM_ARRAY_WALK* a, const unsigned char* header, const MEM_VALUE& v,
                              uint32_t* row, uint32_t* column);

// For the walks that show lines: places the entry of that name (a long name
// given whole) at offset, setting *index to its place in the array before it
// (row 0 when it is none of one), and begins an A entry's array.
void mem_array_place(MEM_ARRAY_WALK* a, const unsigned char* name, size_t name_len,
                     const MEM_VALUE& v, long long offset, MEM_INDEX* index);
