// The system converter on POSIX: iconv.
#include <cerrno>
#include <cstring>
#include <new>

#include <iconv.h>

#include "system_converter.h"
#include "varonel.h"

struct SystemConverter {
    iconv_t cd;
};

namespace {

void reset(iconv_t cd) { iconv(cd, nullptr, nullptr, nullptr, nullptr); }

}  // namespace

SystemConverter* system_converter_open(const char* name)
{
    // An empty name would be taken by iconv as the locale's own encoding.
    if (!name || !*name) return nullptr;
    iconv_t cd = iconv_open("UTF-8", name);
    if (cd == reinterpret_cast<iconv_t>(-1)) return nullptr;
    SystemConverter* c = new (std::nothrow) SystemConverter{cd};
    if (!c) iconv_close(cd);
    return c;
}

void system_converter_close(SystemConverter* c)
{
    if (!c) return;
    iconv_close(c->cd);
    delete c;
}

size_t system_convert(SystemConverter* c, const unsigned char* in, size_t n, char* out, size_t cap,
                      size_t* unmapped, size_t* first_bad)
{
    reset(c->cd);
    char* inp = reinterpret_cast<char*>(const_cast<unsigned char*>(in));
    size_t inleft = n;
    char* outp = out;
    size_t outleft = cap;
    while (inleft > 0) {
        size_t r = iconv(c->cd, &inp, &inleft, &outp, &outleft);
        if (r != static_cast<size_t>(-1) || inleft == 0) continue;
        if (errno == E2BIG || outleft < sizeof VARONEL_REPLACEMENT) {
            // More text than any encoding gives for these bytes: the rest is
            // not taken, and counts as bytes that did not convert.
            if (!*unmapped) *first_bad = n - inleft;
            *unmapped += inleft;
            break;
        }
        // A byte that starts no character, or a sequence cut off by the end:
        // one U+FFFD, and on from the next byte, so that the loop moves on.
        if (!*unmapped) *first_bad = n - inleft;
        ++*unmapped;
        std::memcpy(outp, VARONEL_REPLACEMENT, 3);
        outp += 3;
        outleft -= 3;
        ++inp;
        --inleft;
        reset(c->cd);
    }
    // A stateful encoding may owe the bytes that end its shift state.
    iconv(c->cd, nullptr, nullptr, &outp, &outleft);
    return static_cast<size_t>(outp - out);
}
