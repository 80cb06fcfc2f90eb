// Visual dBase 5's layout, as one file shows it: a 12-byte file header
// ("DBASE" then 01 00 00 00 40 28 FF), then entries of the name's length
// (u8), the name, a NUL, the type byte (bit 7 set), 20 bytes and the value:
// 0xC4 (D) an x87 80-bit extended float holding the day number, 0xCC (L)
// one byte, 0xC6 two bytes; 0x1A at the end. Any other type byte is a
// layout no rule here reads.
#pragma once

#include <cstddef>
#include <cstdint>

#include "mem_format.h"

constexpr unsigned MEM_VDB_HEADER_SIZE = 12;
constexpr unsigned MEM_VDB_NAME_MAX = 255;
// What an entry has behind its name's NUL before the value: the type byte
// and 20 bytes.
constexpr unsigned MEM_VDB_TYPE_AND_FILLER = 21;

// Whether the n bytes at p begin with the file header.
int mem_vdb_file(const unsigned char* p, size_t n);

// One entry in the terms of the value model: a header as dBase's (the type
// byte as stored, the name in its field when it has at most 10 characters,
// width and decimals 0), the name, and the value bytes as the model reads
// them (D: the day number as a double; L: its byte; 0xC6: its two bytes,
// which no rule reads).
struct MEM_VDB_ENTRY {
    MEM_DEF mem;
    unsigned char name[MEM_VDB_NAME_MAX];
    size_t name_len;
    unsigned char value[8];
    size_t got;       // value bytes present: fewer when the file ends inside it
    uint32_t size;    // bytes the entry takes in the file
    uint32_t stored;  // value bytes the layout gives its type (a date's ten), present or not
    uint32_t unread;  // for MEM_VDB_UNREAD: the offset of the type byte within the entry
};

enum MEM_VDB_STEP {
    MEM_VDB_END,    // no byte left, the end byte 0x1A, or the file ends before the type byte
    MEM_VDB_READ,   // an entry was read
    MEM_VDB_UNREAD  // a type byte no rule reads (e.mem.mtype holds it): the walk ends
};

// Takes up to n bytes into buf; the count taken, fewer only at the end.
typedef size_t (*MEM_VDB_TAKE)(void* ctx, unsigned char* buf, size_t n);

// Reads the next entry, byte by byte in order: no seek, every buffer
// bounded (a name has at most 255 bytes).
MEM_VDB_STEP mem_vdb_next(MEM_VDB_TAKE take, void* ctx, MEM_VDB_ENTRY* e);

// The entry as the viewers' line functions read an entry in a buffer: a
// 32-byte header and its value, a name over 10 characters as a long name
// behind the header. out holds MEM_VDB_FORM_MAX bytes; returns the count.
constexpr size_t MEM_VDB_FORM_MAX = MEM_HEADER_SIZE + 2 + MEM_VDB_NAME_MAX + 8;
size_t mem_vdb_form(const MEM_VDB_ENTRY& e, unsigned char* out);

// The day number of an x87 80-bit extended float (10 bytes, little-endian).
double mem_extended(const unsigned char* p);
