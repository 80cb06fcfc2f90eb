// Start-up of the services on Windows: standard descriptors, output in
// binary and fully buffered with its error handling, and the console's
// modes (single keys, Ctrl-C as a key, control sequences on the screen),
// restored on every way out: the end, exit(), Ctrl-Break, closing the
// console window, logging off.
#include "dosio.h"
#include "dos_console_windows.h"
#include "dos_internal.h"
#include "std_streams.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <io.h>

namespace {

HANDLE input;             // the console's input, or null
DWORD input_saved;        // its mode as found
HANDLE screen;            // CONOUT$, or null
DWORD screen_saved;       // its mode as found
bool screen_tried;        // CONOUT$ has been asked for
int screen_vt;            // 1 when the screen takes control sequences
volatile LONG modes_set;  // 1 while any mode is ours

// Called from the control handler's thread too: only console calls.
void restore_modes()
{
    if (InterlockedExchange(&modes_set, 0) == 0) return;
    if (input) SetConsoleMode(input, input_saved);
    if (screen && screen_vt) SetConsoleMode(screen, screen_saved);
}

// Ctrl-C as an event while the keys are ours (another program sent it, or
// turned processing back on, or Wine on a terminal made it a signal) is the
// key all the same: put in the console's input, it ends the listing as the
// key does, with the line end. Ctrl-Break, the console window closed, the
// session ending: the modes as they were, then the system's own handling,
// which ends the program.
BOOL WINAPI on_control(DWORD type)
{
    if (type == CTRL_C_EVENT && input && modes_set) {
        INPUT_RECORD r[2] = {};
        for (int i = 0; i < 2; ++i) {
            r[i].EventType = KEY_EVENT;
            r[i].Event.KeyEvent.bKeyDown = i == 0;
            r[i].Event.KeyEvent.wRepeatCount = 1;
            r[i].Event.KeyEvent.wVirtualKeyCode = 'C';
            r[i].Event.KeyEvent.uChar.UnicodeChar = 3;
            r[i].Event.KeyEvent.dwControlKeyState = LEFT_CTRL_PRESSED;
        }
        DWORD written = 0;
        if (WriteConsoleInputW(input, r, 2, &written) && written == 2) return TRUE;
    }
    restore_modes();
    return FALSE;
}

}  // namespace

void dos_restore_terminal(void) { restore_modes(); }

// The bytes as they are: standard error is in text mode.
void dos_error_text(const char* text, size_t n)
{
    DWORD done;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), text, static_cast<DWORD>(n), &done, nullptr);
}

HANDLE dos_console_input(void) { return input; }

HANDLE dos_console_screen(int* vt)
{
    if (!screen_tried) {
        screen_tried = true;
        HANDLE h =
            CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
        DWORD mode;
        if (h != INVALID_HANDLE_VALUE && GetConsoleMode(h, &mode)) {
            screen = h;
            screen_saved = mode;
            if (SetConsoleMode(h, mode | ENABLE_PROCESSED_OUTPUT |
                                      ENABLE_VIRTUAL_TERMINAL_PROCESSING)) {
                screen_vt = 1;
                InterlockedExchange(&modes_set, 1);
            }
        } else if (h != INVALID_HANDLE_VALUE) {
            CloseHandle(h);
        }
    }
    if (vt) *vt = screen_vt;
    return screen;
}

void dos_flush_stdout(void)
{
    errno = 0;
    SetLastError(0);
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return;
    // A reader that has gone: the run time has no one errno for it (EPIPE,
    // EINVAL or EIO by the system's error), so the system's own says it.
    DWORD last = GetLastError();
    bool gone =
        last == ERROR_NO_DATA || last == ERROR_BROKEN_PIPE || last == ERROR_PIPE_NOT_CONNECTED;
    dos_write_failed(gone ? EPIPE : errno);
}

// There is no job control on Windows: Ctrl-Z is a key like another.
void dos_suspend(void) {}

int dos_raw_mode(void) { return 0; }

void dos_init(void)
{
    static bool done;
    if (done) return;
    done = true;

    // A standard descriptor without a handle would be given to the .MEM
    // file by the next open, and the keyboard would then read the file.
    for (int fd = 0; fd <= 2; ++fd)
        if (_get_osfhandle(fd) < 0) {
            int null = _open("NUL", fd == 0 ? _O_RDONLY : _O_WRONLY);
            if (null >= 0 && null != fd) {
                _dup2(null, fd);
                _close(null);
            }
        }

    // The same bytes as on POSIX: no "\r" before each "\n". Full buffering
    // whatever standard output is; the keyboard and the screen flush it
    // before they wait or draw, and exit flushes the rest.
    binary_standard_streams();
    std::setvbuf(stdout, nullptr, _IOFBF, 1 << 16);
    std::atexit(dos_at_exit);
    SetConsoleCtrlHandler(on_control, TRUE);

    HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode;
    if (in == nullptr || in == INVALID_HANDLE_VALUE || !GetConsoleMode(in, &mode)) return;
    // Keys one at a time, unechoed, and Ctrl-C as the key 3, not a signal.
    DWORD keys = mode & ~(ENABLE_PROCESSED_INPUT | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT);
    if (!SetConsoleMode(in, keys)) return;
    input = in;
    input_saved = mode;
    InterlockedExchange(&modes_set, 1);
}
