// The reader as the library's files share it: the walk over any input (in
// reader.cpp) and the opening of a path (in path_reader.cpp, left out of a
// build that must not touch files).
#pragma once

#include <cstddef>
#include <cstdint>

#include "mem_array.h"
#include "mem_dialect.h"
#include "mem_stream.h"
#include "mem_vdbase.h"
#include "system_converter.h"
#include "text_decoder.h"
#include "varonel.h"

namespace varonel {

constexpr size_t MESSAGE_SIZE = 512;

// What an input needs beyond the walk: the path reader keeps its file here.
struct Input {
    MEM_READ read = nullptr;
    void* ctx = nullptr;
    const int* error = nullptr;          // errno of a failed read, where the input knows it
    void (*close)(void* ctx) = nullptr;  // releases ctx
    // Sets the input back to its start: 0, or nonzero when it cannot be
    // read twice. Null for an input read once.
    int (*rewind)(void* ctx) = nullptr;
};

}  // namespace varonel

struct varonel_reader {
    int flags = 0;
    int strict = 0;
    TextDecoder decoder{};
    bool decoder_open = false;

    // memory
    const unsigned char* data = nullptr;
    size_t size = 0, pos = 0;
    // callback
    varonel_read_fn read = nullptr;
    void* ctx = nullptr;
    // any other input (a path), and the path as opened
    varonel::Input input;
    char* path = nullptr;

    MEM_STREAM stream{};
    int finished = 0;  // VARONEL_END, the read error that ended the walk, or a failed open's code
    bool done = false;

    // The verdict: the first malformed entry, an empty input, an array cut
    // short or an entry no rule reads; the text is static or verdict_text.
    const char* verdict = nullptr;
    int64_t verdict_offset = 0;
    char verdict_text[varonel::MESSAGE_SIZE] = {};

    MEM_ARRAY_WALK array{};
    MEM_DIALECT_EVIDENCE evidence{};

    // encoding "auto": the decoder opens at the first varonel_next(), from
    // the text of every character value of an input that can be read twice;
    // a stream's first 64 KiB of text is read into ahead (which grows, up
    // to a bound) and handed to the walk before reading on.
    bool auto_encoding = false;
    int (*rewind)(void* ctx) = nullptr;  // the callback's, from the options
    unsigned char* ahead = nullptr;
    size_t ahead_len = 0, ahead_pos = 0, ahead_cap = 0;
    bool ahead_failed = false, ahead_end = false;
    char encoding_reason[256] = {};

    // No encoding named: the first entry's code-page mark decides.
    bool mark_encoding = false;

    // A Visual dBase file: its entries in their own layout. The first
    // header's read took 20 bytes of the first entry, taken first.
    bool visual_dbase = false;
    unsigned char vdb_pending[MEM_HEADER_SIZE] = {};
    unsigned vdb_pending_len = 0, vdb_pending_pos = 0;
    int64_t vdb_offset = 0;
    MEM_VDB_ENTRY vdb{};

    MEM_DEF header{};
    unsigned char* value = nullptr;  // value_cap bytes, at least MEM_VALUE_MAX
    uint32_t value_cap = 0;
    unsigned char* long_name = nullptr;  // MEM_LONG_NAME_MAX bytes, once one is met
    char* long_name_text = nullptr;
    size_t long_name_text_cap = 0;
    char* text = nullptr;
    size_t text_cap = 0;
    char name_text[3 * (SYSTEM_OUT_PER_BYTE * MEM_NAME_FIELD + SYSTEM_OUT_SLACK) + 1] = {};
    varonel_entry entry{};

    int code = VARONEL_OK;
    int os_error = 0;
    char message[varonel::MESSAGE_SIZE] = {};
    char said[2 * varonel::MESSAGE_SIZE] = {};  // varonel_say's last line
};

namespace varonel {

int fail(varonel_reader* r, int code, int os_error, const char* format, ...)
    __attribute__((format(printf, 4, 5)));

// The text of a name or path for a message: a byte that is not printable
// ASCII as <HH>, so that a message cannot drive a terminal.
const char* shown(const unsigned char* s, size_t n, char* out, size_t cap);

// The UTF-8 text of a decoded name for a message: a control byte as <HH>,
// the rest as it is.
const char* shown_text(const char* s, size_t n, char* out, size_t cap);

// Up to n of the size bytes at data from *pos into buf; the count.
size_t take_bytes(const unsigned char* data, size_t size, size_t* pos, void* buf, unsigned n);

// No encoding named: opens the decoder at the first entry, in the page of
// its code-page mark, else in the default (reader_encoding.cpp).
int open_marked_encoding(varonel_reader* r, const MEM_DEF* first);

// Decides the encoding "auto" stands for and opens its decoder: the mark
// first, then the guess, then the default (reader_encoding.cpp).
int open_auto_encoding(varonel_reader* r);

// A new reader, or nullptr without memory.
varonel_reader* make_reader();

// What every open does once its input is set: the options, the encoding,
// the value buffer, the stream. Returns VARONEL_OK or the failure's code.
int start(varonel_reader* r, const varonel_options* options);

// The end of every open: a failed one ends the walk before it starts (its
// code and message stay), and without memory the reader is closed and the
// caller gets NULL.
int opened(int rc, varonel_reader** reader);

}  // namespace varonel
