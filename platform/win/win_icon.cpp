// The icon's pixels from its 16-colour data, for both backends and the
// build's icon files.
#include "winhost.h"

void WinIconPixels(const ICONDATA* d, DWORD out[32 * 32])
{
    static const DWORD palette[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                      0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                                      0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
    for (int p = 0; p < 32 * 32; ++p) {
        uint8_t b = d->abPixels[p / 2];
        int c = (p % 2) ? (b & 0x0F) : (b >> 4);
        bool clear = d->abMask[p / 8] & (0x80 >> (p % 8));
        out[p] = clear ? 0 : 0xFF000000u | palette[c];
    }
}
