#include "name_filter.h"

namespace {

char fold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The bracket expression at pattern[p] ('[' included) against c. Returns
// the index just past it, or npos when it is not closed (then '[' is an
// ordinary character).
size_t bracket(const std::string& pattern, size_t p, char c, bool* hit)
{
    size_t i = p + 1;
    bool negate = i < pattern.size() && (pattern[i] == '!' || pattern[i] == '^');
    if (negate) ++i;
    bool found = false;
    size_t first = i;
    for (; i < pattern.size() && (pattern[i] != ']' || i == first); ++i) {
        char lo = fold(pattern[i]), hi = lo;
        if (i + 2 < pattern.size() && pattern[i + 1] == '-' && pattern[i + 2] != ']') {
            hi = fold(pattern[i + 2]);
            i += 2;
        }
        if (lo <= fold(c) && fold(c) <= hi) found = true;
    }
    if (i >= pattern.size()) return std::string::npos;
    *hit = found != negate;
    return i + 1;
}

}  // namespace

bool glob_match_any_case(const std::string& pattern, const char* text, size_t len)
{
    // The usual backtracking over the last '*': linear in practice, and
    // never worse than pattern times text.
    size_t p = 0, t = 0, star = std::string::npos, star_t = 0;
    while (t < len) {
        if (p < pattern.size()) {
            char pc = pattern[p];
            if (pc == '*') {
                star = p++;
                star_t = t;
                continue;
            }
            if (pc == '[') {
                bool hit = false;
                size_t end = bracket(pattern, p, text[t], &hit);
                if (end != std::string::npos) {
                    if (hit) {
                        p = end, ++t;
                        continue;
                    }
                    pc = '\0';  // no match here: backtrack below
                }
            }
            if (pc == '?' || (pc != '\0' && fold(pc) == fold(text[t]))) {
                ++p, ++t;
                continue;
            }
        }
        if (star == std::string::npos) return false;
        p = star + 1;
        t = ++star_t;
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

bool NameFilter::matches(const char* name, size_t len) const
{
    if (patterns_.empty()) return true;
    for (const std::string& p : patterns_)
        if (glob_match_any_case(p, name, len)) return true;
    return false;
}
