// What the Windows twins of the services share among themselves: the
// console's input and output, their modes as found, and their restoration.
// Not for the edition.
#pragma once

#include <windows.h>

// The console's input when standard input is one (its mode set for single
// keys by dos_init), else null: standard input is then read as bytes.
HANDLE dos_console_input(void);

// The console's screen (CONOUT$), even when standard output is redirected,
// as the POSIX layer draws on /dev/tty; null when there is none. *vt tells
// whether it takes control sequences (ENABLE_VIRTUAL_TERMINAL_PROCESSING,
// set on first use and restored with the rest).
HANDLE dos_console_screen(int* vt);
