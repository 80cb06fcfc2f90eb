// Whether a graphical display can be had, asked before anything of the
// toolkit is loaded: the toolkit ends the process on a display it cannot
// open. Nothing here links a graphics library; the X client library is
// loaded only to ask.
#pragma once

// 1 when the X display named as DISPLAY names one answers a connection,
// its authorisation included, within 2 seconds; 0 when it does not (a
// server that accepts and stays silent included), or there is no X client
// library to ask with.
int x_display_reachable(const char* display);

// 1 when the Wayland display named as WAYLAND_DISPLAY names one (a socket
// in XDG_RUNTIME_DIR, or an absolute path) accepts a connection.
int wayland_display_reachable(const char* wayland_display, const char* runtime_dir);
