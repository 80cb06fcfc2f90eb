/*
 * Collects the digits lowest first, then writes them reversed after sign and padding, adding no
 * NUL.
 */
#include "int_text.h"

char* int_text(char* p, int v, int width, char pad)
{
    char digits[12];
    int n = 0;
    // Negating as unsigned keeps INT_MIN defined: it gives 2147483648.
    unsigned u = v < 0 ? 0u - static_cast<unsigned>(v) : static_cast<unsigned>(v);
    do {
        digits[n++] = static_cast<char>('0' + u % 10);
        u /= 10;
    } while (u);
    int len = n + (v < 0);
    if (pad == '0' && v < 0) *p++ = '-';
    for (; len < width; ++len) *p++ = pad;
    if (pad != '0' && v < 0) *p++ = '-';
    while (n) *p++ = digits[--n];
    return p;
}
