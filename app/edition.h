// Which edition the one executable runs, from the name it was started by
// and whether a graphical display can be had.
#pragma once

enum EDITION { EDITION_CONSOLE, EDITION_DESKTOP, EDITION_EXPORT };

// Started as "dravell" (the base name of argv0), the console edition; as
// "varonel-export", the export tool, display or not.
// Otherwise the desktop edition when a display can be had (WAYLAND_DISPLAY
// or DISPLAY set, or QT_QPA_PLATFORM naming a platform), else the console
// edition, as the same file ran its DOS part where no window system was.
// When DISPLAY is all there is, x_reachable(DISPLAY) must also say yes: a
// stale DISPLAY (a closed remote session, say) is no display, and the
// toolkit would end the program on it. env is getenv and x_reachable the
// display probe (display_probe.h), or stand-ins for tests.
EDITION choose_edition(const char* argv0, const char* (*env)(const char* name),
                       int (*x_reachable)(const char* display));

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
