// Texts between the programs' bytes and the toolkit's strings: copies into
// the programs' buffers, names compared without regard to case, mnemonics.
#include "win_internal.h"
#include "name_match.h"

#include <cstring>

using namespace winl;

QString winl::qstr(const char* s) { return s ? QString::fromLatin1(s) : QString(); }

std::string winl::bytes(const QString& s) { return s.toLatin1().toStdString(); }

int winl::copy_out(const std::string& text, char* buf, int cb)
{
    if (!buf || cb <= 0) return 0;
    int n = int(std::min(text.size(), size_t(cb - 1)));
    memcpy(buf, text.data(), size_t(n));
    buf[n] = '\0';
    return n;
}

bool winl::same_name(const char* a, const char* b) { return a && b && name_equal_any_case(a, b); }

int winl::mnemonic_of(const std::string& text)
{
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&') continue;
        if (text[i + 1] != '&') return fold(uint8_t(text[i + 1]));
        ++i;
    }
    return 0;
}
