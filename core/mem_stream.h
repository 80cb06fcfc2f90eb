// The walk over a .MEM file read in sequence, as the console edition and
// the export read it: a 32-byte header, then its value bytes, and so on
// until fewer than 32 bytes come. There is no stop at the end-of-file byte:
// a 0x1A with 31 bytes behind it is a header like any other. The stream
// never seeks and holds nothing of an entry, so a walk costs the same
// memory whatever the size of the file.
#pragma once

#include <cstddef>
#include <cstdint>

#include "mem_format.h"
#include "mem_value.h"

// Reads up to n bytes into buf. Returns the count read, fewer than n only at
// the end of the input, or -1 when the read failed.
typedef int (*MEM_READ)(void* ctx, void* buf, unsigned n);

// The longest value an entry can have: a character value of mlen + 256 *
// mdec bytes.
constexpr uint32_t MEM_VALUE_MAX = 65535;

struct MEM_STREAM {
    MEM_READ read;
    void* ctx;
    long long offset;  // of the next header: the bytes read so far, unless a caller that moves
                       // the input's position sets it
    int error;         // a read failed: the walk has ended
};

MEM_STREAM mem_stream_begin(MEM_READ read, void* ctx);

// Reads the next header. Returns 1, or 0 when the walk has ended: fewer than
// 32 bytes came (the end of the file, its end-of-file byte, a short tail) or
// the read failed (error is then set).
int mem_read_header(MEM_STREAM* s, MEM_DEF* mem);

// A long name's bytes at most (its u16 length).
constexpr uint32_t MEM_LONG_NAME_MAX = 65535;

// After the header of a long-name entry (mem_long_name): reads the name's
// length and its bytes into name, which holds MEM_LONG_NAME_MAX bytes.
// Returns the name bytes read: fewer than its length, or 0, when the file
// ends inside it.
uint32_t mem_read_long_name(MEM_STREAM* s, unsigned char* name);

// Reads len value bytes into value, which holds at least len bytes. Returns
// the count read: fewer when the file ends inside the value.
uint32_t mem_read_value(MEM_STREAM* s, unsigned char* value, uint32_t len);
