// The C API: readers over a path, memory or a callback, each walking the
// file with the core's stream and typing every entry with its value model.
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include <unistd.h>

#include "encoding_guess.h"
#include "entry_line.h"
#include "fd_reader.h"
#include "file_open.h"
#include "mem_array.h"
#include "mem_dialect.h"
#include "mem_stream.h"
#include "mem_value.h"
#include "text_decoder.h"
#include "varonel.h"

namespace {

constexpr size_t NAME_BYTES = sizeof MEM_DEF{}.mname;
constexpr size_t MESSAGE_SIZE = 512;
// How much of the input --encoding=auto reads ahead to decide on.
constexpr size_t AUTO_AHEAD = 64 * 1024;

enum Source { MEMORY, CALLBACK, PATH };

}  // namespace

struct varonel_reader {
    Source source = MEMORY;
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
    // path
    FD_READER file{-1, 0, 0, 0, 0, 0, nullptr};
    std::string path;

    MEM_STREAM stream{};
    int finished = 0;  // VARONEL_END or the read error that ended the walk
    bool done = false;

    MEM_DEF header{};
    unsigned char* value = nullptr;  // MEM_VALUE_MAX bytes
    char* text = nullptr;
    size_t text_cap = 0;
    char name_text[3 * (SYSTEM_OUT_PER_BYTE * NAME_BYTES + SYSTEM_OUT_SLACK) + 1] = {};

    int code = VARONEL_OK;
    int os_error = 0;
    char message[MESSAGE_SIZE] = {};

    // encoding "auto": the decoder opens at the first varonel_next(), from
    // the text bytes of the input's first AUTO_AHEAD bytes, which a path or
    // callback reader keeps and hands to the walk before reading on.
    bool auto_encoding = false;
    unsigned char* ahead = nullptr;
    size_t ahead_len = 0, ahead_pos = 0;
    bool ahead_failed = false;
    MEM_READ base_read = nullptr;
    void* base_ctx = nullptr;
    char encoding_reason[256] = {};

    MEM_ARRAY_WALK array{};
    MEM_DIALECT_EVIDENCE evidence{};
    // The first thing that stopped or cut the walk; "" while there is none.
    char verdict[MESSAGE_SIZE] = {};
    long long verdict_offset = 0;
};

namespace {

int fail(varonel_reader* r, int code, int os_error, const char* format, ...)
    __attribute__((format(printf, 4, 5)));

int fail(varonel_reader* r, int code, int os_error, const char* format, ...)
{
    r->code = code;
    r->os_error = os_error;
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(r->message, sizeof r->message, format, ap);
    va_end(ap);
    return code;
}

// The reader's text of a name or path for a message: a byte that is not
// printable ASCII as <HH>, so that a message cannot drive a terminal.
const char* shown(const unsigned char* s, size_t n, char* out, size_t cap)
{
    escape_bytes(s, n, out, cap);
    return out;
}

int read_memory(void* ctx, void* buf, unsigned n)
{
    varonel_reader* r = static_cast<varonel_reader*>(ctx);
    size_t left = r->size - r->pos;
    size_t take = n < left ? n : left;
    if (take) std::memcpy(buf, r->data + r->pos, take);
    r->pos += take;
    return static_cast<int>(take);
}

// The user's callback, called until n bytes came, it reports the end, or
// it fails. A count beyond what was asked is taken as a failure: the
// callback cannot have written it where it was told to.
int read_callback(void* ctx, void* buf, unsigned n)
{
    varonel_reader* r = static_cast<varonel_reader*>(ctx);
    unsigned char* out = static_cast<unsigned char*>(buf);
    size_t done = 0;
    while (done < n) {
        ptrdiff_t got = r->read(r->ctx, out + done, n - done);
        if (got < 0 || static_cast<size_t>(got) > n - done) return -1;
        if (got == 0) break;
        done += static_cast<size_t>(got);
    }
    return static_cast<int>(done);
}

// A new reader, or nullptr without memory.
varonel_reader* make_reader(const varonel_options* options, Source source)
{
    varonel_reader* r = new (std::nothrow) varonel_reader;
    if (!r) return nullptr;
    r->source = source;
    if (options) {
        r->flags = options->flags;
        r->strict = options->errors == VARONEL_ERRORS_STRICT;
    }
    return r;
}

// What every open does after its input is set: the options, the encoding,
// the value buffer, the stream.
int start(varonel_reader* r, const varonel_options* options)
{
    if (options && options->errors != VARONEL_ERRORS_REPLACE &&
        options->errors != VARONEL_ERRORS_STRICT)
        return fail(r, VARONEL_E_ARGUMENT, 0, "unknown errors mode %d", options->errors);
    if (options && (options->flags & ~(VARONEL_DEFAULT_EXT | VARONEL_RAW_VALUES)))
        return fail(r, VARONEL_E_ARGUMENT, 0, "unknown flags 0x%x", options->flags);
    const char* encoding = options && options->encoding ? options->encoding : "cp437";
    r->auto_encoding = std::strcmp(encoding, "auto") == 0;
    int opened = r->auto_encoding ? 1 : text_decoder_open(&r->decoder, encoding);
    r->decoder_open = !r->auto_encoding;
    if (opened < 0) return fail(r, VARONEL_E_NOMEM, ENOMEM, "out of memory");
    if (!opened) {
        char name[256];
        return fail(r, VARONEL_E_ENCODING, 0, "unknown encoding %s",
                    shown(reinterpret_cast<const unsigned char*>(encoding), strnlen(encoding, 60),
                          name, sizeof name));
    }
    r->value = static_cast<unsigned char*>(std::malloc(MEM_VALUE_MAX));
    if (!r->value) return fail(r, VARONEL_E_NOMEM, ENOMEM, "out of memory");
    MEM_READ read = r->source == MEMORY     ? read_memory
                    : r->source == CALLBACK ? read_callback
                                            : fd_reader_read;
    void* ctx = r->source == PATH ? static_cast<void*>(&r->file) : static_cast<void*>(r);
    r->stream = mem_stream_begin(read, ctx);
    r->base_read = read;
    r->base_ctx = ctx;
    return VARONEL_OK;
}

// The bytes read ahead, then the input from where the look-ahead stopped.
int read_ahead(void* ctx, void* buf, unsigned n)
{
    varonel_reader* r = static_cast<varonel_reader*>(ctx);
    size_t left = r->ahead_len - r->ahead_pos;
    size_t take = n < left ? n : left;
    if (take) std::memcpy(buf, r->ahead + r->ahead_pos, take);
    r->ahead_pos += take;
    if (take == n) return static_cast<int>(take);
    if (r->ahead_failed) return -1;
    int more = r->base_read(r->base_ctx, static_cast<unsigned char*>(buf) + take,
                            n - static_cast<unsigned>(take));
    return more < 0 ? -1 : static_cast<int>(take) + more;
}

// The character values' bytes among the first bytes of the input, for the
// guess: the walk's own steps, ending where it would stop.
void guess_from(EncodingGuess* g, const unsigned char* data, size_t size)
{
    for (size_t pos = 0; size - pos >= MEM_HEADER_SIZE;) {
        MEM_DEF mem = mem_header(data + pos);
        if (mem_unread(mem)) break;
        size_t value = pos + MEM_HEADER_SIZE, len = mem_value_size(mem);
        size_t got = len < size - value ? len : size - value;
        MEM_VALUE v = mem_value(mem, data + value, got);
        if (v.kind == MEM_CHARACTER) guess_feed(g, v.bytes, v.bytes_len);
        pos = value + len;
        if (pos > size) break;
    }
}

// Decides the encoding "auto" stands for and opens its decoder.
int open_auto_encoding(varonel_reader* r)
{
    const unsigned char* data = r->data;
    size_t size = r->size < AUTO_AHEAD ? r->size : AUTO_AHEAD;
    if (r->source != MEMORY) {
        r->ahead = static_cast<unsigned char*>(std::malloc(AUTO_AHEAD));
        if (!r->ahead) return fail(r, VARONEL_E_NOMEM, ENOMEM, "out of memory");
        while (r->ahead_len < AUTO_AHEAD) {
            int got = r->base_read(r->base_ctx, r->ahead + r->ahead_len,
                                   static_cast<unsigned>(AUTO_AHEAD - r->ahead_len));
            if (got < 0) r->ahead_failed = true;
            if (got <= 0) break;
            r->ahead_len += static_cast<size_t>(got);
        }
        r->stream.read = read_ahead;
        r->stream.ctx = r;
        data = r->ahead;
        size = r->ahead_len;
    }
    EncodingGuess g{};
    guess_from(&g, data, size);
    const char* name = guess_pick(g, r->encoding_reason, sizeof r->encoding_reason);
    int opened = text_decoder_open(&r->decoder, name);
    r->decoder_open = true;
    return opened > 0 ? VARONEL_OK : fail(r, VARONEL_E_NOMEM, ENOMEM, "out of memory");
}

// The value text's buffer, grown to hold the text of n bytes.
bool text_room(varonel_reader* r, size_t n)
{
    size_t need = text_capacity(&r->decoder, n);
    if (need <= r->text_cap) return true;
    // Grown in large steps, so that a walk allocates a few times at most.
    size_t cap = need < 4096 ? 4096 : need;
    if (cap < 2 * r->text_cap) cap = 2 * r->text_cap;
    if (cap > text_capacity(&r->decoder, MEM_VALUE_MAX)) cap = need;
    char* t = static_cast<char*>(std::realloc(r->text, cap));
    if (!t) return false;
    r->text = t;
    r->text_cap = cap;
    return true;
}

varonel_kind kind_of(MEM_KIND k)
{
    switch (k) {
    case MEM_CHARACTER:
        return VARONEL_CHARACTER;
    case MEM_NUMBER:
        return VARONEL_NUMBER;
    case MEM_DATE:
        return VARONEL_DATE;
    case MEM_LOGICAL:
        return VARONEL_LOGICAL;
    case MEM_TIMESTAMP:
        return VARONEL_TIMESTAMP;
    case MEM_ARRAY:
        return VARONEL_ARRAY;
    default:
        return VARONEL_OTHER;
    }
}

// The end of a walk, said again by every later call.
int finish(varonel_reader* r, int code)
{
    r->done = true;
    r->finished = code;
    return code;
}

// Without memory there is no reader to ask: it is closed, and the caller
// gets NULL.
int opened(int rc, varonel_reader** reader)
{
    if (rc == VARONEL_E_NOMEM && reader && *reader) {
        varonel_close(*reader);
        *reader = nullptr;
    }
    return rc;
}

void set_verdict(varonel_reader* r, long long offset, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

void set_verdict(varonel_reader* r, long long offset, const char* format, ...)
{
    if (r->verdict[0]) return;
    r->verdict_offset = offset;
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(r->verdict, sizeof r->verdict, format, ap);
    va_end(ap);
}

// An array whose elements are not all there: what ended it, at offset.
void array_cut(varonel_reader* r, const char* by)
{
    char name[4 * NAME_BYTES + 1];
    const MEM_ARRAY_WALK& a = r->array;
    set_verdict(r, a.offset, "array %s at offset %lld cut short by %s: %u of its %u elements",
                shown(a.name, a.name_len, name, sizeof name), a.offset, by, a.seen, a.count);
}

// The array fields of an entry: its shape, or its place in the array before
// it; a foreign entry where an element was due cuts that array.
void place_in_array(varonel_reader* r, const unsigned char* head, const MEM_VALUE& v,
                    varonel_entry& e)
{
    uint32_t row = 0, column = 0;
    MEM_ARRAY_STEP step = mem_array_step(&r->array, head, v, &row, &column);
    if (step == MEM_ARRAY_ELEMENT) {
        e.element = 1;
        e.index_row = row;
        e.index_column = column;
        e.array_offset = r->array.offset;
    } else if (step == MEM_ARRAY_CUT) {
        char by[64];
        std::snprintf(by, sizeof by, "the entry at offset %lld", e.offset);
        array_cut(r, by);
    }
    if (v.kind == MEM_ARRAY) {
        e.array_rows = v.rows;
        e.array_columns = v.columns;
        mem_array_begin(&r->array, head, v, e.offset);
    }
}

// The end of the walk at the end of the input: an array still waiting for
// elements is cut short.
int walk_ended(varonel_reader* r)
{
    if (mem_array_waiting(&r->array)) array_cut(r, "the end of the file");
    return finish(r, VARONEL_END);
}

int read_failed(varonel_reader* r, long long offset)
{
    int err = r->source == PATH ? r->file.error : 0;
    if (err)
        fail(r, VARONEL_E_READ, err, "read error at offset %lld: %s", offset, std::strerror(err));
    else
        fail(r, VARONEL_E_READ, 0, "read error at offset %lld", offset);
    return finish(r, VARONEL_E_READ);
}

}  // namespace

extern "C" {

int varonel_open_memory(const void* data, size_t size, const varonel_options* options,
                        varonel_reader** reader)
{
    if (!reader) return VARONEL_E_ARGUMENT;
    varonel_reader* r = *reader = make_reader(options, MEMORY);
    if (!r) return VARONEL_E_NOMEM;
    if (!data && size) return fail(r, VARONEL_E_ARGUMENT, 0, "no data");
    r->data = static_cast<const unsigned char*>(data);
    r->size = data ? size : 0;
    return opened(start(r, options), reader);
}

int varonel_open_callback(varonel_read_fn read, void* ctx, const varonel_options* options,
                          varonel_reader** reader)
{
    if (!reader) return VARONEL_E_ARGUMENT;
    varonel_reader* r = *reader = make_reader(options, CALLBACK);
    if (!r) return VARONEL_E_NOMEM;
    if (!read) return fail(r, VARONEL_E_ARGUMENT, 0, "no read function");
    r->read = read;
    r->ctx = ctx;
    return opened(start(r, options), reader);
}

static int open_path(const char* path, const varonel_options* options, varonel_reader** reader);

int varonel_open_path(const char* path, const varonel_options* options, varonel_reader** reader)
{
    // The path reader builds names as strings: a failed allocation there is
    // the one exception the library can meet, and it stops here.
    int rc;
    try {
        rc = open_path(path, options, reader);
    } catch (...) {
        rc = VARONEL_E_NOMEM;
    }
    return opened(rc, reader);
}

static int open_path(const char* path, const varonel_options* options, varonel_reader** reader)
{
    if (!reader) return VARONEL_E_ARGUMENT;
    varonel_reader* r = *reader = make_reader(options, PATH);
    if (!r) return VARONEL_E_NOMEM;
    if (!path) return fail(r, VARONEL_E_ARGUMENT, 0, "no path");
    int code = start(r, options);
    if (code != VARONEL_OK) return code;
    int fd;
    if (r->flags & VARONEL_DEFAULT_EXT) {
        std::string tried;
        fd = open_default_ext(path, ".MEM", 0, &tried, &r->path);
        if (fd < 0) r->path = tried;
    } else {
        // An empty path names no file (open(2) says ENOENT too).
        fd = *path ? open_read_only(path, 0) : (errno = ENOENT, -1);
        r->path = path;
    }
    if (fd < 0) {
        int err = errno;
        char name[1024];
        const std::string& p = r->path;
        return fail(
            r, VARONEL_E_OPEN, err, "cannot open %s: %s",
            shown(reinterpret_cast<const unsigned char*>(p.data()), p.size(), name, sizeof name),
            std::strerror(err));
    }
    if (!fd_reader_init(&r->file, fd, FD_READER_BUF_SIZE)) {
        ::close(fd);
        return fail(r, VARONEL_E_NOMEM, ENOMEM, "out of memory");
    }
    return VARONEL_OK;
}

int varonel_next(varonel_reader* r, varonel_entry* entry)
{
    if (!r || !entry) return VARONEL_E_ARGUMENT;
    if (!r->value) return r->code ? r->code : VARONEL_E_ARGUMENT;  // a failed open
    if (r->done) return r->finished;
    r->code = VARONEL_OK;
    r->os_error = 0;
    r->message[0] = '\0';
    if (!r->decoder_open) {
        int rc = open_auto_encoding(r);
        if (rc != VARONEL_OK) return finish(r, rc);
    }

    long long offset = r->stream.offset;
    if (!mem_read_header(&r->stream, &r->header))
        return r->stream.error ? read_failed(r, offset) : walk_ended(r);
    mem_dialect_note(&r->evidence, r->header);
    if (const char* unread = mem_unread(r->header)) {
        // Its bytes follow a layout no rule here reads: the walk stops
        // rather than take them for entries.
        set_verdict(r, offset, "type byte 0x%02X at offset %lld: %s, which is not read",
                    static_cast<unsigned char>(r->header.mtype), offset, unread);
        return finish(r, VARONEL_END);
    }
    uint32_t len = mem_value_size(r->header);
    uint32_t got = mem_read_value(&r->stream, r->value, len);
    if (r->stream.error) return read_failed(r, offset);

    const unsigned char* head = reinterpret_cast<const unsigned char*>(&r->header);
    MEM_VALUE v = mem_value(r->header, r->value, got);
    varonel_entry& e = *entry;
    e = varonel_entry{};
    e.offset = offset;
    e.name = head;
    const void* nul = std::memchr(head, 0, NAME_BYTES);
    e.name_len =
        nul ? static_cast<size_t>(static_cast<const unsigned char*>(nul) - head) : NAME_BYTES;
    e.type = mem_type(r->header);
    e.type_byte = static_cast<unsigned char>(r->header.mtype);
    e.width = v.width;
    e.decimals = v.decimals;
    e.shown_length = v.shown_length;
    e.stored_length = v.stored_length;
    e.truncated = v.truncated;
    e.name_valid = mem_name_plausible(head);
    e.malformed = mem_malformed(head, v);
    e.kind = kind_of(v.kind);
    e.special = static_cast<varonel_special>(v.special);
    e.bytes = v.bytes;
    e.bytes_len = v.bytes_len;
    e.number = v.number;
    e.logical = v.logical;
    e.date = varonel_date{v.julian_day, v.year, v.month, v.day};
    e.millisecond = v.millisecond;
    place_in_array(r, head, v, e);

    // The name, then a character value, through the code page.
    DecodeResult name, text{0, 0, SIZE_MAX};
    if (!text_decode(&r->decoder, head, e.name_len, r->name_text, &name))
        return fail(r, VARONEL_E_NOMEM, ENOMEM, "out of memory");
    e.name_text = r->name_text;
    e.name_text_len = name.len;
    if (v.kind == MEM_CHARACTER && !(r->flags & VARONEL_RAW_VALUES)) {
        if (!text_room(r, v.bytes_len) ||
            !text_decode(&r->decoder, v.bytes, v.bytes_len, r->text, &text))
            return fail(r, VARONEL_E_NOMEM, ENOMEM, "out of memory");
        e.text = r->text;
        e.text_len = text.len;
    }
    e.replaced = static_cast<int>(name.replaced + text.replaced);

    if (r->strict && e.replaced) {
        char shown_name[4 * NAME_BYTES + 1];
        shown(e.name, e.name_len, shown_name, sizeof shown_name);
        const char* enc = r->decoder.name;
        char enc_shown[256];
        shown(reinterpret_cast<const unsigned char*>(enc), strnlen(enc, 60), enc_shown,
              sizeof enc_shown);
        bool in_name = name.replaced > 0;
        size_t at = in_name ? name.first_bad : text.first_bad;
        const unsigned char* src = in_name ? head : v.bytes;
        long long where = offset + (in_name ? 0 : MEM_HEADER_SIZE);
        if (at != SIZE_MAX)
            return fail(r, VARONEL_E_DECODE, 0,
                        "variable %s at offset %lld: byte 0x%02X of its %s (offset %lld) cannot "
                        "be decoded as %s",
                        shown_name, offset, src[at], in_name ? "name" : "value",
                        where + static_cast<long long>(at), enc_shown);
        return fail(r, VARONEL_E_DECODE, 0,
                    "variable %s at offset %lld: its %s cannot be decoded as %s", shown_name,
                    offset, in_name ? "name" : "value", enc_shown);
    }
    return VARONEL_ENTRY;
}

const char* varonel_verdict(const varonel_reader* r, long long* offset)
{
    if (!r || !r->verdict[0]) return nullptr;
    if (offset) *offset = r->verdict_offset;
    return r->verdict;
}

const char* varonel_encoding(const varonel_reader* r, const char** reason)
{
    if (reason) *reason = nullptr;
    if (!r) return nullptr;
    if (!r->decoder_open) return r->auto_encoding ? "auto" : nullptr;
    if (reason && r->auto_encoding) *reason = r->encoding_reason;
    return r->decoder.name;
}

const char* varonel_dialect(const varonel_reader* r, const char** reason)
{
    if (!r) return nullptr;
    return mem_dialect_name(mem_dialect(r->evidence, reason));
}

int varonel_errcode(const varonel_reader* r) { return r ? r->code : VARONEL_E_ARGUMENT; }

const char* varonel_errmsg(const varonel_reader* r) { return r ? r->message : "no reader"; }

int varonel_os_error(const varonel_reader* r) { return r ? r->os_error : 0; }

const char* varonel_path(const varonel_reader* r)
{
    return r && r->source == PATH ? r->path.c_str() : nullptr;
}

void varonel_close(varonel_reader* r)
{
    if (!r) return;
    if (r->file.buf) {
        ::close(r->file.fd);
        fd_reader_free(&r->file);
    }
    if (r->decoder_open) text_decoder_close(&r->decoder);
    std::free(r->ahead);
    std::free(r->value);
    std::free(r->text);
    delete r;
}

const char* varonel_version(void) { return VARONEL_VERSION_STRING; }

}  // extern "C"
