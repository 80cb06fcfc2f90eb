#include "text_decoder.h"

#include <cstdlib>
#include <cstring>

#include "code_pages.h"
#include "name_match.h"
#include "utf8.h"
#include "varonel.h"

namespace {

// Encodes a code point below 0x10000 (every built-in page's are).
char* put_bmp(char* p, uint16_t cp)
{
    if (cp < 0x80) {
        *p++ = static_cast<char>(cp);
    } else if (cp < 0x800) {
        *p++ = static_cast<char>(0xC0 | cp >> 6);
        *p++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        *p++ = static_cast<char>(0xE0 | cp >> 12);
        *p++ = static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        *p++ = static_cast<char>(0x80 | (cp & 0x3F));
    }
    return p;
}

bool name_is(const char* name, const char* a) { return name_equal_any_case(name, a); }

// Copies the run of ASCII at in[i] (n bytes in all) to p eight bytes at a
// time, as most text is; stops before the group that holds a byte from 0x80
// or has fewer than eight left, with i and p past what was copied.
void copy_ascii_run(const unsigned char* in, size_t n, size_t& i, char*& p)
{
    while (n - i >= 8) {
        uint64_t w;
        std::memcpy(&w, in + i, 8);
        if (w & 0x8080808080808080u) break;
        std::memcpy(p, &w, 8);
        p += 8;
        i += 8;
    }
}

}  // namespace

size_t utf8_clean(const unsigned char* in, size_t n, char* out, size_t* bad, size_t* first_bad)
{
    char* p = out;
    size_t i = 0;
    while (i < n) {
        copy_ascii_run(in, n, i, p);
        if (i == n) break;
        if (in[i] < 0x80) {
            *p++ = static_cast<char>(in[i++]);
            continue;
        }
        size_t subpart;
        size_t len = utf8_sequence(in + i, n - i, nullptr, &subpart);
        if (len) {
            std::memcpy(p, in + i, len);
            p += len;
            i += len;
            continue;
        }
        if (!*bad) *first_bad = i;
        ++*bad;
        std::memcpy(p, VARONEL_REPLACEMENT, 3);
        p += 3;
        i += subpart;
    }
    return static_cast<size_t>(p - out);
}

int text_decoder_open(TextDecoder* d, const char* name)
{
    *d = TextDecoder{name ? name : VARONEL_DEFAULT_ENCODING,
                     nullptr,
                     nullptr,
                     nullptr,
                     0,
                     0,
                     nullptr,
                     nullptr,
                     0};
    const char* page = name_is(d->name, "iso-8859-1") ? "latin1" : d->name;
    for (size_t i = 0; i < CODE_PAGE_COUNT; ++i)
        if (name_is(page, CODE_PAGES[i].name)) d->map = CODE_PAGES[i].map;
    if (d->map) {
        // Each byte's UTF-8 made once, so that a value converts by lookup.
        d->utf8_of = static_cast<char(*)[4]>(std::malloc(256 * 4));
        d->utf8_len = static_cast<unsigned char*>(std::malloc(256));
        if (!d->utf8_of || !d->utf8_len) return -1;
        d->ascii = 1;
        for (int c = 0; c < 256; ++c) {
            uint16_t cp = d->map[c];
            if (c < 0x80 && cp != c) d->ascii = 0;
            char* end = cp == CODE_PAGE_UNMAPPED ? d->utf8_of[c] : put_bmp(d->utf8_of[c], cp);
            d->utf8_len[c] = static_cast<unsigned char>(end - d->utf8_of[c]);
        }
        return 1;
    }
    if (name_is(d->name, "utf-8") || name_is(d->name, "utf8")) {
        d->utf8 = 1;
        return 1;
    }
    d->system = system_converter_open(d->name);
    return d->system != nullptr;
}

void text_decoder_close(TextDecoder* d)
{
    system_converter_close(d->system);
    std::free(d->scratch);
    std::free(d->utf8_of);
    std::free(d->utf8_len);
    d->utf8_of = nullptr;
    d->utf8_len = nullptr;
    d->system = nullptr;
    d->scratch = nullptr;
}

size_t text_capacity(const TextDecoder* d, size_t n)
{
    if (!d->system) return 3 * n + 1;
    return 3 * (SYSTEM_OUT_PER_BYTE * n + SYSTEM_OUT_SLACK) + 1;
}

int text_decode(TextDecoder* d, const unsigned char* in, size_t n, char* out, DecodeResult* r)
{
    *r = DecodeResult{0, 0, SIZE_MAX};
    char* p = out;
    if (d->map) {
        for (size_t i = 0; i < n; ++i) {
            if (d->ascii) {
                copy_ascii_run(in, n, i, p);
                if (i == n) break;
            }
            unsigned char c = in[i];
            unsigned len = d->utf8_len[c];
            if (len == 0) {  // unmapped
                if (!r->replaced) r->first_bad = i;
                ++r->replaced;
                std::memcpy(p, VARONEL_REPLACEMENT, 3);
                p += 3;
                continue;
            }
            std::memcpy(p, d->utf8_of[c], 4);  // the output has room for 3 a byte and the NUL
            p += len;
        }
        r->len = static_cast<size_t>(p - out);
    } else if (d->utf8) {
        r->len = utf8_clean(in, n, out, &r->replaced, &r->first_bad);
    } else {
        size_t need = SYSTEM_OUT_PER_BYTE * n + SYSTEM_OUT_SLACK;
        if (need > d->scratch_cap) {
            char* s = static_cast<char*>(std::realloc(d->scratch, need));
            if (!s) return 0;
            d->scratch = s;
            d->scratch_cap = need;
        }
        size_t got =
            system_convert(d->system, in, n, d->scratch, need, &r->replaced, &r->first_bad);
        // glibc's iconv lets code points above U+10FFFF and 5- and 6-byte
        // forms through: what it gives is checked like any UTF-8.
        size_t bad = 0, where = 0;
        r->len = utf8_clean(reinterpret_cast<unsigned char*>(d->scratch), got, out, &bad, &where);
        r->replaced += bad;
    }
    out[r->len] = '\0';
    return 1;
}
