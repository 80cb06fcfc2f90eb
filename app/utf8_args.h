// The command line as UTF-8, as every part of the program takes names. On
// POSIX the bytes are already what the user typed; on Windows the program's
// own code page would lose what it cannot show (Kölner.mem in a code page
// without ö), so the wide command line is converted instead.
#pragma once

#ifdef _WIN32
// Replaces *argc and *argv with the wide command line in UTF-8 (kept for the
// whole run). Leaves them as they are when that fails.
void utf8_args(int* argc, char*** argv);
#else
inline void utf8_args(int*, char***) {}
#endif
