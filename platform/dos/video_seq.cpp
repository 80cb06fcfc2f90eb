#include "video_seq.h"

#include <cstddef>
#include <cstdio>

#include "dosio.h"

namespace {

struct Seq {
    char* out;
    size_t len;
};

void add(Seq& s, const char* fmt, int a = 0, int b = 0)
{
    int n = std::snprintf(s.out + s.len, VIDEO_SEQ_MAX - s.len, fmt, a, b);
    if (n > 0) s.len += static_cast<size_t>(n);
    if (s.len >= VIDEO_SEQ_MAX) s.len = VIDEO_SEQ_MAX - 1;
}

// The PC's attribute byte as SGR colours. 07h, light grey on black, is the
// PC's normal text, so it maps to the terminal's own default colours.
void add_attribute(Seq& s, uint8_t attr)
{
    static const int ansi[8] = {0, 4, 2, 6, 1, 5, 3, 7};  // PC colour order to ANSI
    if (attr == 0x07) {
        add(s, "\x1b[0m");
        return;
    }
    add(s, "\x1b[0;3%d;4%dm", ansi[attr & 7], ansi[(attr >> 4) & 7]);
    if (attr & 0x08) add(s, "\x1b[1m");
}

size_t scroll_up(const VIDEO_REGS& r, Seq& s)
{
    int top = r.ch, left = r.cl;
    int bottom = r.dh < VIDEO_ROWS ? r.dh : VIDEO_ROWS - 1;
    int right = r.dl < VIDEO_COLS ? r.dl : VIDEO_COLS - 1;
    if (top > bottom || left > right) return 0;
    int height = bottom - top + 1;
    bool full_width = left == 0 && right == VIDEO_COLS - 1;
    bool blank = r.al == 0 || r.al >= height;

    if (blank && full_width && top == 0 && bottom == VIDEO_ROWS - 1) {
        // The cursor stays where it is, as with the BIOS.
        add_attribute(s, r.bh);
        add(s, "\x1b[2J");
        add(s, "\x1b[0m");
        return s.len;
    }
    if (!blank && !full_width) return 0;
    add(s, "\x1b"
           "7");  // keep the cursor: the BIOS does not move it
    add_attribute(s, r.bh);
    if (blank) {
        for (int row = top; row <= bottom; ++row) {
            add(s, "\x1b[%d;%dH", row + 1, left + 1);
            add(s, "\x1b[%dX", right - left + 1);
        }
    } else {
        add(s, "\x1b[%d;%dr", top + 1, bottom + 1);
        add(s, "\x1b[%dS", r.al);
        add(s, "\x1b[r");
    }
    add(s, "\x1b[0m");
    add(s, "\x1b"
           "8");
    return s.len;
}

}  // namespace

size_t video_sequence(const VIDEO_REGS& r, char* out)
{
    Seq s{out, 0};
    out[0] = '\0';
    switch (r.ah) {
    case 0x02:
        if (r.bh != 0) return 0;
        add(s, "\x1b[%d;%dH", r.dh + 1, r.dl + 1);
        return s.len;
    case 0x06:
        return scroll_up(r, s);
    default:
        return 0;
    }
}

VIDEO_REGS video_regs_of(const unsigned char* b)
{
    return {b[offsetof(BYTEREGS, ah)], b[offsetof(BYTEREGS, al)], b[offsetof(BYTEREGS, bh)],
            b[offsetof(BYTEREGS, ch)], b[offsetof(BYTEREGS, cl)], b[offsetof(BYTEREGS, dh)],
            b[offsetof(BYTEREGS, dl)]};
}
