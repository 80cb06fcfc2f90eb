// The layout of a .MEM file: 32-byte entry headers, each followed by its
// value bytes, and the walk from one entry to the next over a buffer.
#pragma once

#include <cstddef>
#include <cstdint>

// A name's bounds, one rule each: the header's name field is 11 bytes, a
// name there has at most 10 characters (a NUL ends it inside the field);
// Visual FoxPro keeps a longer one, 11 to 254 characters, behind the header.
// The library's name is the field's text (up to its first NUL, at most the
// 11 bytes); the viewers read the name as the runtimes print it, a C string
// from the header's start, which for one without a NUL in its field runs on
// over the type byte: bounded by the 32-byte header (mem_name_len).
constexpr unsigned MEM_NAME_FIELD = 11;
constexpr unsigned MEM_NAME_MAX = MEM_NAME_FIELD - 1;
constexpr unsigned MEM_LONG_NAME_MIN = MEM_NAME_MAX + 1;
constexpr unsigned MEM_LONG_NAME_LONGEST = 254;

// One entry's header, byte for byte as it lies in the file.
struct MEM_DEF {
    char mname[MEM_NAME_FIELD];  // name, ended by a NUL inside the field
    char mtype;                  // type letter in bits 0-6; bit 7 is ignored
    char mfiller1[4];            // not read
    unsigned char mlen;          // length (C: low byte of the stored length)
    unsigned char mdec;          // decimals (C: high byte of the stored length)
    char mfiller[14];            // not read
};

static_assert(sizeof(MEM_DEF) == 32);
static_assert(offsetof(MEM_DEF, mname) == 0);
static_assert(offsetof(MEM_DEF, mtype) == 11);
static_assert(offsetof(MEM_DEF, mfiller1) == 12);
static_assert(offsetof(MEM_DEF, mlen) == 16);
static_assert(offsetof(MEM_DEF, mdec) == 17);
static_assert(offsetof(MEM_DEF, mfiller) == 18);

constexpr unsigned MEM_HEADER_SIZE = 32;
constexpr unsigned char MEM_EOF_BYTE = 0x1A;

// Copies a header out of raw bytes; p must hold at least 32 bytes.
MEM_DEF mem_header(const unsigned char* p);

// Visual FoxPro's entry of a name longer than 10 characters: a lower-case
// type letter without bit 7 and a name field of 11 NUL bytes. Its name
// follows the header (a u16 length, little-endian, then the name bytes, no
// NUL); then the value, as for the upper-case type. A lower-case letter with
// a name in its header is no such entry.
inline int mem_long_name(const MEM_DEF& mem)
{
    unsigned char t = static_cast<unsigned char>(mem.mtype);
    if (t < 'a' || t > 'z') return 0;
    for (char c : mem.mname)
        if (c) return 0;
    return 1;
}

// The type letter: mtype with bit 7 cleared, and a long-name entry's letter
// in upper case.
inline char mem_type(const MEM_DEF& mem)
{
    char t = static_cast<char>(mem.mtype & 0x7F);
    return mem_long_name(mem) ? static_cast<char>(t - 'a' + 'A') : t;
}

// The bytes of a long name's length before its name.
constexpr unsigned MEM_LONG_NAME_PREFIX = 2;

// Header byte 25: Visual FoxPro's code-page mark (0 when none).
constexpr unsigned MEM_CODE_PAGE_MARK_AT = 25;
inline unsigned char mem_code_page_mark(const MEM_DEF& mem)
{
    return static_cast<unsigned char>(mem.mfiller[MEM_CODE_PAGE_MARK_AT - 18]);
}

// The stored length of a character value (mlen + 256 * mdec, 0 to 65535).
inline uint32_t mem_char_len(const MEM_DEF& mem) { return mem.mlen + 256u * mem.mdec; }

// Size of the whole entry, header included: 32 and the value size of the
// type table (mem_value.h): C its stored length, D, N and T 8, L 1, others 0;
// a long name's bytes are not counted (mem_walk_next adds them). Kept in 32
// bits so that even the largest entry moves a walk forward by its full size.
uint32_t entry_size(const MEM_DEF& mem);

// Length of the name text: the bytes up to the first NUL, bounded by the
// 32-byte header so that a name without a NUL cannot run past it.
unsigned mem_name_len(const unsigned char* header);

// The desktop edition's name test: the NUL-terminated text at the start of
// the header has at most MEM_NAME_FIELD characters. Returns 1 when it passes.
int mem_name_ok(const unsigned char* header);

// A walk over a buffer that holds a whole file, with the desktop edition's
// stop at a 0x1A byte.
struct MEM_WALK {
    const unsigned char* data;
    size_t size;
    size_t pos;  // offset of the next entry; may pass size after a long entry
    // A Visual dBase file (mem_vdbase.h): each entry is handed out in the
    // form above, made in form.
    int visual_dbase;
    unsigned char form[MEM_HEADER_SIZE + 2 + 255 + 8];
};

MEM_WALK mem_walk_begin(const unsigned char* data, size_t size);

// Yields the next entry: its start and the number of its bytes present in
// the buffer (at least 32, at most the entry's size, a long name included;
// fewer when the file ends inside it). Returns 0 when the walk has ended: no
// byte left, a 0x1A byte, or fewer than 32 bytes left.
int mem_walk_next(MEM_WALK* walk, const unsigned char** entry, size_t* avail);

// The parts of an entry held whole in a buffer (avail bytes from its start,
// at least 32): its name (the header's, or a long name behind it, bounded by
// what is present) and its value bytes present.
struct MEM_PARTS {
    MEM_DEF mem;
    const unsigned char* name;
    size_t name_len;
    const unsigned char* value;
    size_t got;
};
MEM_PARTS mem_parts(const unsigned char* entry, size_t avail);
