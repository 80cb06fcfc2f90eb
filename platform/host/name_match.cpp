/*
 * Matches names without regard to case in two ways. Equality and glob patterns first pass both
 * sides through name_folded, which decodes UTF-8, folds each code point and encodes it again; the
 * sort order lowers only A-Z, byte by byte. The glob matcher walks the folded pattern and text
 * together, hands a '[' to bracket, which asks class_at about the positions inside it, and goes
 * back to the last '*' when a character fails.
 */
#include "name_match.h"

#include <cstring>

#include "utf8.h"

std::string name_folded(const char* s, size_t n)
{
    const unsigned char* u = reinterpret_cast<const unsigned char*>(s);
    std::string out;
    out.reserve(n);
    for (size_t i = 0; i < n;) {
        char32_t cp = 0;
        size_t len = utf8_sequence(u + i, n - i, &cp);
        // A byte that starts no well-formed sequence is copied as it is, so it can equal only the
        // same byte, and the loop still moves on.
        if (len == 0) {
            out += s[i++];
            continue;
        }
        char32_t f = case_fold(cp);
        // Below 0x10000 the folded value, not len, decides how many bytes are written: an f of
        // 0xE9 becomes C3 A9.
        if (f < 0x80) {
            out += static_cast<char>(f);
        } else if (f < 0x800) {
            out += static_cast<char>(0xC0 | (f >> 6));
            out += static_cast<char>(0x80 | (f & 0x3F));
        } else if (f < 0x10000) {
            out += static_cast<char>(0xE0 | (f >> 12));
            out += static_cast<char>(0x80 | ((f >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (f & 0x3F));
        } else {
            out.append(s + i, len);
        }
        i += len;
    }
    return out;
}

bool name_equal_folded(const char* a, const char* b)
{
    return name_folded(a, std::strlen(a)) == name_folded(b, std::strlen(b));
}

bool name_order_less(const char* a, size_t na, const char* b, size_t nb)
{
    size_t n = na < nb ? na : nb;
    for (size_t i = 0; i < n; ++i) {
        int ca = ascii_lower(static_cast<unsigned char>(a[i]));
        int cb = ascii_lower(static_cast<unsigned char>(b[i]));
        if (ca != cb) return ca < cb;
    }
    // A name that is the start of the other comes first: "ab" before "abc". Past this line both
    // lengths equal n, so memcmp covers the whole names, and identical ones give false, as a
    // sort's comparison must.
    if (na != nb) return na < nb;
    return std::memcmp(a, b, n) < 0;
}

namespace {

// The class named at pattern[i] ("[:alpha:]" ...) against c, in either case.
// Returns the length of the name with its brackets, or 0 when there is no
// such class there.
size_t class_at(const std::string& pattern, size_t i, int c, bool* hit)
{
    static const struct {
        const char* name;
        bool (*test)(int);
    } classes[] = {
        {"alpha", [](int x) { return x >= 'a' && x <= 'z'; }},
        {"digit", [](int x) { return x >= '0' && x <= '9'; }},
        {"alnum", [](int x) { return (x >= 'a' && x <= 'z') || (x >= '0' && x <= '9'); }},
        {"upper", [](int x) { return x >= 'a' && x <= 'z'; }},
        {"lower", [](int x) { return x >= 'a' && x <= 'z'; }},
        {"xdigit", [](int x) { return (x >= '0' && x <= '9') || (x >= 'a' && x <= 'f'); }},
        {"space", [](int x) { return x == ' ' || (x >= '\t' && x <= '\r'); }},
        {"blank", [](int x) { return x == ' ' || x == '\t'; }},
        {"punct",
         [](int x) {
             return x > ' ' && x < 0x7f && !(x >= 'a' && x <= 'z') && !(x >= '0' && x <= '9');
         }},
        {"print", [](int x) { return x >= ' ' && x < 0x7f; }},
        {"graph", [](int x) { return x > ' ' && x < 0x7f; }},
        {"cntrl", [](int x) { return x < ' ' || x == 0x7f; }},
    };
    if (pattern.compare(i, 2, "[:") != 0) return 0;
    size_t end = pattern.find(":]", i + 2);
    if (end == std::string::npos) return 0;
    std::string name = pattern.substr(i + 2, end - i - 2);
    for (const auto& k : classes) {
        if (name == k.name) {
            if (k.test(c)) *hit = true;  // c is folded: upper and lower take either case
            // For "[:alpha:]" end is i + 7, so the length returned is 9.
            return end + 2 - i;
        }
    }
    // An unknown name is no class; bracket then reads its '[' as a plain member of the set.
    return 0;
}

// The bracket expression at pattern[p] ('[' included) against c (folded).
// Returns the index just past it, or npos when it is not closed (then '['
// is an ordinary character).
size_t bracket(const std::string& pattern, size_t p, int c, bool* hit)
{
    size_t i = p + 1;
    bool negate = i < pattern.size() && (pattern[i] == '!' || pattern[i] == '^');
    if (negate) ++i;
    bool found = false;
    // A ']' in this first place is a member, not the end: "[]a]" holds ']' and 'a'.
    size_t first = i;
    for (; i < pattern.size() && (pattern[i] != ']' || i == first); ++i) {
        if (size_t n = class_at(pattern, i, c, &found)) {
            // One less than the length, because the loop's own ++i adds the last step.
            i += n - 1;
            continue;
        }
        int lo = ascii_lower(static_cast<unsigned char>(pattern[i])), hi = lo;
        // A '-' just before the closing ']' is a plain member, so "[a-]" holds 'a' and '-'. For
        // "[a-f]" lo is 97 and hi is 102, and i is left on the 'f' for the loop to step past.
        if (i + 2 < pattern.size() && pattern[i + 1] == '-' && pattern[i + 2] != ']') {
            hi = ascii_lower(static_cast<unsigned char>(pattern[i + 2]));
            i += 2;
        }
        if (lo <= c && c <= hi) found = true;
    }
    if (i >= pattern.size()) return std::string::npos;
    *hit = found != negate;
    return i + 1;
}

}  // namespace

bool glob_match_any_case(const std::string& given, const char* given_text, size_t given_len,
                         int flags)
{
    std::string pattern = name_folded(given.data(), given.size());
    std::string folded = name_folded(given_text, given_len);
    const char* text = folded.data();
    size_t len = folded.size();
    // One character of the text: a well-formed UTF-8 sequence, else a byte.
    auto step = [&](size_t t) {
        size_t n = utf8_sequence(reinterpret_cast<const unsigned char*>(text) + t, len - t);
        return n ? n : 1;
    };
    // The usual backtracking over the last '*': linear in practice, and
    // never worse than pattern times text.
    size_t p = 0, t = 0, star = std::string::npos, star_t = 0;
    while (t < len) {
        if (p < pattern.size()) {
            int pc = static_cast<unsigned char>(pattern[p]);
            int tc = ascii_lower(static_cast<unsigned char>(text[t]));
            if (pc == '*') {
                // The '*' takes nothing at first; star and star_t remember where to resume when it
                // has to take more.
                star = p++;
                star_t = t;
                continue;
            }
            bool no_match = false;
            if (pc == '[' && (flags & GLOB_BRACKETS)) {
                bool hit = false;
                size_t end = bracket(pattern, p, tc, &hit);
                if (end != std::string::npos) {
                    if (hit) {
                        p = end, ++t;
                        continue;
                    }
                    // Without this, a closed bracket that missed would be tried again below as a
                    // literal '['.
                    no_match = true;  // backtrack below
                }
            }
            if (!no_match && pc == '?') {
                ++p, t += step(t);
                continue;
            }
            if (!no_match && ascii_lower(static_cast<unsigned char>(pc)) == tc) {
                ++p, ++t;
                continue;
            }
        }
        // Reached on a mismatch, or when the pattern ends before the text. The last '*' takes one
        // more byte and matching restarts behind it: "*.txt" on "a.b.txt" fails with star_t at 0,
        // 1 and 2, then matches from 3.
        if (star == std::string::npos) return false;
        p = star + 1;
        t = ++star_t;
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    // With the text used up, only '*' can match the empty rest; anything else left in the pattern
    // means no match.
    return p == pattern.size();
}
