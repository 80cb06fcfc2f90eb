// The system converter on Windows: MultiByteToWideChar for any code page
// Windows knows, named cpNNN (in any case), then UTF-8.
#include <cstring>
#include <new>

#include <windows.h>

#include "system_converter.h"
#include "varonel.h"

struct SystemConverter {
    UINT code_page;
};

namespace {

// The number of "cpNNN"; 0 for any other name, and for the code pages that
// stand for the system's own choice (CP_ACP and the like) or UTF-7/UTF-8.
UINT code_page_of(const char* name)
{
    if ((name[0] != 'c' && name[0] != 'C') || (name[1] != 'p' && name[1] != 'P')) return 0;
    UINT n = 0;
    size_t digits = 0;
    for (const char* p = name + 2; *p; ++p, ++digits) {
        if (*p < '0' || *p > '9' || digits == 5) return 0;
        n = n * 10 + static_cast<UINT>(*p - '0');
    }
    if (digits == 0 || n < 37 || n == CP_UTF7 || n == CP_UTF8 || !IsValidCodePage(n)) return 0;
    return n;
}

// One character's UTF-8 from UTF-16 (a pair when w[0] is a high surrogate).
size_t put_utf8(const wchar_t* w, int count, char* out)
{
    return static_cast<size_t>(WideCharToMultiByte(CP_UTF8, 0, w, count, out, 8, nullptr, nullptr));
}

}  // namespace

SystemConverter* system_converter_open(const char* name)
{
    if (!name) return nullptr;
    UINT cp = code_page_of(name);
    if (!cp) return nullptr;
    return new (std::nothrow) SystemConverter{cp};
}

void system_converter_close(SystemConverter* c) { delete c; }

size_t system_convert(SystemConverter* c, const unsigned char* in, size_t n, char* out, size_t cap,
                      size_t* unmapped, size_t* first_bad)
{
    CPINFO info;
    int max_char = GetCPInfo(c->code_page, &info) ? static_cast<int>(info.MaxCharSize) : 1;
    size_t at = 0, i = 0;
    // Character by character, the shortest run of bytes that makes one, so
    // that a byte without a character is one U+FFFD and the rest goes on.
    while (i < n) {
        wchar_t w[2];
        int wn = 0, used = 0;
        for (int len = 1; len <= max_char && i + static_cast<size_t>(len) <= n && !wn; ++len) {
            wn = MultiByteToWideChar(c->code_page, MB_ERR_INVALID_CHARS,
                                     reinterpret_cast<const char*>(in + i), len, w, 2);
            used = len;
        }
        char utf8[8];
        size_t k = wn > 0 ? put_utf8(w, wn, utf8) : 0;
        if (k == 0) {
            if (!*unmapped) *first_bad = i;
            ++*unmapped;
            std::memcpy(utf8, VARONEL_REPLACEMENT, 3);
            k = 3;
            used = 1;
        }
        if (cap - at < k) {
            // No room: the rest counts as bytes that did not convert.
            if (!*unmapped) *first_bad = i;
            *unmapped += n - i;
            break;
        }
        std::memcpy(out + at, utf8, k);
        at += k;
        i += static_cast<size_t>(used);
    }
    return at;
}
