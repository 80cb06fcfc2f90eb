/*
 * Every read goes through read_bytes, which advances offset by the bytes that came and, once a
 * read fails, sets error and makes all later reads return 0.
 */
#include "mem_stream.h"

namespace {

// Reads n bytes or what is left of the input; a failure ends the walk.
uint32_t read_bytes(MEM_STREAM* s, void* buf, uint32_t n)
{
    if (s->error || n == 0) return 0;
    int got = s->read(s->ctx, buf, n);
    if (got < 0) {
        s->error = 1;
        return 0;
    }
    s->offset += got;
    return static_cast<uint32_t>(got);
}

}  // namespace

MEM_STREAM mem_stream_begin(MEM_READ read, void* ctx) { return MEM_STREAM{read, ctx, 0, 0}; }

int mem_read_header(MEM_STREAM* s, MEM_DEF* mem)
{
    return read_bytes(s, mem, sizeof *mem) == sizeof *mem;
}

uint32_t mem_read_value(MEM_STREAM* s, unsigned char* value, uint32_t len)
{
    return read_bytes(s, value, len);
}

uint32_t mem_read_long_name(MEM_STREAM* s, unsigned char* name)
{
    unsigned char n[MEM_LONG_NAME_PREFIX];
    if (read_bytes(s, n, sizeof n) != sizeof n) return 0;
    // A length cut short has returned 0 with name untouched; the bytes 2C 01 ask for 300 name
    // bytes.
    return read_bytes(s, name, n[0] | static_cast<uint32_t>(n[1]) << 8);
}
