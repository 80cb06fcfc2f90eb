// Texts between the programs' bytes and the toolkit's strings: copies into
// the programs' buffers, names compared without regard to case, mnemonics.
#include "win_internal.h"
#include "name_match.h"
#include "utf8.h"

#include <cstring>

using namespace winl;

// Each byte becomes the character of the same code, so no byte is refused; NULL gives a null
// string.
QString winl::qstr(const char* s) { return s ? QString::fromLatin1(s) : QString(); }

// The way back from qstr, exact only for characters up to U+00FF, as Latin-1 has no others.
std::string winl::bytes(const QString& s) { return s.toLatin1().toStdString(); }

// Cuts to fit: "ABCDEF" with cb 4 leaves "ABC" and returns 3. Without a buffer or room nothing is
// written, not even the NUL.
int winl::copy_out(const std::string& text, char* buf, int cb)
{
    if (!buf || cb <= 0) return 0;
    int n = int(std::min(text.size(), size_t(cb - 1)));
    memcpy(buf, text.data(), size_t(n));
    buf[n] = '\0';
    return n;
}

bool winl::same_name(const char* a, const char* b) { return a && b && name_equal_any_case(a, b); }

// Lower case, or 0 for none: "A&&B &Cut" skips the doubled '&' and gives 'c'. A '&' at the very
// end marks nothing.
int winl::mnemonic_of(const std::string& text)
{
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&') continue;
        if (text[i + 1] != '&') return ascii_lower(uint8_t(text[i + 1]));
        ++i;
    }
    return 0;
}

namespace {

bool visible(char32_t cp) { return cp >= 0x20 && cp != 0x7F && (cp < 0x80 || cp >= 0xA0); }

// A byte that name_text shows as <HH>.
bool escaped(unsigned char c) { return c < 0x20 || c >= 0x7F; }

// Upper case only, as name_text writes it, so a typed "<e9>" stays text.
int hex_digit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

QString winl::name_text(const std::string& text)
{
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    QString out;
    for (size_t i = 0; i < text.size();) {
        char32_t cp = 0;
        size_t len = utf8_sequence(s + i, text.size() - i, &cp);
        if (len && visible(cp)) {
            out += QString::fromUcs4(&cp, 1);
            i += len;
            continue;
        }
        // An invalid byte goes alone, so the scan still moves on; a valid but invisible character
        // goes whole, U+0085 as "<C2><85>".
        for (size_t k = 0; k < (len ? len : 1); ++k, ++i)
            out += QString::asprintf("<%02X>", unsigned(s[i]));
    }
    return out;
}

std::string winl::name_bytes(const QString& text)
{
    QByteArray utf8 = text.toUtf8();
    std::string out;
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        if (utf8[i] == '<' && i + 3 < utf8.size() && utf8[i + 3] == '>') {
            int hi = hex_digit(utf8[i + 1]), lo = hex_digit(utf8[i + 2]);
            // Only codes that name_text escapes turn back into a byte: "<E9>" becomes 0xE9, "<41>"
            // stays as typed.
            if (hi >= 0 && lo >= 0 && escaped(static_cast<unsigned char>(hi * 16 + lo))) {
                out += char(hi * 16 + lo);
                i += 3;
                continue;
            }
        }
        out += utf8[i];
    }
    return out;
}

QString winl::lines_text(const std::string& text, const QString& line_break)
{
    QString out;
    size_t start = 0;
    for (;;) {
        size_t end = text.find('\n', start);
        // Split before name_text, which would show the line feed as "<0A>".
        out += name_text(text.substr(start, end == std::string::npos ? end : end - start));
        if (end == std::string::npos) return out;
        out += line_break;
        start = end + 1;
    }
}
