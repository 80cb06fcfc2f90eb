// What the services' modules share among themselves: standard output's
// flush with its error handling, the terminal's suspension, and the wait
// for a file that watches the keyboard meanwhile. Not for the edition.
#pragma once

#include <cstddef>

// Flushes standard output. A failed write ends the program (dos_write_failed): quietly for a
// reader that has gone (EPIPE), else with "dravell: write error: REASON" on
// standard error; exit code 1 either way, the terminal restored.
void dos_flush_stdout(void);

// Ctrl-Z at the terminal: the terminal as it was found, the program
// stopped as a job; raw mode again once it goes on.
void dos_suspend(void);

// 1 while standard input is the terminal in raw mode.
int dos_raw_mode(void);

// Waits until fd has something to read (or its end), first flushing what
// was printed. Keys typed meanwhile are kept for getch and kbhit. Returns 1
// when fd can be read, 0 when Ctrl-C was typed instead (it stays waiting
// as a key, for the edition to end on).
int dos_wait_readable(int fd);

// Standard output could not be written: the listing is not what the user
// asked for, so the program ends with 1, whatever it was about to return,
// after "dravell: write error: REASON" (none for EPIPE: a reader that has
// gone wants no message) and the terminal restored.
[[noreturn]] void dos_write_failed(int err);

// At exit: standard output flushed and closed (dos_write_failed when that
// fails), then the terminal as it was found.
void dos_at_exit(void);

// The host's part of the two: the terminal (or console) modes as found,
// safe to call from a signal handler; text to standard error as bytes.
void dos_restore_terminal(void);
void dos_error_text(const char* text, size_t n);
