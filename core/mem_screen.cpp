/*
 * Judges from content alone whether a value looks like a saved text screen or a list of colour
 * pairs. mem_screen_shape tests the length and the attribute bytes; mem_colours splits text at
 * commas and slashes and has parse_side read each side of a pair. Both return 0 at the first thing
 * that does not fit. mem_colours fills out as it goes, so entries may have been written even when
 * it returns 0, while count is set only on success.
 */
#include "mem_screen.h"

namespace {

bool text_byte(unsigned char b)
{
    return (b >= 0x20 && b < 0x7F) || b == '\t' || b == '\r' || b == '\n';
}

bool space(char c) { return c == ' ' || c == '\t'; }

// One side of a pair, [+*]... COLOUR [+*]... or nothing, between p and
// end: the colour a letter group or a number (8 to 15 set *high). Returns 0
// when it is not a colour.
enum Kind { PLAIN, INVERSE, BLANK };
// bright and blink are only ever set here, not cleared, so both sides of a pair can share them.
int parse_side(const char* p, const char* end, int* colour, int* bright, int* blink, int* high,
               Kind* kind)
{
    auto modifiers = [&](const char* at) {
        for (; at < end && (*at == '+' || *at == '*' || space(*at)); at++)
            if (*at == '+')
                *bright = 1;
            else if (*at == '*')
                *blink = 1;
        return at;
    };
    *colour = 0;
    *kind = PLAIN;
    p = modifiers(p);
    const char* run = p;
    while (p < end &&
           ((*p >= 'A' && *p <= 'Z') || (*p >= 'a' && *p <= 'z') || (*p >= '0' && *p <= '9')))
        p++;
    const char* run_end = p;
    // Modifiers may stand before and after the colour, but anything left over after them rejects
    // the side.
    if (modifiers(p) != end) return 0;
    if (run == run_end) return 1;  // an empty side is black
    if (*run >= '0' && *run <= '9') {
        int number = 0;
        for (const char* d = run; d < run_end; d++) {
            if (*d < '0' || *d > '9' || d - run >= 2) return 0;
            number = number * 10 + (*d - '0');
        }
        // Numbers split into a base colour and a high flag: 12 gives colour 4 with high set, 7
        // gives colour 7 without.
        if (number > 15) return 0;
        *colour = number & 7;
        *high = number >= 8;
        return 1;
    }
    if (run_end - run == 1) {
        // The letters that stand alone: black, white, underline (blue on a
        // colour screen), inverse and blank.
        struct Single {
            char letter;
            int colour;
            Kind kind;
        };
        static const Single singles[] = {
            {'N', 0, PLAIN}, {'W', 7, PLAIN}, {'U', 1, PLAIN}, {'I', 0, INVERSE}, {'X', 0, BLANK}};
        // Clearing bit 0x20 turns a lower-case letter into upper case.
        char upper = static_cast<char>(*run & ~0x20);
        for (const Single& s : singles)
            if (s.letter == upper) {
                *colour = s.colour;
                *kind = s.kind;
                return 1;
            }
    }
    // Letters combine in any order but each only once: "GR" gives 2 + 4 = 6, while "RR" is
    // refused. A lone B, G or R also ends up here.
    int bits = 0;
    for (const char* l = run; l < run_end; l++) {
        char c = static_cast<char>(*l & ~0x20);
        int bit = c == 'B' ? 1 : c == 'G' ? 2 : c == 'R' ? 4 : 0;
        if (!bit || (bits & bit)) return 0;
        bits |= bit;
    }
    *colour = bits;
    return 1;
}

}  // namespace

int mem_screen_shape(const unsigned char* bytes, size_t len, int* rows, int* columns)
{
    // Two bytes per cell, so 80 by 25 needs exactly 4000 bytes.
    int r = len == 2 * 80 * 25 ? 25 : len == 2 * 80 * 43 ? 43 : len == 2 * 80 * 50 ? 50 : 0;
    if (!r || !bytes) return 0;
    bool seen[256] = {};
    int distinct = 0;
    bool all_text = true, all_zero = true;
    // Starts at 1 and steps by 2 to visit only the attribute byte of each cell.
    for (size_t i = 1; i < len; i += 2) {
        unsigned char a = bytes[i];
        if (!seen[a]) {
            seen[a] = true;
            if (++distinct > MEM_SCREEN_MAX_ATTRIBUTES) return 0;
        }
        all_text = all_text && text_byte(a);
        all_zero = all_zero && a == 0;
    }
    // Attributes that are all text bytes suggest ordinary text of the same length, and all zeros
    // an unused buffer.
    if (all_text || all_zero) return 0;
    *rows = r;
    *columns = 80;
    return 1;
}

int mem_colours(const char* text, size_t len, MemColour* out, size_t room, size_t* count)
{
    if (!text) return 0;
    const char* end = text + len;
    size_t n = 0;
    int slash = 0;
    for (const char* p = text;; p++) {
        const char* q = p;
        while (q < end && *q != ',') q++;
        const char* mid = p;
        while (mid < q && *mid != '/') mid++;
        // An empty pair keeps -1 for both colours and still takes a place: "W/N,,N/W" counts 3.
        MemColour c{-1, -1, 0, 0};
        const char* s = p;
        while (s < q && space(*s)) s++;
        if (s < q) {
            int fg_high = 0, bg_high = 0;
            Kind fg_kind, bg_kind;
            if (!parse_side(p, mid, &c.foreground, &c.bright, &c.blink, &fg_high, &fg_kind))
                return 0;
            if (mid < q) {
                slash = 1;
                const char* again = mid + 1;
                while (again < q && *again != '/') again++;
                if (again < q) return 0;  // two slashes in a pair
                // '+' on the background brightens the foreground, as '*' on
                // either side blinks: one attribute holds both.
                if (!parse_side(mid + 1, q, &c.background, &c.bright, &c.blink, &bg_high, &bg_kind))
                    return 0;
            } else {
                c.background = 0;
                bg_kind = PLAIN;
            }
            // A high foreground number means bright and a high background number means blink:
            // "12/9" gives bright 4 on blinking 1.
            c.bright |= fg_high;
            c.blink |= bg_high;
            if (bg_kind == INVERSE) c.background = 7;
            if (fg_kind == INVERSE) {
                c.foreground = 0;
                if (mid == q) c.background = 7;
            }
            if (bg_kind == BLANK) c.background = 0;
            // Comes last because a blank foreground copies the final background: "X/W" gives 7 on
            // 7.
            if (fg_kind == BLANK) c.foreground = c.background;
        }
        // n goes on counting past room, so count tells the caller how many pairs there are, not
        // how many were stored.
        if (n < room && out) out[n] = c;
        n++;
        if (q == end) break;
        p = q;
    }
    // Without a slash anywhere, a plain word such as "W" is not taken for a colour list.
    if (!slash) return 0;
    if (count) *count = n;
    return 1;
}
