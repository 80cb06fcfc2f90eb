// The code page through Windows itself: MultiByteToWideChar, then UTF-8.
// Our names map to Windows' code page numbers; "cpNNN" names any code page
// Windows knows.
#include "encoding.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include <windows.h>

namespace {

struct Alias {
    const char* ours;
    unsigned code_page;
};

const Alias ALIASES[] = {
    {"cp437", 437}, {"cp850", 850},   {"cp852", 852},
    {"cp866", 866}, {"cp1252", 1252}, {"latin1", 28591},
};

bool equal_any_case(const char* a, const char* b)
{
    for (; *a && *b; ++a, ++b) {
        char x = *a >= 'A' && *a <= 'Z' ? static_cast<char>(*a - 'A' + 'a') : *a;
        char y = *b >= 'A' && *b <= 'Z' ? static_cast<char>(*b - 'A' + 'a') : *b;
        if (x != y) return false;
    }
    return *a == *b;
}

// The code page for a name: one of ours, or "cp" and its number; 0 for none.
unsigned code_page_of(const std::string& name)
{
    for (const Alias& a : ALIASES)
        if (equal_any_case(name.c_str(), a.ours)) return a.code_page;
    if (name.size() < 3 || name.size() > 7 || !equal_any_case(name.substr(0, 2).c_str(), "cp"))
        return 0;
    unsigned n = 0;
    for (size_t i = 2; i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9') return 0;
        n = n * 10 + static_cast<unsigned>(name[i] - '0');
    }
    // Not the system's own (CP_ACP, CP_OEMCP...) or UTF-7/UTF-8, which are
    // not code pages of the files' time.
    if (n < 37 || n == CP_UTF7 || n == CP_UTF8 || !IsValidCodePage(n)) return 0;
    return n;
}

// UTF-16 to UTF-8, appended.
void append_utf8(const wchar_t* w, int n, std::string& out)
{
    if (n <= 0) return;
    int len = WideCharToMultiByte(CP_UTF8, 0, w, n, nullptr, 0, nullptr, nullptr);
    if (len <= 0) return;
    size_t at = out.size();
    out.resize(at + static_cast<size_t>(len));
    WideCharToMultiByte(CP_UTF8, 0, w, n, out.data() + at, len, nullptr, nullptr);
}

}  // namespace

std::string Encoding::iconv_name(const std::string& name)
{
    unsigned cp = code_page_of(name);
    return cp ? "CP" + std::to_string(cp) : name;
}

std::unique_ptr<Encoding> Encoding::open(const std::string& name)
{
    unsigned cp = code_page_of(name);
    if (!cp) return nullptr;
    CPINFO info;
    if (!GetCPInfo(cp, &info)) return nullptr;
    std::unique_ptr<Encoding> e(new Encoding);
    e->name_ = name;
    e->code_page_ = cp;
    e->single_ = info.MaxCharSize == 1;
    for (int c = 0; c < 256; ++c) {
        ByteText& t = e->table_[c];
        char in = static_cast<char>(c);
        wchar_t w[4];
        int n = e->single_ ? MultiByteToWideChar(cp, MB_ERR_INVALID_CHARS, &in, 1, w, 4) : 0;
        std::string utf8;
        append_utf8(w, n, utf8);
        if (utf8.empty() || utf8.size() > sizeof t.utf8) {
            t.len = 3;
            t.unmapped = true;
            std::memcpy(t.utf8, REPLACEMENT_UTF8, 3);
        } else {
            t.len = static_cast<unsigned char>(utf8.size());
            t.unmapped = false;
            std::memcpy(t.utf8, utf8.data(), utf8.size());
        }
    }
    return e;
}

Encoding::~Encoding() = default;

void Encoding::to_utf8(const unsigned char* s, size_t n, std::string& out)
{
    if (single_) {
        for (size_t i = 0; i < n; ++i) {
            const ByteText& t = table_[s[i]];
            if (t.unmapped) note_unmapped(s[i]);
            out.append(t.utf8, t.len);
        }
        return;
    }
    if (n == 0) return;
    const char* in = reinterpret_cast<const char*>(s);
    int len = static_cast<int>(n);
    // The system puts U+FFFD (or its default character) for what it cannot
    // map; the strict pass only tells whether it had to.
    if (MultiByteToWideChar(code_page_, MB_ERR_INVALID_CHARS, in, len, nullptr, 0) <= 0)
        note_unmapped(s[0]);
    int wlen = MultiByteToWideChar(code_page_, 0, in, len, nullptr, 0);
    if (wlen <= 0) return;
    std::wstring w(static_cast<size_t>(wlen), L'\0');
    MultiByteToWideChar(code_page_, 0, in, len, w.data(), wlen);
    append_utf8(w.data(), wlen, out);
}
