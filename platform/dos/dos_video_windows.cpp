// BIOS video service on Windows: the calls drawn on the console's screen
// (CONOUT$), not on standard output, as on POSIX. A console that takes
// control sequences gets the very bytes the POSIX layer writes; an older one
// is drawn on through the console API.
#include "dosio.h"
#include "dos_console_windows.h"
#include "dos_internal.h"

#include <cstddef>
#include <cstring>

#include "video_seq.h"

namespace {

// The console API's form of a whole-screen clear (06h) and of the cursor
// (02h): the screen buffer's visible window stands for the 80 by 25 screen.
void draw_with_api(HANDLE screen, const VIDEO_REGS& r)
{
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(screen, &info)) return;
    if (r.ah == 0x06 && r.ch == 0 && r.cl == 0 && r.dh >= VIDEO_ROWS - 1 &&
        r.dl >= VIDEO_COLS - 1 && (r.al == 0 || r.al >= VIDEO_ROWS)) {
        DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
        COORD origin = {0, 0};
        DWORD done;
        FillConsoleOutputCharacterW(screen, L' ', cells, origin, &done);
        FillConsoleOutputAttribute(screen, r.bh, cells, origin, &done);
    } else if (r.ah == 0x02 && r.bh == 0) {
        COORD at = {
            static_cast<SHORT>(info.srWindow.Left + (r.dl < VIDEO_COLS ? r.dl : VIDEO_COLS - 1)),
            static_cast<SHORT>(info.srWindow.Top + (r.dh < VIDEO_ROWS ? r.dh : VIDEO_ROWS - 1))};
        SetConsoleCursorPosition(screen, at);
    }
}

}  // namespace

int int86(int intno, union REGS* in, union REGS* out)
{
    unsigned char b[sizeof(union REGS)];
    std::memcpy(b, in, sizeof b);
    dos_flush_stdout();  // what was printed comes before what is drawn
    int vt = 0;
    HANDLE screen = intno == 0x10 ? dos_console_screen(&vt) : nullptr;
    if (screen) {
        VIDEO_REGS r = video_regs_of(b);
        char seq[VIDEO_SEQ_MAX];
        size_t n = video_sequence(r, seq);
        DWORD done;
        if (vt && n)
            WriteFile(screen, seq, static_cast<DWORD>(n), &done, nullptr);
        else if (!vt)
            draw_with_api(screen, r);
    }
    if (out != in) std::memcpy(out, b, sizeof b);
    return b[offsetof(BYTEREGS, al)] | b[offsetof(BYTEREGS, ah)] << 8;
}
