/*
 * Turns the description into file bytes one line at a time. memgen reads a line's first word as
 * its kind: a directive changes the State that later lines share or appends fixed bytes, "hex"
 * goes to raw, and a single printable character goes to entry. The parsing helpers move the cursor
 * in Line forward and leave the reason for a failure there, to which memgen adds the line number.
 * entry builds its bytes in a vector of its own and appends them only once the whole line has been
 * accepted. Order counts, because a directive acts only on the lines below it, and the first bad
 * line ends the run.
 */
#include "memgen.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace {

// One line of the description with a cursor: text before pos has been consumed. memgen makes a new
// one for each line, so neither pos nor error carries over.
struct Line {
    std::string text;
    size_t pos = 0;
    std::string error;
};

void skip_space(Line& l)
{
    while (l.pos < l.text.size() && (l.text[l.pos] == ' ' || l.text[l.pos] == '\t')) ++l.pos;
}

// Looks for a comment only between words, so a # inside a word or a quoted text stays part of it:
// A#B is one name. word does not stop at a comment itself, so loops over words must ask here
// first.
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
    // False with error still empty means that nothing is left on the line; a malformed quoted text
    // returns false with a reason.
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
        // A backslash as the last character has nothing to escape; leaving the loop here ends in
        // the "unterminated text" error below.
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
        // Takes one digit only and is no octal escape: \012 gives a NUL followed by the characters
        // 1 and 2.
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

// Base 0 lets strtol take decimal, 0x hex and leading-zero octal, so 010 is 8. The empty text is
// refused first because strtol would stop at once on its NUL and it would pass as 0. An
// overflowing number comes back as the limit of long, which lies outside the ranges used here. v
// is written even when the result is false.
bool number(const std::string& s, long& v, long lo, long hi)
{
    if (s.empty()) return false;
    char* end;
    v = std::strtol(s.c_str(), &end, 0);
    return !*end && v >= lo && v <= hi;
}

// Appends the eight bytes of the double in the host's own order.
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
    // The first x always separates the two counts, so 0x10 is 0 rows by 10 columns and not 16
    // rows. One dimension leaves columns at 0.
    size_t x = value.find('x');
    columns = 0;
    if (x == std::string::npos) return number(value, rows, 0, 65535);
    return number(value.substr(0, x), rows, 0, 65535) &&
           number(value.substr(x + 1), columns, 0, 65535);
}

// A decimal text with at most four decimals as ten-thousandths, exactly.
bool currency(const std::string& s, int64_t& v)
{
    // Collects the digits as one integer and counts those behind the point, then multiplies by ten
    // until there are four decimals. 40.2 becomes 402 with one decimal, and three more steps give
    // 402000. No floating point is involved, so nothing is rounded.
    size_t i = 0;
    bool minus = !s.empty() && s[0] == '-';
    if (minus) ++i;
    uint64_t u = 0;
    // decimals stays -1 until the point is seen; a second point then fails the digit test.
    // Counting digits apart refuses "-" and ".", while "5." and ".5" pass.
    int decimals = -1, digits = 0;
    for (; i < s.size(); ++i) {
        if (s[i] == '.' && decimals < 0) {
            decimals = 0;
            continue;
        }
        // Nineteen digits are at most 10^19 - 1, which still fits in 64 unsigned bits, so the sum
        // below cannot wrap.
        if (s[i] < '0' || s[i] > '9' || decimals == 4 || digits == 19) return false;
        u = u * 10 + static_cast<uint64_t>(s[i] - '0');
        ++digits;
        if (decimals >= 0) ++decimals;
    }
    if (!digits) return false;
    for (int d = decimals < 0 ? 0 : decimals; d < 4; ++d) {
        if (u > UINT64_MAX / 10) return false;
        u *= 10;
    }
    // The negative range reaches one further than the positive, hence the extra 1 for a minus
    // sign. Negating in unsigned arithmetic below keeps that lowest value free of signed overflow.
    if (u > static_cast<uint64_t>(INT64_MAX) + (minus ? 1 : 0)) return false;
    v = minus ? static_cast<int64_t>(0 - u) : static_cast<int64_t>(u);
    return true;
}

// A whole day number as an x87 80-bit extended float: a 64-bit mantissa
// with its integer bit, then the sign and the 15-bit exponent.
void put_extended(std::vector<unsigned char>& e, uint64_t day)
{
    // Shifts the day up until bit 63, the explicit integer bit, is set, and lowers the exponent by
    // the number of shifts. Day 1 needs 63 shifts and gets the bare bias 16383; day 2448000 needs
    // 42 and gets 16404, stored as 14 40. Zero has no bit to find, so it must skip the loop and is
    // stored as ten zero bytes.
    int exponent = 0;
    if (day)
        while (!(day >> 63)) {
            day <<= 1;
            ++exponent;
        }
    unsigned biased = day ? 16383 + 63 - static_cast<unsigned>(exponent) : 0;
    for (int i = 0; i < 8; ++i) e.push_back(static_cast<unsigned char>(day >> 8 * i));
    e.push_back(static_cast<unsigned char>(biased & 0xFF));
    e.push_back(static_cast<unsigned char>(biased >> 8));
}

// An entry of Visual dBase's layout: the name's length, the name, a NUL,
// the type byte, 20 bytes, the value (D ten bytes, L one, F two).
bool visual_dbase_entry(Line& l, char letter, const std::string& name, const std::string& value,
                        bool have_value, std::vector<unsigned char>& out)
{
    if (name.size() > 255) {
        l.error = "a Visual dBase name has at most 255 characters";
        return false;
    }
    std::vector<unsigned char> e;
    e.push_back(static_cast<unsigned char>(name.size()));
    e.insert(e.end(), name.begin(), name.end());
    e.push_back(0);
    // Bit 7 is set here whatever bit7 says.
    e.push_back(static_cast<unsigned char>(letter | 0x80));
    e.resize(e.size() + 20, 0);
    long v;
    if (letter == 'D' && have_value && number(value, v, 0, 1L << 30)) {
        put_extended(e, static_cast<uint64_t>(v));
    } else if (letter == 'L' && have_value && (value == "T" || value == "F")) {
        e.push_back(value == "T" ? 1 : 0);
    } else if (letter == 'F' && have_value && number(value, v, 0, 65535)) {
        // Addresses the first of the 20 bytes from the end of e, so it must run before the value
        // bytes are appended.
        e[e.size() - 20] = 2;
        e.push_back(static_cast<unsigned char>(v & 0xFF));
        e.push_back(static_cast<unsigned char>(v >> 8));
    } else {
        l.error = "a Visual dBase entry is D DAY, L T|F or F N";
        return false;
    }
    out.insert(out.end(), e.begin(), e.end());
    return true;
}

// What the lines above an entry set for it.
struct State {
    bool high_bit = true;
    long mark = 0;      // header byte 25 of entries that are not an array's elements
    long elements = 0;  // elements of the last array still to come
    // Once set, it holds to the end of the description.
    bool visual_dbase = false;
};

// After the name, options and the value may come in any order: a bare word with = in it is an
// option, any other word is the one value. The type letter then decides what goes into the header
// and behind it.
bool entry(Line& l, char letter, State& st, std::vector<unsigned char>& out)
{
    std::string name;
    if (!word(l, name) || name.empty()) {
        l.error = "missing name";
        return false;
    }
    long type = static_cast<unsigned char>(letter) | (st.high_bit ? 0x80 : 0);
    // -1 means not given, so an explicit 0 such as len=0 can still replace a default.
    long len = -1, dec = -1, repeat = -1, cut = -1, long_name = name.size() > 11, mark = -1;
    // Every entry line uses up one pending element, whatever its letter.
    bool element = st.elements > 0;
    if (element) --st.elements;
    std::string value;
    bool quoted = false, have_value = false;
    while (!at_end(l)) {
        std::string w;
        if (!word(l, w, &quoted)) return false;
        // Quoting keeps a text such as "len=5" from being read as an option.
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
                     : key == "long"   ? &long_name
                     : key == "mark"   ? &mark
                                       : nullptr;
        // type, len, dec and mark each fill one header byte, hence 255.
        long hi = key == "type" || key == "len" || key == "dec" || key == "mark" ? 255
                  : key == "long"                                                ? 1
                                                                                 : 1 << 20;
        if (!slot || !number(arg, *slot, 0, hi)) {
            l.error = "bad option " + w;
            return false;
        }
    }

    if (name.size() > 65535) {
        l.error = "name longer than 65535 characters";
        return false;
    }
    if (!long_name && name.size() > 11) {
        l.error = "a name longer than 11 characters is a long name";
        return false;
    }
    // The options are still parsed and range-checked by now, but only the letter, name and value
    // go on to this layout.
    if (st.visual_dbase) return visual_dbase_entry(l, letter, name, value, have_value, out);
    std::vector<unsigned char> e(32, 0);
    e[11] = static_cast<unsigned char>(type);
    if (long_name) {
        // Visual FoxPro's long name: a lower-case letter, an empty name
        // field, the name behind the header.
        if (letter < 'A' || letter > 'Z') {
            l.error = "a long name needs a type letter";
            return false;
        }
        // The lower-case letter replaces a type byte that still equals the default, and goes in
        // without bit 7: C gives 0x63 instead of 0xC3.
        if (type == (letter | (st.high_bit ? 0x80 : 0)))
            e[11] = static_cast<unsigned char>(letter - 'A' + 'a');
        e.push_back(static_cast<unsigned char>(name.size() & 0xFF));
        e.push_back(static_cast<unsigned char>(name.size() >> 8));
        e.insert(e.end(), name.begin(), name.end());
    } else {
        // The length check above keeps this within the 11 name bytes; a longer copy would run into
        // the type byte at 11.
        std::memcpy(e.data(), name.data(), name.size());
    }
    // The entry's own mark= wins, then 0 for an array's element, then the value set by the mark
    // directive.
    e[25] = static_cast<unsigned char>(mark >= 0 ? mark : element ? 0 : st.mark);
    if (letter == 'C' || letter == 'H') {
        if (repeat >= 0) {
            // An empty text would never grow to the wanted length, and the loop below would not
            // end.
            if (value.empty()) {
                l.error = "repeat= needs a text";
                return false;
            }
            std::string r;
            while (static_cast<long>(r.size()) < repeat) r += value;
            // repeat is a length, not a count, so the last copy may be cut: repeat=5 with "AB"
            // gives ABABA.
            value = r.substr(0, static_cast<size_t>(repeat));
        }
        if (value.size() > 65534) {
            l.error = "text longer than 65534 bytes";
            return false;
        }
        // Counts the closing NUL, which is why the text may have 65534 bytes at most. 5000
        // characters give 5001, or 0x1389: 0x89 in byte 16 and 0x13 in byte 17. len= and dec=
        // change only these header bytes, never the text written behind them.
        size_t stored = value.size() + 1;
        if (letter == 'H') {
            for (int i = 0; i < 4; ++i) e[12 + i] = static_cast<unsigned char>(stored >> 8 * i);
            // The length is already in bytes 12-15, so bytes 16 and 17 become 0 unless len= or
            // dec= sets them.
            stored = 0;
        }
        e[16] = static_cast<unsigned char>(len >= 0 ? len : static_cast<long>(stored & 0xFF));
        e[17] = static_cast<unsigned char>(dec >= 0 ? dec : static_cast<long>(stored >> 8));
        e.insert(e.end(), value.begin(), value.end());
        e.push_back(0);
    } else {
        e[16] = static_cast<unsigned char>(len >= 0        ? len
                                           : letter == 'N' ? 10
                                           : letter == 'T' ? 8
                                           : letter == 'Y' ? 21
                                           : letter == '0' ? 1
                                                           : 0);
        e[17] = static_cast<unsigned char>(dec >= 0 ? dec : letter == 'Y' ? 4 : 0);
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
                // strtod also takes exponents, infinities and NaN, so a fixture can hold them.
                v = std::strtod(value.c_str(), &end);
                if (*end) {
                    l.error = "bad number " + value;
                    return false;
                }
            }
            put_double(e, v);
        } else if (letter == 'Y') {
            int64_t v;
            if (!have_value || !currency(value, v)) {
                l.error = "currency needs a number of at most four decimals";
                return false;
            }
            for (int i = 0; i < 8; ++i)
                e.push_back(static_cast<unsigned char>(static_cast<uint64_t>(v) >> 8 * i));
        } else if (letter == '0') {
            // A single character is stored as its own code, even a digit: 5 gives 0x35, while 0x05
            // gives the byte 5.
            long b;
            if (have_value && value.size() == 1)
                b = static_cast<unsigned char>(value[0]);
            else if (!have_value || !number(value, b, 0, 255)) {
                l.error = "a null needs its type letter or a byte";
                return false;
            }
            e.push_back(static_cast<unsigned char>(b));
        } else if (letter == 'A') {
            long rows, columns;
            if (!have_value || !shape(value, rows, columns)) {
                l.error = "an array needs its shape, R or RxC";
                return false;
            }
            // Makes the entries that follow count as elements, six of them for 2x3, so that they
            // get mark 0 instead of the directive's mark. A single dimension counts as one column
            // here but is stored with columns 0.
            st.elements = rows * (columns ? columns : 1);
            for (long v : {rows, columns}) {
                e.push_back(static_cast<unsigned char>(v & 0xFF));
                e.push_back(static_cast<unsigned char>(v >> 8));
            }
        } else if (letter == 'L') {
            // T is stored as the letter's code and F as 0. A missing value leaves the text empty,
            // which number refuses, so it ends in the same error.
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
    // Counts from the start of the entry, header included: cut=36 on a number leaves the 32 header
    // bytes and half of the double. A cut beyond the end is ignored, since resize would pad the
    // entry with zeros.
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
        // The prefix makes plain digits hex, so 10 is the byte 16. A word with its own 0x is
        // refused, as strtol stops at the second x.
        if (!number("0x" + w, v, 0, 255)) {
            l.error = "bad hex byte " + w;
            return false;
        }
        out.push_back(static_cast<unsigned char>(v));
    }
    return true;
}

}  // namespace

// out is cleared first, and after a failure it may still hold bytes from the lines before the bad
// one. error is written only on failure. An empty description succeeds with no bytes.
int memgen(const std::string& description, std::vector<unsigned char>& out, std::string& error)
{
    out.clear();
    std::istringstream in(description);
    std::string text;
    State st;
    // n also counts blank and comment lines, so the number in an error is the line's place in the
    // description.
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
            // The comma expression records the reason and makes the whole condition false; the
            // directives below use the same form.
            ok = at_end(l) || (l.error = "eof takes nothing", false);
        } else if (kind == "mark") {
            std::string w;
            word(l, w);
            ok =
                (number(w, st.mark, 0, 255) && at_end(l)) || (l.error = "mark takes a byte", false);
        } else if (kind == "visual-dbase") {
            // The file header; the entries below are in Visual dBase's layout.
            static const unsigned char head[] = {'D', 'B', 'A', 'S',  'E',  1,
                                                 0,   0,   0,   0x40, 0x28, 0xFF};
            out.insert(out.end(), head, head + sizeof head);
            st.visual_dbase = true;
            ok = at_end(l) || (l.error = "visual-dbase takes nothing", false);
        } else if (kind == "bit7") {
            std::string w;
            word(l, w);
            // Any word but "on" clears the flag, but one that is not "off" either fails the line
            // just below.
            st.high_bit = w == "on";
            ok = ((w == "on" || w == "off") && at_end(l)) ||
                 (l.error = "bit7 takes on or off", false);
        } else if (kind.size() == 1 && kind[0] > ' ' && kind[0] < 0x7F) {
            ok = entry(l, kind[0], st, out);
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
