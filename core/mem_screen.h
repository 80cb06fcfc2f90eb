// Saved screens and colour settings: two kinds of character value that old
// applications save often, told from ordinary text by their bytes alone.
// Pure functions over bytes; the library exposes them as varonel_screen_shape
// and varonel_colours, so the export, the module and the page share one rule.
#pragma once

#include <stddef.h>

// 1 when the len bytes read as a saved text screen (character and attribute
// pairs, row by row), with its rows and columns; else 0 (rows and columns
// untouched). The rule:
//   - the length is 2 x 80 x 25, 2 x 80 x 43 or 2 x 80 x 50 bytes;
//   - the attribute bytes (every second byte, from the second) take at most
//     MEM_SCREEN_MAX_ATTRIBUTES values: a screen is painted in a few colours,
//     while text read two bytes at a time spreads over many;
//   - at least one attribute byte is not a text byte (printable ASCII, tab,
//     CR, LF): a text whose every other byte is text (a run of spaces, a
//     word repeated) is text, even though it has few "attributes";
//   - at least one attribute byte is not 0: black on black everywhere shows
//     nothing, and a zero-filled buffer is not a screen.
int mem_screen_shape(const unsigned char* bytes, size_t len, int* rows, int* columns);

enum { MEM_SCREEN_MAX_ATTRIBUTES = 16 };

// One pair of an xBase colour setting, as a text-mode attribute reads it.
struct MemColour {
    int foreground;  // 0 to 7: N B G BG R RB GR W; -1 for an empty slot
    int background;  // 0 to 7; -1 for an empty slot
    int bright;      // '+': the foreground's bright form
    int blink;       // '*': blinking (on most displays, a bright background)
};

// 1 when the len bytes parse whole as a colour setting, else 0. A setting
// is pairs separated by commas, each FOREGROUND[/BACKGROUND] (either side
// may be left empty, as may a pair: "W/B,,N/W" keeps the second slot); a
// colour is a letter group N B G BG R RB GR W (any case, the letters of a
// group in either order), U (underline: blue on colour displays), I
// (inverse: black on white), X (blank: the foreground drawn as its
// background), or a number 0 to 15 (8 to 15 the bright forms, which set
// bright on a foreground and blink on a background); '+' and '*' may stand
// before or after the colour on either side. Spaces around the parts are
// allowed. At least one pair must hold a '/': a lone "N" or "B" is far
// more often a value than black or blue. A side left empty is N (black);
// an empty slot, which keeps the setting it stands for, has foreground and
// background -1. Up to room pairs go to out (it may be NULL with room 0);
// *count gets how many there are.
int mem_colours(const char* text, size_t len, MemColour* out, size_t room, size_t* count);
