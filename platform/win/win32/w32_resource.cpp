// Resources made at start from the edition's tables: menus, accelerator
// tables, icons; the system's own icons.
#include "w32_system.h"

namespace w32 {

void* menu_new(int popup) { return popup ? CreatePopupMenu() : CreateMenu(); }

void menu_append(void* menu, unsigned flags, uintptr_t idOrPopup, const char* text)
{
    AppendMenuA(static_cast<HMENU>(menu), flags, idOrPopup, text);
}

void* accel_new(const Accel* entries, int n)
{
    static_assert(sizeof(Accel) == sizeof(ACCEL) && offsetof(Accel, key) == offsetof(ACCEL, key) &&
                  offsetof(Accel, cmd) == offsetof(ACCEL, cmd));
    return CreateAcceleratorTableA(reinterpret_cast<ACCEL*>(const_cast<Accel*>(entries)), n);
}

void* icon_new(const uint32_t argb[32 * 32])
{
    // A 32-bit colour bitmap with its alpha, and the mask for older displays.
    BITMAPV5HEADER bh{};
    bh.bV5Size = sizeof bh;
    bh.bV5Width = 32;
    bh.bV5Height = -32;  // from the top row
    bh.bV5Planes = 1;
    bh.bV5BitCount = 32;
    bh.bV5Compression = BI_BITFIELDS;
    bh.bV5RedMask = 0x00FF0000;
    bh.bV5GreenMask = 0x0000FF00;
    bh.bV5BlueMask = 0x000000FF;
    bh.bV5AlphaMask = 0xFF000000;
    void* bits = nullptr;
    HDC dc = GetDC(nullptr);
    HBITMAP color =
        CreateDIBSection(dc, reinterpret_cast<BITMAPINFO*>(&bh), DIB_RGB_COLORS, &bits, nullptr, 0);
    ReleaseDC(nullptr, dc);
    if (!color) return nullptr;
    memcpy(bits, argb, 32 * 32 * 4);
    BYTE mask[32 * 4] = {};
    for (int p = 0; p < 32 * 32; ++p)
        if (!(argb[p] >> 24)) mask[p / 8] = BYTE(mask[p / 8] | (0x80 >> (p % 8)));
    HBITMAP mono = CreateBitmap(32, 32, 1, 1, mask);
    ICONINFO ii{TRUE, 0, 0, mono, color};
    HICON icon = CreateIconIndirect(&ii);
    DeleteObject(color);
    DeleteObject(mono);
    return icon;
}

void* system_icon(int id) { return LoadIconA(nullptr, MAKEINTRESOURCEA(id)); }

}  // namespace w32
