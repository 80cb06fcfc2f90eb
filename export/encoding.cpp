#include "encoding.h"

#include <cerrno>
#include <cstring>
#include <strings.h>

namespace {

struct Alias {
    const char* ours;
    const char* iconv;
};

const Alias ALIASES[] = {
    {"cp437", "CP437"}, {"cp850", "CP850"},   {"cp852", "CP852"},
    {"cp866", "CP866"}, {"cp1252", "CP1252"}, {"latin1", "ISO-8859-1"},
};

void set_replacement(ByteText& t)
{
    t.len = 3;
    t.unmapped = true;
    std::memcpy(t.utf8, REPLACEMENT_UTF8, 3);
}

// Converts one byte alone. Returns 0 when it gave a character (t filled),
// or iconv's errno: EILSEQ for a byte without a character, EINVAL for one
// that starts a longer sequence (the encoding is not single-byte).
int convert_byte(iconv_t cd, unsigned char c, ByteText& t)
{
    iconv(cd, nullptr, nullptr, nullptr, nullptr);  // the initial state
    char in = static_cast<char>(c);
    char* inp = &in;
    size_t inleft = 1;
    char* outp = t.utf8;
    size_t outleft = sizeof t.utf8;
    size_t r = iconv(cd, &inp, &inleft, &outp, &outleft);
    int err = r == static_cast<size_t>(-1) ? errno : 0;
    // A stateful encoding may still owe bytes for the reset.
    if (!err && iconv(cd, nullptr, nullptr, &outp, &outleft) == static_cast<size_t>(-1))
        err = errno;
    if (!err && (inleft != 0 || outp == t.utf8)) err = EINVAL;  // nothing came out
    if (err == E2BIG) err = EILSEQ;  // more than one byte's worth of text: not ours
    if (err) return err;
    t.len = static_cast<unsigned char>(outp - t.utf8);
    t.unmapped = false;
    return 0;
}

}  // namespace

std::string Encoding::iconv_name(const std::string& name)
{
    for (const Alias& a : ALIASES)
        if (strcasecmp(name.c_str(), a.ours) == 0) return a.iconv;
    return name;
}

std::unique_ptr<Encoding> Encoding::open(const std::string& name)
{
    // An empty name would be taken by iconv as the locale's own encoding.
    if (name.empty()) return nullptr;
    iconv_t cd = iconv_open("UTF-8", iconv_name(name).c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) return nullptr;
    std::unique_ptr<Encoding> e(new Encoding);
    e->name_ = name;
    e->cd_ = cd;
    e->single_ = true;
    for (int c = 0; c < 256; ++c) {
        int err = convert_byte(cd, static_cast<unsigned char>(c), e->table_[c]);
        if (err == EINVAL) e->single_ = false;
        if (err) set_replacement(e->table_[c]);
    }
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    return e;
}

Encoding::~Encoding()
{
    if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
}

void Encoding::to_utf8(const unsigned char* s, size_t n, std::string& out)
{
    if (single_) {
        // Through a buffer on the stack: one append per 1 KB rather than one
        // per byte, which costs much where the string's append is not inlined
        // (the WebAssembly build).
        char buf[1024];
        size_t len = 0;
        for (size_t i = 0; i < n; ++i) {
            const ByteText& t = table_[s[i]];
            if (t.unmapped) note_unmapped(s[i]);
            if (len > sizeof buf - sizeof t.utf8) out.append(buf, len), len = 0;
            std::memcpy(buf + len, t.utf8, sizeof t.utf8);  // all 8: a fixed-size copy
            len += t.len;
        }
        out.append(buf, len);
        return;
    }
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char* inp = reinterpret_cast<char*>(const_cast<unsigned char*>(s));
    size_t inleft = n;
    char chunk[1024];
    while (inleft > 0) {
        char* outp = chunk;
        size_t outleft = sizeof chunk;
        size_t r = iconv(cd_, &inp, &inleft, &outp, &outleft);
        int err = r == static_cast<size_t>(-1) ? errno : 0;
        out.append(chunk, static_cast<size_t>(outp - chunk));
        if (!err || err == E2BIG || inleft == 0) continue;
        // A byte that starts no character, or a sequence cut off by the end
        // of the value: one U+FFFD, and on from the next byte, so that the
        // loop always moves forward.
        note_unmapped(static_cast<unsigned char>(*inp));
        out.append(REPLACEMENT_UTF8, 3);
        ++inp;
        --inleft;
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    }
    // A stateful encoding may owe the bytes that end its shift state.
    char* outp = chunk;
    size_t outleft = sizeof chunk;
    iconv(cd_, nullptr, nullptr, &outp, &outleft);
    out.append(chunk, static_cast<size_t>(outp - chunk));
}
