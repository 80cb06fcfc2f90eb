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

#include "entry_line.h"
#include "default_ext.h"
#include "fd_reader.h"
#include "file_open.h"
#include "mem_stream.h"
#include "mem_value.h"
#include "text_decoder.h"
#include "varonel.h"

namespace {

constexpr size_t NAME_BYTES = sizeof MEM_DEF{}.mname;
constexpr size_t MESSAGE_SIZE = 512;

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
    int opened = text_decoder_open(&r->decoder, encoding);
    r->decoder_open = true;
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
    return VARONEL_OK;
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
        fd = open_default_ext(path, MEM_DEFAULT_EXT, 0, &tried, &r->path);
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

    long long offset = r->stream.offset;
    if (!mem_read_header(&r->stream, &r->header))
        return r->stream.error ? read_failed(r, offset) : finish(r, VARONEL_END);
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
    std::free(r->value);
    std::free(r->text);
    delete r;
}

const char* varonel_version(void) { return VARONEL_VERSION_STRING; }

}  // extern "C"
