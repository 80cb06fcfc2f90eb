// KERNEL's string calls: plain byte strings in either backend, so one
// source serves the Qt one and Win32's.
#include <climits>
#include <cstring>

#include "winapi.h"

int lstrlen(LPCSTR s) { return s ? int(strlen(s)) : 0; }

LPSTR lstrcpy(LPSTR d, LPCSTR s) { return lstrcpyn(d, s, INT_MAX); }

LPSTR lstrcpyn(LPSTR d, LPCSTR s, int n)
{
    if (!d || n <= 0) return d;
    if (!s) s = "";
    size_t len = strnlen(s, size_t(n - 1));
    memmove(d, s, len);
    d[len] = '\0';
    return d;
}

LPSTR lstrcat(LPSTR d, LPCSTR s)
{
    if (d) lstrcpy(d + strlen(d), s);
    return d;
}
