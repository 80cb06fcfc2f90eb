#include "encoding_guess.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "code_pages.h"
#include "utf8.h"
#include "varonel.h"

namespace {

const char* const PAGES[GUESS_PAGES] = {"cp437", "cp850", "cp1252", "cp852", "cp866"};

enum Script { NONE, LATIN, GREEK, CYRILLIC };

struct Letter {
    Script script;
    bool upper;
};

// The letters the built-in pages hold, by block; anything else is not one.
Letter letter_of(uint32_t c)
{
    if (c < 0x80) {
        if (c >= 'A' && c <= 'Z') return {LATIN, true};
        if (c >= 'a' && c <= 'z') return {LATIN, false};
        return {NONE, false};
    }
    if (c >= 0xC0 && c <= 0xFF && c != 0xD7 && c != 0xF7) return {LATIN, c <= 0xDE};
    if (c >= 0x100 && c <= 0x17F) {
        // Pairs of capital and small letter; in two runs the capital is odd.
        bool odd_capital = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        bool upper = c == 0x178 || (odd_capital ? c % 2 == 1 : c % 2 == 0);
        if (c == 0x138 || c == 0x149 || c == 0x17F) upper = false;
        return {LATIN, upper};
    }
    if (c == 0x192) return {LATIN, false};
    if (c >= 0x386 && c <= 0x3CE) return {GREEK, c <= 0x3AB};
    if (c >= 0x400 && c <= 0x45F) return {CYRILLIC, c <= 0x42F};
    return {NONE, false};
}

const uint16_t* page_map(const char* name)
{
    for (size_t i = 0; i < CODE_PAGE_COUNT; ++i)
        if (std::strcmp(CODE_PAGES[i].name, name) == 0) return CODE_PAGES[i].map;
    return nullptr;
}

// The bytes above 0x7F in the words the page reads well: a word, a run of
// letters, counts when its letters are of one script and it is written in
// small letters, in capitals, or with one capital first.
uint64_t fitting(const uint16_t* map, const unsigned char* s, size_t n)
{
    uint64_t count = 0;
    for (size_t i = 0; i < n;) {
        Letter first = letter_of(map[s[i]]);
        if (first.script == NONE) {
            ++i;
            continue;
        }
        size_t high = 0, upper = 0, len = 0;
        bool one_script = true, later_capital = false;
        for (; i < n; ++i, ++len) {
            Letter l = letter_of(map[s[i]]);
            if (l.script == NONE) break;
            one_script = one_script && l.script == first.script;
            high += s[i] >= 0x80;
            upper += l.upper;
            later_capital = later_capital || (len > 0 && l.upper);
        }
        bool cased = upper == len || !later_capital;
        if (one_script && cased) count += high;
    }
    return count;
}

// Valid multi-byte UTF-8 sequences, and the bytes above 0x7F outside them.
void utf8_count(const unsigned char* s, size_t n, uint64_t* sequences, uint64_t* bad)
{
    for (size_t i = 0; i < n;) {
        if (s[i] < 0x80) {
            ++i;
            continue;
        }
        size_t len = utf8_sequence(s + i, n - i);
        if (len) {
            ++*sequences;
            i += len;
        } else {
            ++*bad;
            ++i;
        }
    }
}

// The length of s without a UTF-8 sequence begun in its last three bytes
// and cut by its end.
size_t without_cut_sequence(const unsigned char* s, size_t n)
{
    for (size_t back = 1; back <= 3 && back <= n; ++back) {
        unsigned char c = s[n - back];
        if (c < 0x80) break;
        if (c < 0xC0) continue;  // a continuation byte: the lead is further back
        size_t want = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
        return want > back ? n - back : n;
    }
    return n;
}

}  // namespace

void guess_feed(EncodingGuess* g, const unsigned char* s, size_t n, bool cut)
{
    if (cut) n = without_cut_sequence(s, n);
    for (size_t i = 0; i < n; ++i) g->high += s[i] >= 0x80;
    utf8_count(s, n, &g->utf8_sequences, &g->utf8_bad);
    for (size_t p = 0; p < GUESS_PAGES; ++p)
        if (const uint16_t* map = page_map(PAGES[p])) g->fits[p] += fitting(map, s, n);
}

const char* guess_pick(const EncodingGuess& g, char* reason, size_t reason_size)
{
    if (!g.high) {
        std::snprintf(reason, reason_size, "%s: no text byte above 0x7F to tell the pages apart",
                      VARONEL_DEFAULT_ENCODING);
        return VARONEL_DEFAULT_ENCODING;
    }
    if (!g.utf8_bad && g.utf8_sequences) {
        std::snprintf(reason, reason_size,
                      "utf-8: all %" PRIu64 " text bytes above 0x7F form valid UTF-8", g.high);
        return "utf-8";
    }
    size_t best = 0;
    for (size_t p = 1; p < GUESS_PAGES; ++p)
        if (g.fits[p] > g.fits[best]) best = p;
    size_t second = best == 0 ? 1 : 0;
    for (size_t p = 0; p < GUESS_PAGES; ++p)
        if (p != best && g.fits[p] > g.fits[second]) second = p;
    if (4 * g.fits[best] < 3 * g.high) {
        std::snprintf(reason, reason_size,
                      "%s: nothing stands out (at best %s reads %" PRIu64 " of the %" PRIu64
                      " text bytes above 0x7F as letters of words)",
                      VARONEL_DEFAULT_ENCODING, PAGES[best], g.fits[best], g.high);
        return VARONEL_DEFAULT_ENCODING;
    }
    std::snprintf(reason, reason_size,
                  "%s: it reads %" PRIu64 " of the %" PRIu64
                  " text bytes above 0x7F as letters of words (next best %s: %" PRIu64 ")",
                  PAGES[best], g.fits[best], g.high, PAGES[second], g.fits[second]);
    return PAGES[best];
}
