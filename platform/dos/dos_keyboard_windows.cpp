// Keyboard on Windows. With standard input a console, the keys come from its
// input records (ReadConsoleInputW): each key press, with its repeats, as
// the PC keyboard's code. Otherwise standard input is read as bytes and
// decoded as on POSIX, so that a pipe or a file pages on the keys it holds.
#include "dosio.h"
#include "dos_console_windows.h"
#include "dos_internal.h"
#include "dos_keys.h"

#include <io.h>

namespace {

constexpr DWORD PIPE_POLL_MS = 10;

// The PC code of a key press; -1 for what is no key of its own (a shift,
// Ctrl or Alt alone, the lock keys).
int pc_key(const KEY_EVENT_RECORD& k)
{
    switch (k.wVirtualKeyCode) {
    case VK_SHIFT:
    case VK_CONTROL:
    case VK_MENU:
    case VK_LSHIFT:
    case VK_RSHIFT:
    case VK_LCONTROL:
    case VK_RCONTROL:
    case VK_LMENU:
    case VK_RMENU:
    case VK_LWIN:
    case VK_RWIN:
    case VK_CAPITAL:
    case VK_NUMLOCK:
    case VK_SCROLL:
        return -1;
    case VK_PRIOR:
        return KEY_PGUP;
    case VK_NEXT:
        return KEY_PGDN;
    case VK_HOME:
        return KEY_HOME;
    case VK_END:
        return KEY_END;
    case VK_UP:
        return KEY_UP;
    case VK_DOWN:
        return KEY_DOWN;
    case VK_LEFT:
        return KEY_LEFT;
    case VK_RIGHT:
        return KEY_RIGHT;
    case VK_INSERT:
        return KEY_INS;
    case VK_DELETE:
        return KEY_DEL;
    default:
        break;
    }
    if (k.wVirtualKeyCode >= VK_F1 && k.wVirtualKeyCode <= VK_F10)
        return KEY_F1 + ((k.wVirtualKeyCode - VK_F1) << 8);
    if (k.wVirtualKeyCode == VK_F11) return KEY_F11;
    if (k.wVirtualKeyCode == VK_F12) return KEY_F12;
    wchar_t c = k.uChar.UnicodeChar;
    if (c == 0) return KEY_UNKNOWN;
    return c <= 0xFF
               ? static_cast<int>(c)
               : static_cast<int>(KEY_UNKNOWN);  // a character beyond the PC's: still one key press
}

// Takes the console's waiting records into the key queue; with wait, first
// waits for one. Returns 0 once the console cannot be read.
int take_console(HANDLE in, bool wait)
{
    for (;;) {
        DWORD waiting = 0;
        if (!GetNumberOfConsoleInputEvents(in, &waiting)) return 0;
        if (waiting == 0) {
            if (!wait) return 1;
            if (WaitForSingleObject(in, INFINITE) != WAIT_OBJECT_0) return 0;
            continue;
        }
        INPUT_RECORD records[64];
        DWORD got = 0;
        if (!ReadConsoleInputW(in, records, 64, &got)) return 0;
        for (DWORD i = 0; i < got; ++i) {
            if (records[i].EventType != KEY_EVENT || !records[i].Event.KeyEvent.bKeyDown) continue;
            int key = pc_key(records[i].Event.KeyEvent);
            if (key < 0) continue;
            for (WORD r = records[i].Event.KeyEvent.wRepeatCount; r > 0; --r) key_push(key);
            if (records[i].Event.KeyEvent.wRepeatCount == 0) key_push(key);
        }
        if (key_input.key_count > 0 || !wait) return 1;
    }
}

}  // namespace

// Bytes of the redirected standard input: waits up to ms milliseconds (-1:
// as long as it takes). A pipe is asked how much it holds, so that nothing
// waits that should not; a file or a device is read at once. With standard
// input a console, its key records instead.
int key_fill(int ms)
{
    KEY_INPUT& in = key_input;
    if (in.eof) return 0;
    if (HANDLE console = dos_console_input()) {
        if (!take_console(console, ms != 0)) in.eof = true;
        return in.key_count > 0;
    }
    size_t room = key_room();
    if (room == 0) return 1;
    HANDLE h = GetStdHandle(STD_INPUT_HANDLE);
    if (GetFileType(h) == FILE_TYPE_PIPE && ms >= 0) {
        for (int waited = 0;; waited += PIPE_POLL_MS) {
            DWORD avail = 0;
            if (!PeekNamedPipe(h, nullptr, 0, nullptr, &avail, nullptr))
                break;  // ended: the read says so
            if (avail > 0) break;
            if (waited >= ms) return 0;
            Sleep(PIPE_POLL_MS);
        }
    }
    DWORD got = 0;
    if (!ReadFile(h, in.buf + in.len, static_cast<DWORD>(room), &got, nullptr) || got == 0) {
        in.eof = true;
        return 0;
    }
    in.len += got;
    return 1;
}

// A .MEM file that is a pipe is waited for in small steps, the keyboard
// looked at between them: Windows cannot wait for a pipe and the console
// together.
int dos_wait_readable(int fd)
{
    HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    if (GetFileType(h) != FILE_TYPE_PIPE) return 1;
    bool flushed = false;
    for (;;) {
        DWORD avail = 0;
        if (!PeekNamedPipe(h, nullptr, 0, nullptr, &avail, nullptr) || avail > 0) return 1;
        if (!flushed) {
            dos_flush_stdout();  // what was printed is on the screen before the wait
            flushed = true;
        }
        kbhit();
        if (key_ctrl_c_waiting()) return 0;
        Sleep(PIPE_POLL_MS);
    }
}
