// Whether the desktop edition runs, and its start, for the one executable.
// Built with the desktop edition, the module is loaded here (dlopen) and
// the display probes are asked; built without it (VARONEL_DESKTOP off, as
// on Windows) the desktop is never chosen and nothing is loaded.
#pragma once

#include "cli.h"

// 1 when the name started by and the displays ask for the desktop edition
// (choose_edition with the real probes); always 0 without the desktop.
int desktop_wanted(const char* argv0);

// Loads the module and runs the desktop edition; its exit code.
int run_desktop(const char* argv0, const CLI& cli);
