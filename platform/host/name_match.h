// Names matched as the original platform's file system matched them: ASCII
// letters without regard to case, whatever the locale. Whole names, or a
// shell pattern; every part of the program that compares names in any case
// calls these.
#pragma once

#include <cstddef>
#include <string>

// A-Z as a-z; every other byte as it is.
inline int ascii_lower(unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }

// Inline, as ascii_lower: the library's decoder compares encoding names with
// it in builds that link none of the host's files.
inline bool name_equal_any_case(const char* a, const char* b)
{
    for (;; ++a, ++b) {
        int x = ascii_lower(static_cast<unsigned char>(*a));
        if (x != ascii_lower(static_cast<unsigned char>(*b))) return false;
        if (!x) return true;
    }
}

// The one order of names, as a folder list or a sorted list box shows them:
// bytes with A-Z taken as a-z, then, for names equal so, the plain bytes.
bool name_order_less(const char* a, size_t na, const char* b, size_t nb);

enum {
    GLOB_BRACKETS = 1,  // [...] is a bracket expression; else '[' is a plain character
};

// Whether the whole of text (len bytes) matches pattern without regard to
// the case of ASCII letters: '*' any run, '?' any byte and, with
// GLOB_BRACKETS, a bracket expression as in the shell: characters, ranges
// (a-z), classes ([:alpha:], [:digit:] ...: ASCII, a letter in either
// case), negated by a leading '!' or '^'; a '[' not closed is itself.
bool glob_match_any_case(const std::string& pattern, const char* text, size_t len, int flags);
