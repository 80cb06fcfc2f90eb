/*
 * Turns counts taken from entry headers into one dialect and the reason for it. mem_dialect_note
 * only adds to counters, so the order of the entries does not matter; mem_dialect reads them
 * without changing them and can be asked again as the counts grow. The visual_dbase count is not
 * touched by the noting, so the caller has to set it.
 */
#include "mem_dialect.h"

#include "mem_value.h"

void mem_dialect_note(MEM_DIALECT_EVIDENCE* e, const MEM_DEF& mem)
{
    bool high = static_cast<unsigned char>(mem.mtype) & 0x80;
    MEM_KIND kind = mem_kind(mem);
    ++e->entries;
    ++(high ? e->high_bit : e->no_high_bit);
    if (kind == MEM_ARRAY) ++e->arrays;
    if (kind == MEM_TIMESTAMP && high) ++e->timestamps;
    // The remaining counts are evidence for Visual FoxPro only when bit 7 is clear.
    if (high) return;
    if (mem_long_name(mem)) ++e->long_names;
    if (kind == MEM_CURRENCY || kind == MEM_NULL || kind == MEM_LONG_TEXT || kind == MEM_TIMESTAMP)
        ++e->visual_types;
    if (mem_code_page_mark(mem)) ++e->marks;
}

MEM_DIALECT mem_dialect(const MEM_DIALECT_EVIDENCE& e, const char** reason)
{
    const char* why;
    MEM_DIALECT d;
    // The first branch that holds wins, so contradictions are tested before any single piece of
    // evidence is believed.
    if (e.visual_dbase) {
        why = "the Visual dBase file header (DBASE)";
        d = MEM_DIALECT_VISUAL_DBASE;
    } else if (!e.entries) {
        why = "no entries";
        d = MEM_DIALECT_UNKNOWN;
    } else if (e.high_bit && e.no_high_bit) {
        why = "type bytes both with and without bit 7";
        d = MEM_DIALECT_UNKNOWN;
    } else if (e.arrays && e.timestamps) {
        why = "arrays and 0xD4 timestamps together";
        d = MEM_DIALECT_UNKNOWN;
    } else if (e.timestamps) {
        // Mixed type bytes were ruled out above, so here every entry has bit 7 set and the Visual
        // FoxPro counts are 0.
        why = "timestamps (type byte 0xD4)";
        d = MEM_DIALECT_HARBOUR;
    } else if (e.long_names || e.visual_types || e.marks) {
        why = e.long_names     ? "long names (a lower-case type letter and an empty name field)"
              : e.visual_types ? "types of Visual FoxPro (Y, 0, H, or T without bit 7)"
                               : "a code-page mark in header byte 25";
        d = MEM_DIALECT_VISUAL_FOXPRO;
    } else if (e.arrays) {
        // Arrays decide for FoxPro even when every type byte has bit 7 set.
        why = e.no_high_bit ? "arrays, and type bytes without bit 7" : "arrays (type A)";
        d = MEM_DIALECT_FOXPRO;
    } else if (e.no_high_bit) {
        why = "type bytes without bit 7";
        d = MEM_DIALECT_FOXPRO;
    } else {
        why = "every type byte has bit 7 set";
        d = MEM_DIALECT_DBASE;
    }
    if (reason) *reason = why;
    return d;
}

const char* mem_dialect_name(MEM_DIALECT d)
{
    switch (d) {
    case MEM_DIALECT_DBASE:
        return "dbase";
    case MEM_DIALECT_FOXPRO:
        return "foxpro";
    case MEM_DIALECT_HARBOUR:
        return "harbour";
    case MEM_DIALECT_VISUAL_FOXPRO:
        return "visual-foxpro";
    case MEM_DIALECT_VISUAL_DBASE:
        return "visual-dbase";
    default:
        return "unknown";
    }
}
