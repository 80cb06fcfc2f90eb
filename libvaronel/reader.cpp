// The C API: readers over memory or a callback (and, from path_reader.cpp,
// a path), each walking the file with the core's stream and typing every
// entry with its value model.
#include "reader.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "code_pages.h"
#include "entry_line.h"
#include "mem_code_page.h"
#include "mem_value.h"

namespace varonel {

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

const char* shown_text(const char* s, size_t n, char* out, size_t cap)
{
    // UTF-8 stays; a control byte becomes <HH>.
    size_t k = 0;
    for (size_t i = 0; i < n && k + 5 <= cap; ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x20 || c == 0x7F)
            k += static_cast<size_t>(std::snprintf(out + k, cap - k, "<%02X>", c));
        else
            out[k++] = static_cast<char>(c);
    }
    if (cap) out[k < cap ? k : cap - 1] = '\0';
    return out;
}

varonel_reader* make_reader() { return new (std::nothrow) varonel_reader; }

// Up to n of the size bytes at data from *pos into buf; the count.
size_t take_bytes(const unsigned char* data, size_t size, size_t* pos, void* buf, unsigned n)
{
    size_t left = size - *pos;
    size_t take = n < left ? n : left;
    if (take) std::memcpy(buf, data + *pos, take);
    *pos += take;
    return take;
}

namespace {

int read_memory(void* ctx, void* buf, unsigned n)
{
    varonel_reader* r = static_cast<varonel_reader*>(ctx);
    return static_cast<int>(take_bytes(r->data, r->size, &r->pos, buf, n));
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
        // The sign is tested first, since a negative count cast to size_t would be huge. On
        // failure the bytes already gathered in this call are dropped.
        if (got < 0 || static_cast<size_t>(got) > n - done) return -1;
        // The end of the input is no error: the bytes so far are returned as a short count.
        if (got == 0) break;
        done += static_cast<size_t>(got);
    }
    return static_cast<int>(done);
}

// The caller's rewind, where the options give one.
int rewind_callback(void* ctx)
{
    varonel_reader* r = static_cast<varonel_reader*>(ctx);
    return r->rewind ? r->rewind(r->ctx) : -1;
}

// The options as the caller's struct holds them: a field beyond its size is
// not read, and has its default.
struct Options {
    const char* encoding = nullptr;
    int errors = VARONEL_ERRORS_REPLACE;
    int flags = 0;
    int (*rewind)(void* ctx) = nullptr;
};

#define VARONEL_HAS(o, field)                                                                      \
    ((o)->size >= offsetof(varonel_options, field) + sizeof(varonel_options{}.field))

bool read_options(const varonel_options* o, Options* out)
{
    if (!o) return true;
    if (o->size < sizeof o->size) return false;
    if (VARONEL_HAS(o, encoding)) out->encoding = o->encoding;
    if (VARONEL_HAS(o, errors)) out->errors = o->errors;
    if (VARONEL_HAS(o, flags)) out->flags = o->flags;
    if (VARONEL_HAS(o, rewind)) out->rewind = o->rewind;
    return true;
}

#undef VARONEL_HAS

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
    case MEM_CURRENCY:
        return VARONEL_CURRENCY;
    case MEM_NULL:
        return VARONEL_NULL;
    case MEM_LONG_TEXT:
        return VARONEL_LONG_TEXT;
    default:
        return VARONEL_OTHER;
    }
}

// The core's reasons are the header's, in the same order.
static_assert(int(VARONEL_MALFORMED_TRUNCATED) == int(MEM_BAD_TRUNCATED) &&
              int(VARONEL_MALFORMED_NAME) == int(MEM_BAD_NAME) &&
              int(VARONEL_MALFORMED_TYPE) == int(MEM_BAD_TYPE) &&
              int(VARONEL_MALFORMED_EMPTY_ARRAY) == int(MEM_BAD_EMPTY_ARRAY));

// The one place the value model becomes an entry (text aside: that is the
// decoder's).
void fill_entry(varonel_entry& e, const MEM_DEF& header, const unsigned char* long_name,
                size_t long_name_len, const MEM_VALUE& v, int64_t offset, bool given_name = false)
{
    const unsigned char* head = reinterpret_cast<const unsigned char*>(&header);
    // Cleared by the C library's memset: the inline "rep stos" that the
    // value-initialization becomes costs a tenth of the entry's making.
    static void* (*const volatile clear)(void*, int, size_t) = std::memset;
    clear(&e, 0, sizeof e);
    e.offset = offset;
    e.long_name = mem_long_name(header) && long_name;
    if (e.long_name || given_name) {
        e.name = long_name;
        e.name_len = long_name_len;
    } else {
        e.name = head;
        const void* nul = std::memchr(head, 0, MEM_NAME_FIELD);
        e.name_len = nul ? static_cast<size_t>(static_cast<const unsigned char*>(nul) - head)
                         : MEM_NAME_FIELD;
    }
    e.type = mem_type(header);
    e.type_byte = static_cast<unsigned char>(header.mtype);
    e.width = v.width;
    e.decimals = v.decimals;
    e.shown_length = v.shown_length;
    e.stored_length = v.stored_length;
    e.truncated = v.truncated;
    MEM_MALFORMED why;
    if (given_name) {
        // Visual dBase: a name of up to 255 bytes; its 0xC6 entries' two
        // bytes are stepped over as the one file shows them.
        e.name_valid = e.name_len <= MEM_NAME_MAX ? mem_name_plausible(head)
                                                  : mem_long_name_plausible(e.name, e.name_len);
        why = !e.name_valid ? MEM_BAD_NAME
              : static_cast<unsigned char>(header.mtype) == 0xC6 && v.bytes_len == 0 && !v.truncated
                  ? MEM_WELL_FORMED
                  : mem_malformed_value(v);
    } else {
        e.name_valid =
            e.long_name ? mem_long_name_plausible(e.name, e.name_len) : mem_name_plausible(head);
        why = mem_malformed_named(header, e.name, e.name_len, v);
    }
    e.malformed = mem_malformed_text(why);
    e.malformed_code = static_cast<varonel_malformed>(why);
    e.kind = kind_of(v.kind);
    e.special = static_cast<varonel_special>(v.special);
    e.bytes = v.bytes;
    e.bytes_len = v.bytes_len;
    e.number = v.number;
    e.logical = v.logical;
    e.date = varonel_date{v.julian_day, v.year, v.month, v.day};
    e.millisecond = v.millisecond;
    e.currency = v.currency;
    e.null_type = v.null_type;
    e.code_page_mark = mem_code_page_mark(header);
    e.day_number = v.day_number;
    e.has_day_number = v.has_day;
    if (v.kind == MEM_TIMESTAMP && v.special == MEM_SPECIAL_NONE) {
        e.hour = v.millisecond / 3600000;
        e.minute = v.millisecond / 60000 % 60;
        e.second = v.millisecond / 1000 % 60;
        e.fraction_ms = v.millisecond % 1000;
    }
}

// The value text's buffer, grown to hold the text of n bytes.
bool text_room(varonel_reader* r, size_t n)
{
    size_t need = text_capacity(&r->decoder, n);
    if (need <= r->text_cap) return true;
    // Grown in large steps, so that a walk allocates a few times at most.
    size_t cap = need < 4096 ? 4096 : need;
    if (cap < 2 * r->text_cap) cap = 2 * r->text_cap;
    if (cap > text_capacity(&r->decoder, MEM_LONG_TEXT_MAX)) cap = need;
    char* t = static_cast<char*>(std::realloc(r->text, cap));
    if (!t) return false;
    r->text = t;
    r->text_cap = cap;
    return true;
}

void set_verdict(varonel_reader* r, int64_t offset, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// A verdict of the walk's own, unless one was given before.
void set_verdict(varonel_reader* r, int64_t offset, const char* format, ...)
{
    if (r->verdict) return;
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(r->verdict_text, sizeof r->verdict_text, format, ap);
    va_end(ap);
    r->verdict = r->verdict_text;
    r->verdict_offset = offset;
}

// An array whose elements are not all there: what ended it.
void array_cut(varonel_reader* r, const char* by)
{
    char name[4 * MEM_ARRAY_NAME_HELD + 1];
    const MEM_ARRAY_WALK& a = r->array;
    set_verdict(r, a.offset, "array %s at offset %lld cut short by %s: %u of its %u elements",
                shown(a.name, a.name_len, name, sizeof name), static_cast<long long>(a.offset), by,
                a.seen, a.count);
}

// The array fields of an entry: its shape, or its place in the array before
// it; a foreign entry where an element was due cuts that array.
void place_in_array(varonel_reader* r, const MEM_VALUE& v, varonel_entry& e)
{
    uint32_t row = 0, column = 0;
    MEM_ARRAY_STEP step = mem_array_step_named(&r->array, e.name, e.name_len, v, &row, &column);
    if (step == MEM_ARRAY_ELEMENT) {
        e.element = 1;
        e.index_row = row;
        e.index_column = column;
        e.array_offset = r->array.offset;
    } else if (step == MEM_ARRAY_CUT) {
        char by[64];
        std::snprintf(by, sizeof by, "the entry at offset %lld", static_cast<long long>(e.offset));
        array_cut(r, by);
    }
    if (v.kind == MEM_ARRAY) {
        e.array_rows = v.rows;
        e.array_columns = v.columns;
        mem_array_begin_named(&r->array, e.name, e.name_len, v, e.offset);
    }
}

// A file shorter than one entry: the end mark alone is what a program
// writes when it saves no variables, an empty .MEM file; anything else
// this short (nothing at all included) is not a .MEM file.
void tiny_file(varonel_reader* r, long long size)
{
    const unsigned char* head = reinterpret_cast<const unsigned char*>(&r->header);
    if (size == 1 && head[0] == MEM_EOF_BYTE) return;
    if (size == 0) return set_verdict(r, 0, "the file is empty");
    set_verdict(r, 0, "it holds %lld byte%s, fewer than the 32 of an entry", size,
                size == 1 ? "" : "s");
}

size_t take_vdb(void* ctx, unsigned char* buf, size_t n)
{
    varonel_reader* r = static_cast<varonel_reader*>(ctx);
    size_t got = 0;
    for (; got < n && r->vdb_pending_pos < r->vdb_pending_len; ++got)
        buf[got] = r->vdb_pending[r->vdb_pending_pos++];
    return got + mem_read_value(&r->stream, buf + got, static_cast<uint32_t>(n - got));
}

// The end of a walk, said again by every later call.
int finish(varonel_reader* r, int code)
{
    r->done = true;
    r->finished = code;
    return code;
}

int read_failed(varonel_reader* r, int64_t offset)
{
    int err = r->input.error ? *r->input.error : 0;
    if (err)
        fail(r, VARONEL_E_READ, err, "read error at offset %lld: %s",
             static_cast<long long>(offset), std::strerror(err));
    else
        fail(r, VARONEL_E_READ, 0, "read error at offset %lld", static_cast<long long>(offset));
    return finish(r, VARONEL_E_READ);
}

// Strict decoding: where the first byte that did not decode is.
int undecoded(varonel_reader* r, const varonel_entry& e, const DecodeResult& name,
              const DecodeResult& text)
{
    char shown_name[4 * MEM_ARRAY_NAME_HELD + 1];
    shown(e.name, e.name_len, shown_name, sizeof shown_name);
    const char* enc = r->decoder.name;
    char enc_shown[256];
    shown(reinterpret_cast<const unsigned char*>(enc), strnlen(enc, 60), enc_shown,
          sizeof enc_shown);
    bool in_name = name.replaced > 0;
    size_t at = in_name ? name.first_bad : text.first_bad;
    const unsigned char* src = in_name ? e.name : e.bytes;
    long long offset = e.offset;
    long long name_at = offset + (e.long_name ? MEM_HEADER_SIZE + MEM_LONG_NAME_PREFIX : 0);
    long long where =
        in_name ? name_at
                : offset + MEM_HEADER_SIZE + (e.long_name ? MEM_LONG_NAME_PREFIX + e.name_len : 0);
    if (at != SIZE_MAX)
        return fail(r, VARONEL_W_DECODE, 0,
                    "variable %s at offset %lld: byte 0x%02X of its %s (offset %lld) cannot "
                    "be decoded as %s",
                    shown_name, offset, src[at], in_name ? "name" : "value",
                    where + static_cast<long long>(at), enc_shown);
    return fail(r, VARONEL_W_DECODE, 0,
                "variable %s at offset %lld: its %s cannot be decoded as %s", shown_name, offset,
                in_name ? "name" : "value", enc_shown);
}

// The name, then a character value, through the code page; the entry handed
// out, or the failure's code.
int decode_and_hand_out(varonel_reader* r, const MEM_VALUE& v, const varonel_entry** entry);

// The next entry of a Visual dBase file.
int next_vdb(varonel_reader* r, const varonel_entry** entry)
{
    int64_t offset = r->vdb_offset;
    MEM_VDB_STEP step = mem_vdb_next(take_vdb, r, &r->vdb);
    if (r->stream.error) return read_failed(r, offset);
    if (step == MEM_VDB_END) return finish(r, VARONEL_END);
    if (step == MEM_VDB_UNREAD) {
        int64_t at = offset + r->vdb.unread;
        set_verdict(r, at, "type byte 0x%02X at offset %lld: a Visual dBase type that is not read",
                    static_cast<unsigned char>(r->vdb.mem.mtype), static_cast<long long>(at));
        return finish(r, VARONEL_END);
    }
    ++r->evidence.entries;
    r->vdb_offset += r->vdb.size;
    r->header = r->vdb.mem;
    MEM_VALUE v = mem_value(r->header, r->vdb.value, r->vdb.got);
    varonel_entry& e = r->entry;
    fill_entry(e, r->header, r->vdb.name, r->vdb.name_len, v, offset, true);
    // The bytes the value takes in this layout (a date's ten), not the model's.
    e.stored_length = r->vdb.stored;
    if (e.malformed && !r->verdict) {
        r->verdict = e.malformed;
        r->verdict_offset = offset;
    }
    return decode_and_hand_out(r, v, entry);
}

}  // namespace

int start(varonel_reader* r, const varonel_options* options)
{
    Options o;
    if (!read_options(options, &o))
        return fail(r, VARONEL_E_ARGUMENT, 0,
                    "options without their size (set them up with varonel_options_init)");
    if (o.errors != VARONEL_ERRORS_REPLACE && o.errors != VARONEL_ERRORS_STRICT)
        return fail(r, VARONEL_E_ARGUMENT, 0, "unknown errors mode %d", o.errors);
    if (o.flags & ~(VARONEL_DEFAULT_EXT | VARONEL_RAW_VALUES))
        return fail(r, VARONEL_E_ARGUMENT, 0, "unknown flags 0x%x", static_cast<unsigned>(o.flags));
    r->flags = o.flags;
    r->strict = o.errors == VARONEL_ERRORS_STRICT;
    r->rewind = o.rewind;
    const char* encoding = o.encoding ? o.encoding : VARONEL_DEFAULT_ENCODING;
    r->auto_encoding = std::strcmp(encoding, "auto") == 0;
    r->mark_encoding = !o.encoding;
    bool later = r->auto_encoding || r->mark_encoding;
    int known = later ? 1 : text_decoder_open(&r->decoder, encoding);
    r->decoder_open = !later;
    if (known < 0) return fail(r, VARONEL_E_NOMEM, ENOMEM, "out of memory");
    if (!known) {
        char name[256];
        return fail(r, VARONEL_E_ENCODING, 0, "unknown encoding %s",
                    shown(reinterpret_cast<const unsigned char*>(encoding), strnlen(encoding, 60),
                          name, sizeof name));
    }
    r->value = static_cast<unsigned char*>(std::malloc(MEM_VALUE_MAX));
    if (!r->value) return fail(r, VARONEL_E_NOMEM, ENOMEM, "out of memory");
    r->value_cap = MEM_VALUE_MAX;
    if (r->input.read) r->stream = mem_stream_begin(r->input.read, r->input.ctx);
    return VARONEL_OK;
}

int opened(int rc, varonel_reader** reader)
{
    if (rc != VARONEL_OK && reader && *reader) {
        if (rc == VARONEL_E_NOMEM) {
            varonel_close(*reader);
            *reader = nullptr;
        } else {
            (*reader)->done = true;
            (*reader)->finished = rc;
        }
    }
    return rc;
}

}  // namespace varonel

namespace varonel {
namespace {

int decode_and_hand_out(varonel_reader* r, const MEM_VALUE& v, const varonel_entry** entry)
{
    varonel_entry& e = r->entry;
    DecodeResult name, text{0, 0, SIZE_MAX};
    char* name_out = r->name_text;
    // name_text holds a name of the 11-byte field; a longer one (a long
    // name, or a Visual dBase name of up to 255 bytes) is decoded into the
    // buffer that grows for it.
    if (e.long_name || e.name_len > MEM_NAME_FIELD) {
        size_t need = text_capacity(&r->decoder, e.name_len);
        if (need > r->long_name_text_cap) {
            char* t = static_cast<char*>(std::realloc(r->long_name_text, need));
            if (!t) return fail(r, VARONEL_E_NOMEM, ENOMEM, "out of memory");
            r->long_name_text = t;
            r->long_name_text_cap = need;
        }
        name_out = r->long_name_text;
    }
    if (!text_decode(&r->decoder, e.name, e.name_len, name_out, &name))
        return fail(r, VARONEL_E_NOMEM, ENOMEM, "out of memory");
    e.name_text = name_out;
    e.name_text_len = name.len;
    if ((v.kind == MEM_CHARACTER || v.kind == MEM_LONG_TEXT) && !(r->flags & VARONEL_RAW_VALUES)) {
        if (!text_room(r, v.bytes_len) ||
            !text_decode(&r->decoder, v.bytes, v.bytes_len, r->text, &text))
            return fail(r, VARONEL_E_NOMEM, ENOMEM, "out of memory");
        e.text = r->text;
        e.text_len = text.len;
    }
    e.replaced = static_cast<int>(name.replaced + text.replaced);
    *entry = &e;
    if (r->strict && e.replaced) return undecoded(r, e, name, text);
    return VARONEL_ENTRY;
}

}  // namespace
}  // namespace varonel

using namespace varonel;

extern "C" {

void varonel_options_init(varonel_options* options)
{
    if (options) *options = varonel_options VARONEL_OPTIONS_INIT;
}

int varonel_open_memory(const void* data, size_t size, const varonel_options* options,
                        varonel_reader** reader)
{
    if (!reader) return VARONEL_E_ARGUMENT;
    varonel_reader* r = *reader = make_reader();
    if (!r) return VARONEL_E_NOMEM;
    if (!data && size) return opened(fail(r, VARONEL_E_ARGUMENT, 0, "no data"), reader);
    r->data = static_cast<const unsigned char*>(data);
    r->size = data ? size : 0;
    r->input = Input{read_memory, r, nullptr, nullptr};
    return opened(start(r, options), reader);
}

int varonel_open_callback(varonel_read_fn read, void* ctx, const varonel_options* options,
                          varonel_reader** reader)
{
    if (!reader) return VARONEL_E_ARGUMENT;
    varonel_reader* r = *reader = make_reader();
    if (!r) return VARONEL_E_NOMEM;
    if (!read) return opened(fail(r, VARONEL_E_ARGUMENT, 0, "no read function"), reader);
    r->read = read;
    r->ctx = ctx;
    r->input = Input{read_callback, r, nullptr, nullptr, rewind_callback};
    return opened(start(r, options), reader);
}

int varonel_next(varonel_reader* r, const varonel_entry** entry)
{
    if (entry) *entry = nullptr;
    if (!r || !entry) return VARONEL_E_ARGUMENT;
    if (r->done) return r->finished;
    r->code = VARONEL_OK;
    r->os_error = 0;
    r->message[0] = '\0';
    if (!r->decoder_open && r->auto_encoding) {
        int rc = open_auto_encoding(r);
        if (rc != VARONEL_OK) return finish(r, rc);
    }

    if (r->visual_dbase) return next_vdb(r, entry);
    int64_t offset = r->stream.offset;
    bool have = mem_read_header(&r->stream, &r->header);
    if (have && offset == 0 &&
        mem_vdb_file(reinterpret_cast<const unsigned char*>(&r->header), MEM_HEADER_SIZE)) {
        r->visual_dbase = true;
        r->evidence.visual_dbase = 1;
        std::memcpy(r->vdb_pending,
                    reinterpret_cast<const unsigned char*>(&r->header) + MEM_VDB_HEADER_SIZE,
                    MEM_HEADER_SIZE - MEM_VDB_HEADER_SIZE);
        r->vdb_pending_len = MEM_HEADER_SIZE - MEM_VDB_HEADER_SIZE;
        r->vdb_offset = MEM_VDB_HEADER_SIZE;
        if (!r->decoder_open) {
            int rc = open_marked_encoding(r, nullptr);
            if (rc != VARONEL_OK) return finish(r, rc);
        }
        return next_vdb(r, entry);
    }
    if (!r->decoder_open) {
        int rc = open_marked_encoding(r, have ? &r->header : nullptr);
        if (rc != VARONEL_OK) return finish(r, rc);
    }
    if (!have) {
        if (r->stream.error) return read_failed(r, offset);
        if (mem_array_waiting(&r->array)) array_cut(r, "the end of the file");
        if (offset == 0) tiny_file(r, r->stream.offset);
        return finish(r, VARONEL_END);
    }
    mem_dialect_note(&r->evidence, r->header);
    if (const char* unread = mem_unread(r->header)) {
        // Its bytes follow a layout no rule here reads: the walk stops
        // rather than take them for entries.
        set_verdict(r, offset, "type byte 0x%02X at offset %lld: %s, which is not read",
                    static_cast<unsigned char>(r->header.mtype), static_cast<long long>(offset),
                    unread);
        return finish(r, VARONEL_END);
    }
    uint32_t long_len = 0;
    if (mem_long_name(r->header)) {
        if (!r->long_name)
            r->long_name = static_cast<unsigned char*>(std::malloc(MEM_LONG_NAME_MAX));
        if (!r->long_name) return finish(r, fail(r, VARONEL_E_NOMEM, ENOMEM, "out of memory"));
        long_len = mem_read_long_name(&r->stream, r->long_name);
        if (r->stream.error) return read_failed(r, offset);
    }
    uint32_t len = mem_value_size(r->header);
    if (len > r->value_cap) {
        // A long string: the buffer grows to it (MEM_LONG_TEXT_MAX at most).
        unsigned char* grown = static_cast<unsigned char*>(std::realloc(r->value, len));
        if (!grown) return finish(r, fail(r, VARONEL_E_NOMEM, ENOMEM, "out of memory"));
        r->value = grown;
        r->value_cap = len;
    }
    uint32_t got = mem_read_value(&r->stream, r->value, len);
    if (r->stream.error) return read_failed(r, offset);

    MEM_VALUE v = mem_value(r->header, r->value, got);
    varonel_entry& e = r->entry;
    fill_entry(e, r->header, r->long_name, long_len, v, offset);
    // An array this entry cuts short began before it: its verdict comes first.
    place_in_array(r, v, e);
    if (e.malformed && !r->verdict) {
        r->verdict = e.malformed;
        r->verdict_offset = offset;
    }

    return decode_and_hand_out(r, v, entry);
}

const char* varonel_verdict(const varonel_reader* r, int64_t* offset)
{
    if (!r || !r->verdict) return nullptr;
    if (offset) *offset = r->verdict_offset;
    return r->verdict;
}

const char* varonel_encoding(const varonel_reader* r, const char** reason)
{
    if (reason) *reason = nullptr;
    if (!r) return nullptr;
    if (!r->decoder_open) return r->auto_encoding ? "auto" : r->mark_encoding ? "cp437" : nullptr;
    if (reason && (r->auto_encoding || r->mark_encoding) && r->encoding_reason[0])
        *reason = r->encoding_reason;
    return r->decoder.name;
}

const char* varonel_dialect(const varonel_reader* r, const char** reason)
{
    if (!r) return nullptr;
    MEM_DIALECT d = mem_dialect(r->evidence, reason);
    // Bytes that are not a .MEM file from their first entry on (a text, an
    // executable) are no program's layout, whatever their type bytes.
    if (r->evidence.entries && r->verdict && r->verdict_offset == 0 &&
        d != MEM_DIALECT_VISUAL_DBASE) {
        if (reason) *reason = "the first entry is not one a program saves";
        return mem_dialect_name(MEM_DIALECT_UNKNOWN);
    }
    return mem_dialect_name(d);
}

int varonel_errcode(const varonel_reader* r) { return r ? r->code : VARONEL_E_ARGUMENT; }

const char* varonel_errmsg(const varonel_reader* r) { return r ? r->message : "no reader"; }

int varonel_os_error(const varonel_reader* r) { return r ? r->os_error : 0; }

const char* varonel_path(const varonel_reader* r) { return r ? r->path : nullptr; }

void varonel_close(varonel_reader* r)
{
    if (!r) return;
    if (r->input.close) r->input.close(r->input.ctx);
    if (r->decoder_open) text_decoder_close(&r->decoder);
    std::free(r->ahead);
    std::free(r->path);
    std::free(r->value);
    std::free(r->long_name);
    std::free(r->long_name_text);
    std::free(r->text);
    delete r;
}

int varonel_encoding_known(const char* name)
{
    if (!name) return 0;
    if (std::strcmp(name, "auto") == 0) return 1;
    TextDecoder d;
    int known = text_decoder_open(&d, name);
    text_decoder_close(&d);
    return known > 0;
}

const char* varonel_builtin_encoding(size_t index)
{
    if (index < CODE_PAGE_COUNT) return CODE_PAGES[index].name;
    return index == CODE_PAGE_COUNT ? "utf-8" : nullptr;
}

}  // extern "C"
