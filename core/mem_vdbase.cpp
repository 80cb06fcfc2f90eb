/*
 * Reads a Visual dBase 5 file one entry at a time through the caller's take function, which must
 * already stand past the file header. mem_vdb_next fills an entry, turning a date's extended float
 * into a double, and mem_vdb_form then lays it out as a .MEM entry in a buffer.
 */
#include "mem_vdbase.h"

#include <cmath>
#include <cstring>

namespace {

const unsigned char SIGNATURE[MEM_VDB_HEADER_SIZE] = {'D', 'B', 'A', 'S',  'E',  1,
                                                      0,   0,   0,   0x40, 0x28, 0xFF};

// The value bytes of each type byte read; 0 for one no rule reads.
size_t stored_size(unsigned char type)
{
    switch (type) {
    case 0xC4:
        return 10;
    case 0xCC:
        return 1;
    case 0xC6:
        return 2;
    default:
        return 0;
    }
}

}  // namespace

int mem_vdb_file(const unsigned char* p, size_t n)
{
    return n >= MEM_VDB_HEADER_SIZE && std::memcmp(p, SIGNATURE, MEM_VDB_HEADER_SIZE) == 0;
}

double mem_extended(const unsigned char* p)
{
    uint64_t mantissa = 0;
    for (int i = 7; i >= 0; --i) mantissa = mantissa << 8 | p[i];
    unsigned se = p[8] | static_cast<unsigned>(p[9]) << 8;
    int exponent = static_cast<int>(se & 0x7FFF);
    // The shift drops the explicit integer bit, so 0x7FFF with no other mantissa bit is an
    // infinity. Otherwise the mantissa counts units of 2^-63: 1.5 is stored as 0xC000000000000000
    // with exponent 16383, and ldexp by -63 restores it.
    double v = exponent == 0x7FFF
                   ? (mantissa << 1 ? NAN : INFINITY)
                   : std::ldexp(static_cast<double>(mantissa), exponent - 16383 - 63);
    return se & 0x8000 ? -v : v;
}

MEM_VDB_STEP mem_vdb_next(MEM_VDB_TAKE take, void* ctx, MEM_VDB_ENTRY* e)
{
    *e = MEM_VDB_ENTRY{};
    unsigned char n;
    if (take(ctx, &n, 1) != 1 || n == MEM_EOF_BYTE) return MEM_VDB_END;
    e->name_len = take(ctx, e->name, n);
    unsigned char rest[1 + MEM_VDB_TYPE_AND_FILLER];  // the NUL, the type byte, 20 bytes
    size_t got = e->name_len == n ? take(ctx, rest, sizeof rest) : 0;
    if (got < 2) return MEM_VDB_END;
    unsigned char type = rest[1];
    e->mem.mtype = static_cast<char>(type);
    if (n <= MEM_NAME_MAX) std::memcpy(e->mem.mname, e->name, n);
    e->size = 1 + n + static_cast<uint32_t>(got);
    size_t want = stored_size(type);
    if (!want) {
        // The length byte, the name and the NUL come first: a 5-character name puts the type byte
        // at offset 7.
        e->unread = 1 + n + 1;
        return MEM_VDB_UNREAD;
    }
    e->stored = static_cast<uint32_t>(want);
    unsigned char raw[10];
    size_t have = got == sizeof rest ? take(ctx, raw, want) : 0;
    e->size += static_cast<uint32_t>(have);
    if (type == 0xC4) {
        // A date cut short leaves got at 0, since part of an extended float is not converted; a
        // whole one has got 8 although stored is 10.
        if (have == want) {
            double day = mem_extended(raw);
            std::memcpy(e->value, &day, sizeof day);
            e->got = sizeof day;
        }
    } else {
        std::memcpy(e->value, raw, have);
        e->got = have;
    }
    return MEM_VDB_READ;
}

size_t mem_vdb_form(const MEM_VDB_ENTRY& e, unsigned char* out)
{
    std::memset(out, 0, MEM_HEADER_SIZE);
    std::memcpy(out, &e.mem, MEM_HEADER_SIZE);
    size_t at = MEM_HEADER_SIZE;
    if (e.name_len > MEM_NAME_MAX) {
        // A long name, as Visual FoxPro writes one: the lower-case letter.
        out[11] = static_cast<unsigned char>((e.mem.mtype & 0x7F) | 0x20);
        // The length is a little-endian u16; a name has at most 255 bytes, so its high byte is 0.
        out[at++] = static_cast<unsigned char>(e.name_len);
        out[at++] = 0;
        std::memcpy(out + at, e.name, e.name_len);
        at += e.name_len;
    }
    std::memcpy(out + at, e.value, e.got);
    return at + e.got;
}
