// Keyboard on Windows. With standard input a console, the keys come from its
// input records (ReadConsoleInputW): each key press, with its repeats, as
// the PC keyboard's code. Otherwise standard input is read as bytes and
// decoded as on POSIX, so that a pipe or a file pages on the keys it holds.
#include "dosio.h"
#include "dos_console_windows.h"
#include "dos_internal.h"

#include <cstring>

#include <io.h>

#include "keydecode.h"

namespace {

constexpr int ESC_PAUSE_MS = 100;  // as on POSIX: the rest of a sequence
constexpr DWORD PIPE_POLL_MS = 10;

// Keys taken from the console, not yet handed out.
int keys[256];
size_t key_head, key_count;

// Bytes of a redirected standard input, not yet decoded: in_buf[in_pos, in_len).
unsigned char in_buf[4096];
size_t in_pos, in_len;
bool in_eof;  // standard input has ended, or the console went away: there is no keyboard
int pending_scan = -1;

void push_key(int key)
{
    if (key_count == sizeof keys / sizeof keys[0]) return;  // typed far ahead: the rest is lost
    keys[(key_head + key_count++) % (sizeof keys / sizeof keys[0])] = key;
}

int pop_key()
{
    int key = keys[key_head];
    key_head = (key_head + 1) % (sizeof keys / sizeof keys[0]);
    --key_count;
    return key;
}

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
            for (WORD r = records[i].Event.KeyEvent.wRepeatCount; r > 0; --r) push_key(key);
            if (records[i].Event.KeyEvent.wRepeatCount == 0) push_key(key);
        }
        if (key_count > 0 || !wait) return 1;
    }
}

// Bytes of the redirected standard input: waits up to ms milliseconds (-1:
// as long as it takes). A pipe is asked how much it holds, so that nothing
// waits that should not; a file or a device is read at once.
int fill(int ms)
{
    if (in_eof) return 0;
    if (in_pos > 0) {
        std::memmove(in_buf, in_buf + in_pos, in_len - in_pos);
        in_len -= in_pos;
        in_pos = 0;
    }
    if (in_len == sizeof in_buf) return 1;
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
    if (!ReadFile(h, in_buf + in_len, static_cast<DWORD>(sizeof in_buf - in_len), &got, nullptr) ||
        got == 0) {
        in_eof = true;
        return 0;
    }
    in_len += got;
    return 1;
}

// The next key; waits for one. -1 once there is no keyboard.
int next_key()
{
    if (HANDLE in = dos_console_input()) {
        if (key_count == 0) {
            dos_flush_stdout();  // every line is out before the wait
            if (in_eof || !take_console(in, true)) {
                in_eof = true;
                return -1;
            }
        }
        return pop_key();
    }
    for (;;) {
        if (in_pos < in_len) {
            int key = KEY_UNKNOWN;
            size_t used = key_decode(in_buf + in_pos, in_len - in_pos, !in_eof, &key);
            if (!used) {
                dos_flush_stdout();
                if (fill(ESC_PAUSE_MS)) continue;
                used = key_decode(in_buf + in_pos, in_len - in_pos, 0, &key);
            }
            in_pos += used;
            return key;
        }
        dos_flush_stdout();
        if (in_eof) return -1;
        fill(-1);
    }
}

bool ctrl_c_waiting()
{
    for (size_t i = 0; i < key_count; ++i)
        if (keys[(key_head + i) % (sizeof keys / sizeof keys[0])] == KEY_CTRL_C) return true;
    for (size_t i = in_pos; i < in_len; ++i)
        if (in_buf[i] == KEY_CTRL_C) return true;
    return false;
}

}  // namespace

int getch(void)
{
    if (pending_scan >= 0) {
        int scan = pending_scan;
        pending_scan = -1;
        return scan;
    }
    int key = next_key();
    if (key < 0) return KEY_CTRL_C;  // no keyboard any more: as Ctrl-C
    if (key == KEY_UNKNOWN || key > 0xFF) {
        pending_scan = key >> 8;
        return 0;
    }
    return key;
}

int kbhit(void)
{
    if (pending_scan >= 0 || key_count > 0 || in_pos < in_len) return 1;
    if (in_eof) return 0;
    if (HANDLE in = dos_console_input()) {
        if (!take_console(in, false)) in_eof = true;
        return key_count > 0;
    }
    fill(0);
    return in_pos < in_len;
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
        if (ctrl_c_waiting()) return 0;
        Sleep(PIPE_POLL_MS);
    }
}
