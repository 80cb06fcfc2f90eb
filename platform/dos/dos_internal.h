// What the services' modules share among themselves: standard output's
// flush with its error handling, the terminal's suspension, and the wait
// for a file that watches the keyboard meanwhile. Not for the edition.
#pragma once

// Flushes standard output. A failed write ends the program: quietly for a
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
