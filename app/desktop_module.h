// The desktop edition as a module of its own, loaded by the one executable
// only when the desktop edition runs, so that the console edition never
// maps the desktop toolkit. The module lies beside the executable.
#pragma once

#include "edition.h"

#define DESKTOP_MODULE_FILE "varonel-desktop.so"
#define DESKTOP_MODULE_ENTRY "varonel_desktop_main"

// What the executable hands the module: its own name, the file to open
// (or none), and how it asks whether a display answers, so that both ask
// the same way (the module adds the toolkit's platform_loads).
struct DESKTOP_START {
    const char* argv0;
    const char* file;  // the first file named on the command line, or null
    const DISPLAY_PROBES* probes;
};

// The module's entry: runs the desktop edition and returns its exit code;
// 1, after one line on standard error, when no display can be used.
typedef int (*DESKTOP_MAIN)(const DESKTOP_START* start);
