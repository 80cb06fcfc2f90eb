// Any bytes through the C library, as memory and through a callback whose
// reads come short and may fail, in a built-in code page, UTF-8, strict mode
// and raw values. The sanitizers catch a read past the data; the checks
// catch text that is not valid UTF-8 or not as long as it says, pointers
// outside the entry's bounds, a walk that does not move forward, and a
// callback reader that gives other entries than memory does, and array
// elements out of their array's shape and order.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "varonel.h"

namespace {

void check(bool ok)
{
    if (!ok) std::abort();
}

bool valid_utf8(const char* s, size_t n)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(s);
    for (size_t i = 0; i < n;) {
        unsigned char c = p[i];
        size_t len = c < 0x80                 ? 1
                     : c >= 0xC2 && c <= 0xDF ? 2
                     : c >= 0xE0 && c <= 0xEF ? 3
                     : c >= 0xF0 && c <= 0xF4 ? 4
                                              : 0;
        if (!len || i + len > n) return false;
        unsigned char lo = c == 0xE0 ? 0xA0 : c == 0xF0 ? 0x90 : 0x80;
        unsigned char hi = c == 0xED ? 0x9F : c == 0xF4 ? 0x8F : 0xBF;
        for (size_t k = 1; k < len; ++k) {
            unsigned char b = p[i + k];
            if (k == 1 ? (b < lo || b > hi) : (b < 0x80 || b > 0xBF)) return false;
        }
        i += len;
    }
    return true;
}

// One entry as seen, to compare the two inputs.
std::string summary(const varonel_entry& e)
{
    std::string s(reinterpret_cast<const char*>(e.name), e.name_len);
    s += std::to_string(e.offset) + ":" + std::to_string(e.kind) + ":" + std::to_string(e.special) +
         ":" + std::to_string(e.bytes_len) + ":" + std::to_string(e.element) + ":" +
         std::to_string(e.index_row) + "," + std::to_string(e.index_column) + ":";
    s.append(reinterpret_cast<const char*>(e.bytes), e.bytes_len);
    if (e.text) s.append(e.text, e.text_len);
    return s;
}

std::vector<std::string> walk(varonel_reader* r, size_t size)
{
    std::vector<std::string> seen;
    const varonel_entry* entry;
    int64_t last = -1;
    // The array whose elements may come next, and the index due.
    int64_t array_at = -1;
    uint32_t rows = 0, columns = 0, next = 0;
    int rc;
    while ((rc = varonel_next(r, &entry)) > 0) {
        check(entry != nullptr);
        const varonel_entry& e = *entry;
        // Visual dBase's entries are shorter than a header, and their names
        // and long names may hold NUL bytes, which the text keeps.
        bool visual_dbase = std::strcmp(varonel_dialect(r, nullptr), "visual-dbase") == 0;
        bool counted_name = e.long_name || visual_dbase;
        check(e.offset > last && static_cast<uint64_t>(e.offset) + (visual_dbase ? 1 : 32) <= size);
        check((e.malformed == nullptr) == (e.malformed_code == VARONEL_WELL_FORMED));
        int64_t at = -1;
        const char* why = varonel_verdict(r, &at);
        // The verdict so far is the first malformed entry's.
        check(!e.malformed || (why && at <= e.offset));
        last = e.offset;
        check(e.name_len <= (e.long_name ? 65535u : visual_dbase ? 255u : 11u));
        check(e.bytes_len <= e.stored_length && e.stored_length <= 16u * 1024 * 1024);
        check(counted_name ? std::strlen(e.name_text) <= e.name_text_len
                           : std::strlen(e.name_text) == e.name_text_len);
        check(valid_utf8(e.name_text, e.name_text_len));
        if (e.text) {
            check(e.text[e.text_len] == '\0' && valid_utf8(e.text, e.text_len));
            check(e.kind == VARONEL_CHARACTER || e.kind == VARONEL_LONG_TEXT);
            // A colour setting's pairs are colours, its count the same with
            // room or without; a screen is one of the three shapes.
            varonel_colour pairs[4];
            size_t n = 0, asked = 0;
            if (varonel_colours(e.text, e.text_len, pairs, 4, &n) == 1) {
                check(varonel_colours(e.text, e.text_len, nullptr, 0, &asked) == 1 && asked == n);
                for (size_t i = 0; i < n && i < 4; i++)
                    check(pairs[i].foreground >= -1 && pairs[i].foreground <= 7 &&
                          pairs[i].background >= -1 && pairs[i].background <= 7);
            }
        }
        if (e.kind == VARONEL_CHARACTER) {
            int screen_rows = 0, screen_columns = 0;
            if (varonel_screen_shape(e.bytes, e.bytes_len, &screen_rows, &screen_columns))
                check(screen_columns == 80 && e.bytes_len == 160u * screen_rows);
        }
        check(rc == VARONEL_ENTRY || rc == VARONEL_W_DECODE);
        if (rc == VARONEL_W_DECODE) check(e.replaced > 0 && *varonel_errmsg(r));
        check(e.special != VARONEL_SPECIAL_NONE || e.kind != VARONEL_DATE ||
              (e.date.month >= 1 && e.date.month <= 12 && e.date.day >= 1 && e.date.day <= 31));
        check(e.millisecond >= 0 && e.millisecond < 86400000);
        if (e.element) {
            uint32_t per_row = columns ? columns : 1;
            check(e.array_offset == array_at && e.kind != VARONEL_ARRAY &&
                  e.kind != VARONEL_OTHER && next < rows * per_row);
            check(e.index_row == next / per_row + 1 &&
                  e.index_column == (columns ? next % per_row + 1 : 0));
            ++next;
        } else {
            array_at = -1;  // an ordinary entry ends any array
        }
        if (e.kind == VARONEL_ARRAY) {
            array_at = e.offset;
            rows = e.array_rows;
            columns = e.array_columns;
            next = 0;
            check(rows <= 65535 && columns <= 65535);
        }
        seen.push_back(summary(e));
    }
    check(rc == VARONEL_END || rc == VARONEL_E_READ);
    check(entry == nullptr && *varonel_strerror(rc));
    check(varonel_next(r, &entry) == rc);  // the end stays the end
    // An empty input is not a .MEM file: a program that saves nothing still
    // writes the end mark.
    if (rc == VARONEL_END && size == 0) check(varonel_verdict(r, nullptr) != nullptr);
    const char* dialect = varonel_dialect(r, nullptr);
    check(dialect && std::strlen(dialect) >= 5);
    return seen;
}

struct Feed {
    const uint8_t* data;
    size_t size, pos;
    uint8_t pattern;  // read lengths and the failure, from the input's first byte
};

ptrdiff_t feed(void* ctx, void* buf, size_t n)
{
    Feed* f = static_cast<Feed*>(ctx);
    // A failure a few bytes in when the pattern asks for one.
    if ((f->pattern & 0x80) && f->pos >= static_cast<size_t>(f->pattern & 0x3F) * 16) return -1;
    size_t chunk = 1 + (f->pattern & 0x0F) * ((f->pos % 7) + 1);
    size_t take = std::min({n, chunk, f->size - f->pos});
    if (take) std::memcpy(buf, f->data + f->pos, take);
    f->pos += take;
    return static_cast<ptrdiff_t>(take);
}

int feed_rewind(void* ctx)
{
    static_cast<Feed*>(ctx)->pos = 0;
    return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const varonel_options modes[] = {
        {sizeof(varonel_options), nullptr, VARONEL_ERRORS_REPLACE, 0, nullptr},
        {sizeof(varonel_options), "cp1252", VARONEL_ERRORS_STRICT, 0, nullptr},
        {sizeof(varonel_options), "utf-8", VARONEL_ERRORS_REPLACE, 0, nullptr},
        {sizeof(varonel_options), "utf-8", VARONEL_ERRORS_STRICT, VARONEL_RAW_VALUES, nullptr},
        {sizeof(varonel_options), "auto", VARONEL_ERRORS_REPLACE, 0, nullptr},
    };
    uint8_t pattern = size ? data[0] : 0;
    varonel_options o = modes[pattern % 4 == 0 ? 0 : (pattern >> 4) % 5];
    // Now and then the options of an older caller, which end before errors:
    // the library must take the default (replace) for what it cannot see.
    bool cut = (pattern & 0x60) == 0x60;
    if (cut) o.size = offsetof(varonel_options, errors);
    varonel_reader* r;
    check(varonel_open_memory(data, size, &o, &r) == VARONEL_OK);
    std::vector<std::string> from_memory = walk(r, size);
    if (cut) check(varonel_errcode(r) != VARONEL_W_DECODE);
    // The verdict's text is the reader's: kept as a copy past the close.
    int64_t memory_at = -1;
    const char* said = varonel_verdict(r, &memory_at);
    std::string memory_verdict = said ? said : "";
    varonel_close(r);

    // A name made of the input's bytes is known or not, and never more.
    char name[16] = {};
    if (size > 1) std::memcpy(name, data + 1, std::min<size_t>(size - 1, sizeof name - 1));
    int known = varonel_encoding_known(name);
    check(known == 0 || known == 1);

    // Now and then a callback that can be read twice, as over a disk file:
    // auto then looks at all of it, as over memory.
    bool twice = (pattern & 0x10) != 0;
    if (twice) o.rewind = feed_rewind;
    Feed f{data, size, 0, pattern};
    check(varonel_open_callback(feed, &f, &o, &r) == VARONEL_OK);
    std::vector<std::string> from_callback = walk(r, size);
    bool failed = varonel_errcode(r) == VARONEL_E_READ;
    int64_t callback_at = -1;
    said = varonel_verdict(r, &callback_at);
    std::string callback_verdict = said ? said : "";
    varonel_close(r);
    // Both inputs judge the bytes alike.
    if (!failed)
        check(memory_verdict == callback_verdict &&
              (memory_verdict.empty() || memory_at == callback_at));
    // Without a failure the callback gives what memory gives; with one, the
    // entries before it (but for auto, which then saw less text to decide
    // on).
    check(from_callback.size() <= from_memory.size());
    if (!failed) check(from_callback.size() == from_memory.size());
    // auto over a stream read once sees only its first text, so it may
    // choose another page than over memory.
    bool is_auto = o.encoding && std::strcmp(o.encoding, "auto") == 0;
    if (is_auto && (failed || !twice)) return 0;
    for (size_t i = 0; i < from_callback.size(); ++i) check(from_callback[i] == from_memory[i]);
    return 0;
}
