// KERNEL's string calls: plain byte strings in either backend, so one
// source serves the Qt one and Win32's; wnsprintf bounded by its count.
#include <climits>
#include <cstdarg>
#include <cstdio>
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

int wnsprintf(LPSTR out, int cb, LPCSTR fmt, ...)
{
    if (!out || cb <= 0) return 0;
    va_list ap;
    va_start(ap, fmt);
    int n = vsnprintf(out, size_t(cb), fmt, ap);
    va_end(ap);
    if (n < 0) {
        out[0] = '\0';
        return 0;
    }
    return n < cb ? n : cb - 1;
}
