// Which code page a reader decodes with when none is named: the first
// entry's code-page mark, else for "auto" a guess over the text of the
// character values (all of an input read twice, a stream's first 64 KiB
// of text), else the default.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "encoding_guess.h"
#include "mem_code_page.h"
#include "mem_value.h"
#include "reader.h"

namespace varonel {
namespace {

// The bytes read ahead, then the input from where the look-ahead stopped.
int read_ahead(void* ctx, void* buf, unsigned n)
{
    varonel_reader* r = static_cast<varonel_reader*>(ctx);
    size_t take = take_bytes(r->ahead, r->ahead_len, &r->ahead_pos, buf, n);
    if (take == n) return static_cast<int>(take);
    if (r->ahead_failed) return -1;
    int more = r->input.read(r->input.ctx, static_cast<unsigned char*>(buf) + take,
                             n - static_cast<unsigned>(take));
    return more < 0 ? -1 : static_cast<int>(take) + more;
}

// What a stream's guess looks at: its first 64 KiB of text, each value
// whole, within the first 8 MiB of the stream (all of which is kept until
// the walk has taken it).
constexpr size_t GUESS_TEXT = 64 * 1024;
constexpr size_t AHEAD_MAX = 8 * 1024 * 1024;

// One entry's value for the guess; the count of its text bytes. A value cut
// short (got < len) is cut where the guess stopped looking, not in the file
// as written, so a sequence it cuts is not held against UTF-8.
size_t guess_value(EncodingGuess* g, const MEM_DEF& mem, const unsigned char* value, size_t got,
                   size_t len)
{
    MEM_VALUE v = mem_value(mem, value, got);
    if (v.kind != MEM_CHARACTER && v.kind != MEM_LONG_TEXT) return 0;
    guess_feed(g, v.bytes, v.bytes_len, got < len);
    return v.bytes_len;
}

// The character values' text of a whole buffer, in the walk's own steps.
void guess_from(EncodingGuess* g, const unsigned char* data, size_t size)
{
    for (size_t pos = 0; size - pos >= MEM_HEADER_SIZE;) {
        MEM_DEF mem = mem_header(data + pos);
        if (mem_unread(mem)) break;
        size_t value = pos + MEM_HEADER_SIZE, len = mem_value_size(mem);
        if (mem_long_name(mem)) {
            if (size - value < MEM_LONG_NAME_PREFIX) break;
            value += MEM_LONG_NAME_PREFIX + (data[value] | size_t{data[value + 1]} << 8);
            if (value > size) break;
        }
        size_t got = len < size - value ? len : size - value;
        guess_value(g, mem, data + value, got, len);
        pos = value + len;
        if (pos > size) break;
    }
}

// The value buffer grown to len bytes (a long string). False without memory.
bool value_room(varonel_reader* r, uint32_t len)
{
    if (len <= r->value_cap) return true;
    unsigned char* grown = static_cast<unsigned char*>(std::realloc(r->value, len));
    if (!grown) return false;
    r->value = grown;
    r->value_cap = len;
    return true;
}

// An input that can be read twice: every character value's text in a walk
// of its own, then the input set back to its start. *first gets the first
// header's bytes (*first_len of them), for its code-page mark.
int guess_twice(varonel_reader* r, EncodingGuess* g, unsigned char* first, size_t* first_len)
{
    *first_len = 0;
    for (;;) {
        unsigned char head[MEM_HEADER_SIZE];
        int n = r->input.read(r->input.ctx, head, MEM_HEADER_SIZE);
        if (n > 0 && !*first_len) std::memcpy(first, head, *first_len = size_t(n));
        if (n < int(MEM_HEADER_SIZE)) break;
        MEM_DEF mem = mem_header(head);
        if (mem_unread(mem)) break;
        if (mem_long_name(mem)) {
            unsigned char prefix[MEM_LONG_NAME_PREFIX];
            if (r->input.read(r->input.ctx, prefix, MEM_LONG_NAME_PREFIX) < int(sizeof prefix))
                break;
            unsigned name = prefix[0] | unsigned{prefix[1]} << 8;
            if (name && r->input.read(r->input.ctx, r->value, name) < int(name)) break;
        }
        uint32_t len = mem_value_size(mem);
        if (!value_room(r, len)) return fail(r, VARONEL_E_NOMEM, ENOMEM, "out of memory");
        int got = r->input.read(r->input.ctx, r->value, len);
        if (got < 0) break;  // the walk meets the failure again and says it
        guess_value(g, mem, r->value, static_cast<size_t>(got), len);
        if (static_cast<uint32_t>(got) < len) break;
    }
    if (r->input.rewind(r->input.ctx) != 0)
        return fail(r, VARONEL_E_READ, 0,
                    "read error: the file cannot be read again from its start");
    return VARONEL_OK;
}

// Reads the stream ahead until it holds upto bytes (at most AHEAD_MAX), or
// its end. False without memory.
bool ahead_fill(varonel_reader* r, size_t upto)
{
    if (upto > AHEAD_MAX) upto = AHEAD_MAX;
    while (r->ahead_len < upto && !r->ahead_end) {
        if (r->ahead_cap < upto) {
            size_t cap = r->ahead_cap ? 2 * r->ahead_cap : 64 * 1024;
            while (cap < upto) cap *= 2;
            if (cap > AHEAD_MAX) cap = AHEAD_MAX;
            unsigned char* grown = static_cast<unsigned char*>(std::realloc(r->ahead, cap));
            if (!grown) return false;
            r->ahead = grown;
            r->ahead_cap = cap;
        }
        // Whole chunks: fewer bytes than asked only at the end.
        size_t want = r->ahead_cap - r->ahead_len;
        int got = r->input.read(r->input.ctx, r->ahead + r->ahead_len, static_cast<unsigned>(want));
        if (got < 0) r->ahead_failed = true;
        if (got > 0) r->ahead_len += static_cast<size_t>(got);
        if (got < 0 || static_cast<size_t>(got) < want) r->ahead_end = true;
    }
    return true;
}

// A stream: its first GUESS_TEXT bytes of text read ahead, each value whole.
// Returns VARONEL_OK, with *early set when the stream went on past what was
// looked at.
int guess_ahead(varonel_reader* r, EncodingGuess* g, size_t* text, size_t* looked, bool* early)
{
    size_t& pos = *looked;
    pos = 0;
    *text = 0;
    *early = false;
    for (;;) {
        if (!ahead_fill(r, pos + MEM_HEADER_SIZE)) break;
        if (r->ahead_len - pos < MEM_HEADER_SIZE) {
            *early = !r->ahead_end;
            return VARONEL_OK;
        }
        MEM_DEF mem = mem_header(r->ahead + pos);
        if (mem_unread(mem)) return VARONEL_OK;
        size_t value = pos + MEM_HEADER_SIZE, len = mem_value_size(mem);
        if (mem_long_name(mem)) {
            if (!ahead_fill(r, value + MEM_LONG_NAME_PREFIX)) break;
            if (r->ahead_len - value < MEM_LONG_NAME_PREFIX) return VARONEL_OK;
            value += MEM_LONG_NAME_PREFIX + (r->ahead[value] | size_t{r->ahead[value + 1]} << 8);
        }
        if (!ahead_fill(r, value + len)) break;
        if (value > r->ahead_len) {
            *early = !r->ahead_end;
            return VARONEL_OK;
        }
        size_t got = len < r->ahead_len - value ? len : r->ahead_len - value;
        *text += guess_value(g, mem, r->ahead + value, got, len);
        pos = value + len;
        if (got < len) {
            *early = !r->ahead_end;
            return VARONEL_OK;
        }
        if (*text >= GUESS_TEXT) {
            *early = r->ahead_len > pos || !r->ahead_end;
            return VARONEL_OK;
        }
    }
    return fail(r, VARONEL_E_NOMEM, ENOMEM, "out of memory");
}

// The encoding a code-page mark names, when its page is at hand; the reason
// says which, or why the mark was not taken. NULL with no mark.
const char* marked_encoding(unsigned char mark, char* reason, size_t reason_size)
{
    if (!mark) return nullptr;
    const MEM_CODE_PAGE* page = mem_code_page(mark);
    if (!page) {
        std::snprintf(reason, reason_size,
                      "cp437: the file's code-page mark 0x%02X names no code page known here",
                      mark);
        return nullptr;
    }
    TextDecoder d;
    int known = text_decoder_open(&d, page->encoding);
    text_decoder_close(&d);
    if (known <= 0) {
        std::snprintf(reason, reason_size,
                      "cp437: the file's code-page mark 0x%02X: %s, a code page not at hand here",
                      mark, page->description);
        return nullptr;
    }
    std::snprintf(reason, reason_size, "%s: the file's code-page mark 0x%02X: %s", page->encoding,
                  mark, page->description);
    return page->encoding;
}

// The first code-page mark among the first bytes, as the walk would meet it.
unsigned char first_mark(const unsigned char* data, size_t size)
{
    if (size < MEM_HEADER_SIZE) return 0;
    MEM_DEF mem = mem_header(data);
    return static_cast<unsigned char>(mem.mtype) & 0x80 ? 0 : mem_code_page_mark(mem);
}

}  // namespace

// No encoding named: the decoder opens at the first entry, in the page of
// its mark, else in cp437.
int open_marked_encoding(varonel_reader* r, const MEM_DEF* first)
{
    unsigned char mark = first && !(static_cast<unsigned char>(first->mtype) & 0x80)
                             ? mem_code_page_mark(*first)
                             : 0;
    const char* name = marked_encoding(mark, r->encoding_reason, sizeof r->encoding_reason);
    int opened = text_decoder_open(&r->decoder, name ? name : "cp437");
    r->decoder_open = true;
    return opened > 0 ? VARONEL_OK : fail(r, VARONEL_E_NOMEM, ENOMEM, "out of memory");
}

// Decides the encoding "auto" stands for and opens its decoder. Memory, and
// an input that can be read twice, are looked at whole; a stream is read
// ahead into a buffer of the reader's own. A code-page mark says what the
// file holds; the guess is for files without one.
int open_auto_encoding(varonel_reader* r)
{
    EncodingGuess g{};
    size_t text = 0, looked = 0;
    bool early = false;
    unsigned char first[MEM_HEADER_SIZE];
    size_t first_len = 0;
    const unsigned char* head = first;
    if (r->data) {
        guess_from(&g, r->data, r->size);
        head = r->data;
        first_len = r->size;
    } else if (r->input.rewind && r->input.rewind(r->input.ctx) == 0) {
        if (int rc = guess_twice(r, &g, first, &first_len)) return rc;
    } else {
        if (int rc = guess_ahead(r, &g, &text, &looked, &early)) return rc;
        r->stream.read = read_ahead;
        r->stream.ctx = r;
        head = r->ahead;
        first_len = r->ahead_len;
    }
    const char* name =
        marked_encoding(first_mark(head, first_len), r->encoding_reason, sizeof r->encoding_reason);
    if (!name) {
        name = guess_pick(g, r->encoding_reason, sizeof r->encoding_reason);
        if (early) {
            size_t used = std::strlen(r->encoding_reason);
            std::snprintf(r->encoding_reason + used, sizeof r->encoding_reason - used,
                          " (a stream, read once: only its first %zu text bytes, in its first "
                          "%zu bytes, were looked at)",
                          text, looked < r->ahead_len ? looked : r->ahead_len);
        }
    }
    int opened = text_decoder_open(&r->decoder, name);
    r->decoder_open = true;
    return opened > 0 ? VARONEL_OK : fail(r, VARONEL_E_NOMEM, ENOMEM, "out of memory");
}

}  // namespace varonel
