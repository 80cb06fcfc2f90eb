// The DOS and BIOS services the console edition calls, on POSIX and on
// Windows. A small C-style surface: the edition sees no terminal, console,
// POSIX or Windows header.
#pragma once

#include <cstddef>
#include <cstdint>

// --- Start-up -------------------------------------------------------------

// Sets up the services for the run; call first. Standard output becomes
// fully buffered (flushed before every key wait, every screen call and at
// exit). When standard input is a terminal it is put into raw mode until the
// program ends, whichever way it ends: return from main, exit(), SIGTERM,
// SIGHUP, SIGQUIT, SIGINT or SIGPIPE (on Windows a console takes single
// keys, Ctrl-C among them, until the end, Ctrl-Break or its closing). The
// standard descriptors must be open (the program's start sees to it), so
// that no file takes their place.
void dos_init(void);

// --- Files (interrupt 21h, functions 3Dh, 3Fh, 42h, 3Eh) ------------------

// Opens an existing file for reading only. A name that does not exist as
// given is looked up without regard to case in its directory and opened
// when exactly one entry there matches. A directory is not a file.
// Returns a handle, or -1.
int dos_open(const char* name);

// dos_open of name; when that fails and name holds no '.', of name with ext
// appended: the rule for a name typed without extension. opened, of
// strlen(name) + strlen(ext) + 1 bytes, gets the name opened, or the last
// one tried. Returns a handle, or -1.
int dos_open_default_ext(const char* name, const char* ext, char* opened);

// Reads up to n bytes at the file position and moves it on. Returns the
// count read (fewer at the end of the file), or -1.
int dos_read(int handle, void* buf, unsigned n);

enum { DOS_SEEK_SET = 0, DOS_SEEK_CUR = 1 };

// Moves the file position; returns the new position, or -1.
long dos_lseek(int handle, long offset, int origin);

// Returns 0 when closed, -1 for a handle that is not open.
int dos_close(int handle);

// --- Keyboard (interrupt 21h, functions 07h and 0Bh) ----------------------

// Key codes as the PC keyboard gives them: a character code 1 to 255, or an
// extended key's scan code times 256 (read as 0, then the scan code).
enum {
    KEY_CTRL_C = 0x03,
    KEY_UNKNOWN = 0x0000,  // a key with no PC scan code: still one key press
    KEY_CTRL_AT = 0x0300,  // Ctrl-@, the byte 0
    KEY_F1 = 0x3B00,
    KEY_F2 = 0x3C00,
    KEY_F3 = 0x3D00,
    KEY_F4 = 0x3E00,
    KEY_F5 = 0x3F00,
    KEY_F6 = 0x4000,
    KEY_F7 = 0x4100,
    KEY_F8 = 0x4200,
    KEY_F9 = 0x4300,
    KEY_F10 = 0x4400,
    KEY_F11 = 0x8500,
    KEY_F12 = 0x8600,
    KEY_HOME = 0x4700,
    KEY_UP = 0x4800,
    KEY_PGUP = 0x4900,
    KEY_LEFT = 0x4B00,
    KEY_RIGHT = 0x4D00,
    KEY_END = 0x4F00,
    KEY_DOWN = 0x5000,
    KEY_PGDN = 0x5100,
    KEY_INS = 0x5200,
    KEY_DEL = 0x5300,
};

// Waits for a key and returns it without echo. An extended key comes as 0,
// then its scan code with the next call; Ctrl-C comes as 3. When standard
// input has ended there is no keyboard: getch returns 3 at once.
int getch(void);

// 1 when a key is waiting, 0 when none is (or standard input has ended).
int kbhit(void);

// --- BIOS video (interrupt 10h) -------------------------------------------

// The register block of a software interrupt, as word and as byte registers
// over the same bytes (AL is the low byte of AX, and so on).
struct WORDREGS {
    uint16_t ax, bx, cx, dx, si, di, cflag;
};
struct BYTEREGS {
    uint8_t al, ah, bl, bh, cl, ch, dl, dh;
};
union REGS {
    struct WORDREGS x;
    struct BYTEREGS h;
};

// Calls interrupt intno with the registers in *in; the registers after the
// call go to *out. Only the video service 10h is there, and of it the
// functions 02h (set cursor position) and 06h (scroll window up) on a text
// screen of 80 columns by 25 rows. They are drawn with terminal control
// sequences on the controlling terminal (the console's screen on Windows),
// not on standard output; with no terminal they do nothing. Returns AX after the call.
int int86(int intno, union REGS* in, union REGS* out);
