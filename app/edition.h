// Which edition the one executable runs, and on which display platform the
// desktop edition opens its window: both chosen here, from the name it was
// started by, the environment and what the displays answer.
#pragma once

#include <string>

// How the program asks about displays. env is getenv; x_reachable and
// wayland_reachable are display_probe.h's; platform_loads says whether a
// display platform of the toolkit is installed and loads, and is asked only
// by the desktop module, which has the toolkit (null before that). Tests
// give stand-ins.
struct DISPLAY_PROBES {
    const char* (*env)(const char* name);
    int (*x_reachable)(const char* display);
    int (*wayland_reachable)(const char* wayland_display, const char* runtime_dir);
    int (*platform_loads)(const char* key);
};

enum EDITION { EDITION_CONSOLE, EDITION_DESKTOP };

// Started as "dravell" (the base name of argv0), the console edition.
// Otherwise the desktop edition when a display can be had (WAYLAND_DISPLAY
// or DISPLAY set, or QT_QPA_PLATFORM naming a platform), else the console
// edition, as the same file ran its DOS part where no window system was.
// When DISPLAY is all there is, its server must also answer: a stale
// DISPLAY (a closed remote session, say) is no display, and the toolkit
// would end the program on it. (varonel-export is dispatched before this.)
EDITION choose_edition(const char* argv0, const DISPLAY_PROBES* probes);

// The desktop edition's display platform, for QT_QPA_PLATFORM before the
// toolkit starts (it ends the process on one it cannot start):
// QT_QPA_PLATFORM's first entry whose plugin loads and whose display (for
// xcb and wayland) answers; else natively on Wayland where the compositor
// answers and the plugin is there; else the X server. Returns 1 with
// *platform set, or 0 with *why saying what each display named came to.
int choose_platform(const DISPLAY_PROBES* probes, std::string* platform, std::string* why);

// 1 when the base name of argv0 (which may be null) is name, by the host's
// rules: windows_base_is on Windows, else the part after
// the last '/' compared exactly.
int base_is(const char* argv0, const char* name);

// The Windows rules: the part after the last '/', '\\' or drive colon, less a
// final ".exe", compared without regard to the case of ASCII letters, since
// the file system ignores it and a shell may start DRAVELL.EXE as dravell.
int windows_base_is(const char* argv0, const char* name);

// 1 when the base name of argv0 is "dravell": the console's name, whose one
// argument is a file whatever it looks like.
int started_as_dravell(const char* argv0);
