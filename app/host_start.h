// What the host needs before any part of the program runs. On POSIX,
// nothing: the command line's bytes are what the user typed, and standard
// output writes them as they are. On Windows, the command line comes from
// the wide one as UTF-8 (the program's code page would lose what it cannot
// show: Kölner.mem where there is no ö), and standard output is made binary,
// so that every name writes the same bytes as on POSIX (no "\r" before "\n").
#pragma once

#ifdef _WIN32
// Replaces *argc and *argv with the wide command line in UTF-8 (kept for the
// whole run; left as they are when that fails), and makes standard output
// binary.
void host_start(int* argc, char*** argv);
#else
inline void host_start(int*, char***) {}
#endif
