// BIOS video calls (interrupt 10h) as terminal control sequences. A pure
// function, so that what each call draws can be checked by table.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int VIDEO_ROWS = 25;
constexpr int VIDEO_COLS = 80;
constexpr size_t VIDEO_SEQ_MAX = 1024;  // longest sequence of one call

// The byte registers a video call reads.
struct VIDEO_REGS {
    uint8_t ah, al, bh, ch, cl, dh, dl;
};

// The byte registers of a register block given as its bytes (b, of
// sizeof(union REGS)), however the caller filled it.
VIDEO_REGS video_regs_of(const unsigned char* b);

// Writes the sequence for one call into out (VIDEO_SEQ_MAX bytes) and
// returns its length; 0 for a call that draws nothing.
//   02h set cursor position: row DH, column DL, display page BH (only page
//       0 is shown).
//   06h scroll window up: AL rows (0 or the window's height or more blanks
//       it), blanked rows in attribute BH, window from row CH, column CL to
//       row DH, column DL. The whole 80 by 25 screen stands for the whole
//       terminal, whatever its size. A partial scroll is drawn only for
//       windows as wide as the screen.
size_t video_sequence(const VIDEO_REGS& r, char* out);
