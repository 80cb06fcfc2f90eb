/*
 * Reads entry headers and steps through a buffer from entry to entry. mem_walk_next hands out an
 * entry's start and the bytes present, which mem_parts then splits into header, name and value.
 * Visual dBase entries are rebuilt into the same form inside the walk record, so callers treat
 * both layouts alike.
 */
#include "mem_format.h"

#include <cstring>

#include "mem_value.h"
#include "mem_vdbase.h"

MEM_DEF mem_header(const unsigned char* p)
{
    MEM_DEF mem;
    std::memcpy(&mem, p, sizeof mem);
    return mem;
}

uint32_t entry_size(const MEM_DEF& mem) { return MEM_HEADER_SIZE + mem_value_size(mem); }

unsigned mem_name_len(const unsigned char* header)
{
    const void* nul = std::memchr(header, 0, MEM_HEADER_SIZE);
    return nul ? static_cast<unsigned>(static_cast<const unsigned char*>(nul) - header)
               : MEM_HEADER_SIZE;
}

// A length of exactly 11 passes too: the NUL is then the type byte.
int mem_name_ok(const unsigned char* header) { return mem_name_len(header) <= MEM_NAME_FIELD; }

MEM_WALK mem_walk_begin(const unsigned char* data, size_t size)
{
    MEM_WALK w{data, size, 0, 0, {}};
    if (mem_vdb_file(data, size)) {
        w.visual_dbase = 1;
        w.pos = MEM_VDB_HEADER_SIZE;
    }
    return w;
}

namespace {

size_t take_walk(void* ctx, unsigned char* buf, size_t n)
{
    MEM_WALK* w = static_cast<MEM_WALK*>(ctx);
    // pos may lie past size, where the unsigned subtraction would wrap to a huge count.
    size_t left = w->pos < w->size ? w->size - w->pos : 0;
    if (n > left) n = left;
    std::memcpy(buf, w->data + w->pos, n);
    w->pos += n;
    return n;
}

}  // namespace

int mem_walk_next(MEM_WALK* walk, const unsigned char** entry, size_t* avail)
{
    if (walk->pos >= walk->size) return 0;
    if (walk->visual_dbase) {
        MEM_VDB_ENTRY e;
        // Any result but a read entry ends the walk for good, since pos is moved to the end.
        if (mem_vdb_next(take_walk, walk, &e) != MEM_VDB_READ) {
            walk->pos = walk->size;
            return 0;
        }
        static_assert(sizeof walk->form == MEM_VDB_FORM_MAX);
        *avail = mem_vdb_form(e, walk->form);
        *entry = walk->form;
        // The entry points into the walk record, so the next call overwrites it.
        return 1;
    }
    const unsigned char* p = walk->data + walk->pos;
    size_t left = walk->size - walk->pos;
    if (*p == MEM_EOF_BYTE || left < MEM_HEADER_SIZE) {
        walk->pos = walk->size;
        return 0;
    }
    MEM_DEF mem = mem_header(p);
    size_t size = entry_size(mem);
    if (mem_long_name(mem)) {
        size += MEM_LONG_NAME_PREFIX;
        // A long name of 12 characters on a numeric entry makes 32 + 2 + 12 + 8 = 54 bytes.
        if (left >= MEM_HEADER_SIZE + MEM_LONG_NAME_PREFIX)
            size += p[MEM_HEADER_SIZE] | static_cast<size_t>(p[MEM_HEADER_SIZE + 1]) << 8;
    }
    *entry = p;
    *avail = size < left ? size : left;
    // Moves by the full size even when the entry is cut short; the next call then finds pos past
    // the end and returns 0.
    walk->pos += size;
    return 1;
}

MEM_PARTS mem_parts(const unsigned char* entry, size_t avail)
{
    MEM_PARTS e;
    e.mem = mem_header(entry);
    size_t at = MEM_HEADER_SIZE;
    if (mem_long_name(e.mem)) {
        size_t n = 0;
        if (avail >= at + MEM_LONG_NAME_PREFIX)
            n = entry[at] | static_cast<size_t>(entry[at + 1]) << 8;
        at += MEM_LONG_NAME_PREFIX;
        // The offset is clamped before the name length, so avail - at cannot wrap.
        if (at > avail) at = avail;
        if (n > avail - at) n = avail - at;
        e.name = entry + at;
        e.name_len = n;
        at += n;
    } else {
        e.name = entry;
        e.name_len = mem_name_len(entry);
    }
    e.value = entry + at;
    e.got = avail - at;
    return e;
}
