// Which program's layout a file holds, from what its entries show: the
// bit 7 of the type bytes, arrays, and 0xD4 timestamps. A walk notes every
// header it reads; the decision can be asked at any point and is the file's
// once the walk has ended.
#pragma once

#include <cstdint>

#include "mem_format.h"

enum MEM_DIALECT {
    MEM_DIALECT_UNKNOWN,  // no entries, or evidence that disagrees
    MEM_DIALECT_DBASE,    // bit 7 on every type byte: dBase III, Clipper, runtimes that write it
    MEM_DIALECT_FOXPRO,   // type bytes without bit 7, or arrays
    MEM_DIALECT_HARBOUR,  // timestamps, type byte 0xD4, in the dBase layout
    MEM_DIALECT_VISUAL_FOXPRO,  // FoxPro's layout with long names, types Y 0 H or T without
                                // bit 7, or a code-page mark
    MEM_DIALECT_VISUAL_DBASE,   // the file header "DBASE" and its entries
};

struct MEM_DIALECT_EVIDENCE {
    uint32_t entries;
    uint32_t high_bit;      // type bytes with bit 7 set
    uint32_t no_high_bit;   // type bytes without it
    uint32_t arrays;        // A entries
    uint32_t timestamps;    // T entries with bit 7 set (0xD4)
    uint32_t long_names;    // long-name entries
    uint32_t visual_types;  // Y, '0', H, and T without bit 7
    uint32_t marks;         // entries without bit 7 whose header byte 25 holds a code-page mark
    uint32_t visual_dbase;  // the Visual dBase file header was read
};

void mem_dialect_note(MEM_DIALECT_EVIDENCE* e, const MEM_DEF& mem);

// The dialect, and in *reason a static line saying what decided it.
MEM_DIALECT mem_dialect(const MEM_DIALECT_EVIDENCE& e, const char** reason);

// "dbase", "foxpro", "harbour", "visual-foxpro", "visual-dbase" or "unknown".
const char* mem_dialect_name(MEM_DIALECT d);
