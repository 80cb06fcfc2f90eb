#include "memgen.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace {

struct Line {
    std::string text;
    size_t pos = 0;
    std::string error;
};

void skip_space(Line& l)
{
    while (l.pos < l.text.size() && (l.text[l.pos] == ' ' || l.text[l.pos] == '\t')) ++l.pos;
}

bool at_end(Line& l)
{
    skip_space(l);
    return l.pos >= l.text.size() || l.text[l.pos] == '#';
}

// A bare word, or a quoted text with escapes.
bool word(Line& l, std::string& out, bool* quoted = nullptr)
{
    skip_space(l);
    out.clear();
    if (quoted) *quoted = false;
    if (l.pos >= l.text.size()) return false;
    if (l.text[l.pos] != '"') {
        while (l.pos < l.text.size() && l.text[l.pos] != ' ' && l.text[l.pos] != '\t')
            out += l.text[l.pos++];
        return true;
    }
    if (quoted) *quoted = true;
    ++l.pos;
    while (l.pos < l.text.size() && l.text[l.pos] != '"') {
        char c = l.text[l.pos++];
        if (c != '\\') {
            out += c;
            continue;
        }
        if (l.pos >= l.text.size()) break;
        char e = l.text[l.pos++];
        switch (e) {
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case 't':
            out += '\t';
            break;
        case '0':
            out += '\0';
            break;
        case 'x': {
            if (l.pos + 2 > l.text.size()) {
                l.error = "\\x needs two hex digits";
                return false;
            }
            std::string hex = l.text.substr(l.pos, 2);
            char* end;
            long v = std::strtol(hex.c_str(), &end, 16);
            if (*end) {
                l.error = "bad \\x escape";
                return false;
            }
            out += static_cast<char>(v);
            l.pos += 2;
            break;
        }
        default:
            out += e;
            break;
        }
    }
    if (l.pos >= l.text.size()) {
        l.error = "unterminated text";
        return false;
    }
    ++l.pos;
    return true;
}

bool number(const std::string& s, long& v, long lo, long hi)
{
    if (s.empty()) return false;
    char* end;
    v = std::strtol(s.c_str(), &end, 0);
    return !*end && v >= lo && v <= hi;
}

void put_double(std::vector<unsigned char>& e, double v)
{
    unsigned char b[8];
    std::memcpy(b, &v, 8);
    e.insert(e.end(), b, b + 8);
}

// An array's shape: "R" (one dimension) or "RxC", each up to 65535 (0 too,
// for the tests' malformed arrays).
bool shape(const std::string& value, long& rows, long& columns)
{
    size_t x = value.find('x');
    columns = 0;
    if (x == std::string::npos) return number(value, rows, 0, 65535);
    return number(value.substr(0, x), rows, 0, 65535) &&
           number(value.substr(x + 1), columns, 0, 65535);
}

bool entry(Line& l, char letter, bool high_bit, std::vector<unsigned char>& out)
{
    std::string name;
    if (!word(l, name) || name.empty()) {
        l.error = "missing name";
        return false;
    }
    if (name.size() > 11) {
        l.error = "name longer than 11 characters";
        return false;
    }
    long type = static_cast<unsigned char>(letter) | (high_bit ? 0x80 : 0);
    long len = -1, dec = -1, repeat = -1, cut = -1;
    std::string value;
    bool quoted = false, have_value = false;
    while (!at_end(l)) {
        std::string w;
        if (!word(l, w, &quoted)) return false;
        size_t eq = quoted ? std::string::npos : w.find('=');
        if (eq == std::string::npos) {
            if (have_value) {
                l.error = "more than one value";
                return false;
            }
            value = w;
            have_value = true;
            continue;
        }
        std::string key = w.substr(0, eq), arg = w.substr(eq + 1);
        long* slot = key == "type"     ? &type
                     : key == "len"    ? &len
                     : key == "dec"    ? &dec
                     : key == "repeat" ? &repeat
                     : key == "cut"    ? &cut
                                       : nullptr;
        long hi = key == "type" || key == "len" || key == "dec" ? 255 : 1 << 20;
        if (!slot || !number(arg, *slot, 0, hi)) {
            l.error = "bad option " + w;
            return false;
        }
    }

    std::vector<unsigned char> e(32, 0);
    std::memcpy(e.data(), name.data(), name.size());
    e[11] = static_cast<unsigned char>(type);
    if (letter == 'C') {
        if (repeat >= 0) {
            if (value.empty()) {
                l.error = "repeat= needs a text";
                return false;
            }
            std::string r;
            while (static_cast<long>(r.size()) < repeat) r += value;
            value = r.substr(0, static_cast<size_t>(repeat));
        }
        if (value.size() > 65534) {
            l.error = "text longer than 65534 bytes";
            return false;
        }
        size_t stored = value.size() + 1;
        e[16] = static_cast<unsigned char>(len >= 0 ? len : static_cast<long>(stored & 0xFF));
        e[17] = static_cast<unsigned char>(dec >= 0 ? dec : static_cast<long>(stored >> 8));
        e.insert(e.end(), value.begin(), value.end());
        e.push_back(0);
    } else {
        e[16] = static_cast<unsigned char>(len >= 0        ? len
                                           : letter == 'N' ? 10
                                           : letter == 'T' ? 8
                                                           : 0);
        e[17] = static_cast<unsigned char>(dec >= 0 ? dec : 0);
        if (letter == 'T' && !have_value) {
            // A timestamp header alone: its value bytes follow as hex.
        } else if (letter == 'N' || letter == 'D' || letter == 'T') {
            if (!have_value) {
                l.error = "missing value";
                return false;
            }
            double v;
            if (letter == 'D' && value == "empty") {
                v = 1.0E+100;
            } else {
                char* end;
                v = std::strtod(value.c_str(), &end);
                if (*end) {
                    l.error = "bad number " + value;
                    return false;
                }
            }
            put_double(e, v);
        } else if (letter == 'A') {
            long rows, columns;
            if (!have_value || !shape(value, rows, columns)) {
                l.error = "an array needs its shape, R or RxC";
                return false;
            }
            for (long v : {rows, columns}) {
                e.push_back(static_cast<unsigned char>(v & 0xFF));
                e.push_back(static_cast<unsigned char>(v >> 8));
            }
        } else if (letter == 'L') {
            long b;
            if (value == "T")
                b = 'T';
            else if (value == "F")
                b = 0;
            else if (!number(value, b, 0, 255)) {
                l.error = "logical value must be T, F or a byte";
                return false;
            }
            e.push_back(static_cast<unsigned char>(b));
        } else if (have_value) {
            l.error = "a header of type " + std::string(1, letter) + " takes no value";
            return false;
        }
    }
    if (cut >= 0 && static_cast<size_t>(cut) < e.size()) e.resize(static_cast<size_t>(cut));
    out.insert(out.end(), e.begin(), e.end());
    return true;
}

bool raw(Line& l, std::vector<unsigned char>& out)
{
    while (!at_end(l)) {
        std::string w;
        long v;
        word(l, w);
        if (!number("0x" + w, v, 0, 255)) {
            l.error = "bad hex byte " + w;
            return false;
        }
        out.push_back(static_cast<unsigned char>(v));
    }
    return true;
}

}  // namespace

int memgen(const std::string& description, std::vector<unsigned char>& out, std::string& error)
{
    out.clear();
    std::istringstream in(description);
    std::string text;
    bool high_bit = true;
    for (int n = 1; std::getline(in, text); ++n) {
        Line l;
        l.text = text;
        if (at_end(l)) continue;
        std::string kind;
        word(l, kind);
        bool ok;
        if (kind == "hex")
            ok = raw(l, out);
        else if (kind == "eof") {
            out.push_back(0x1A);
            ok = at_end(l) || (l.error = "eof takes nothing", false);
        } else if (kind == "bit7") {
            std::string w;
            word(l, w);
            high_bit = w == "on";
            ok = ((w == "on" || w == "off") && at_end(l)) ||
                 (l.error = "bit7 takes on or off", false);
        } else if (kind.size() == 1 && kind[0] > ' ' && kind[0] < 0x7F) {
            ok = entry(l, kind[0], high_bit, out);
        } else {
            l.error = "unknown entry kind " + kind;
            ok = false;
        }
        if (!ok) {
            error = "line " + std::to_string(n) + ": " + l.error;
            return 0;
        }
    }
    return 1;
}
