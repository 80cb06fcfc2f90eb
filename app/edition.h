// Which edition the one executable runs, from the name it was started by
// and whether a graphical display can be had.
#pragma once

enum EDITION { EDITION_CONSOLE, EDITION_DESKTOP };

// Started as "dravell" (the base name of argv0), the console edition.
// Otherwise the desktop edition when a display is there (WAYLAND_DISPLAY or
// DISPLAY set, or QT_QPA_PLATFORM naming a platform), else the console
// edition, as the same file ran its DOS part where no window system was.
// env is getenv, or a stand-in for tests.
EDITION choose_edition(const char* argv0, const char* (*env)(const char* name));
