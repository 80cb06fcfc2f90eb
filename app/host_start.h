// What the host needs before any part of the program runs.
//
// On POSIX: a closed standard descriptor would be taken by the next file
// opened (the .MEM file would become the keyboard, or the temporary output
// file would get the error messages), so each is taken by /dev/null.
//
// On Windows: the command line comes from the wide one as UTF-8 (the
// program's code page would lose what it cannot show: Kölner.mem where there
// is no ö), and standard input and output are made binary, so that every
// name reads and writes the same bytes as on POSIX (no "\r" before "\n").
#pragma once

void host_start(int* argc, char*** argv);
