// The display probe: one connection, closed at once.
#include <xcb/xcb.h>

#include "winhost.h"

int WinXDisplayReachable(const char* lpszDisplay)
{
    xcb_connection_t* c = xcb_connect(lpszDisplay, nullptr);
    int ok = !xcb_connection_has_error(c);
    xcb_disconnect(c);
    return ok;
}
