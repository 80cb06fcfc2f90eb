// What every name of the program says about itself, in one place so that
// the names cannot drift apart: the version (from the build), the copyright
// and licence lines, the help of dravell and varonel, the console's banner
// and usage, the About box's version line. Plain text; printing is the
// caller's.
#pragma once

#include <cstddef>

extern const char ABOUT_VERSION[];  // "Version 2.0", the About box's line

// The console's start: the banner always; the description and the usage
// when the command line does not name exactly one file.
extern const char CONSOLE_BANNER[];
extern const char CONSOLE_DESCRIPTION[];
extern const char CONSOLE_USAGE[];

// --help of dravell and of varonel.
extern const char DRAVELL_HELP[];
extern const char VARONEL_HELP[];

// --version of the program started as name: "NAME (Varonel) VERSION", the
// copyright, the licence and the warranty lines. Writes at most size bytes,
// the NUL included; returns the length of the whole text.
size_t version_text(const char* name, char* out, size_t size);
