// The resource data. Texts, ids, states, styles, positions and sizes are the
// program's external interface: change none of them casually.
#include "resources.h"

#include <cstddef>

#include "program_texts.h"

namespace {

// ---------------------------------------------------------------------------
// Menu "VaronelMenu". Nothing ever enables or disables an item, so the
// grayed states hold for the whole run.
// ---------------------------------------------------------------------------

const MENUITEMDATA VaronelMenu[] = {
    {MF_POPUP, 0, "&File"},
    {MF_GRAYED, IDM_NEW, "&New"},
    {MF_ENABLED, IDM_OPEN, "&Open...\t^O"},
    {MF_GRAYED, IDM_SAVE, "&Save"},
    {MF_GRAYED, IDM_SAVEAS, "Save &As..."},
    {MF_GRAYED, IDM_PRINT, "&Print"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_ENABLED, IDM_EXIT, "E&xit"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_ENABLED | MF_END, IDM_ABOUT, "&About Varonel..."},

    {MF_POPUP | MF_END, 0, "&Edit"},
    {MF_GRAYED, IDM_UNDO, "&Undo\tAlt+BkSp"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_GRAYED, IDM_CUT, "Cu&t\tShift+Del"},
    {MF_GRAYED, IDM_COPY, "&Copy\tCtrl+Ins"},
    {MF_GRAYED, IDM_PASTE, "&Paste\tShift+Ins"},
    {MF_GRAYED | MF_END, IDM_DELETE, "&Delete\tDel"},
};

// ---------------------------------------------------------------------------
// Accelerator table "VaronelAcc", searched in order; the first match wins.
// The last entry carries Shift like the third, so it never takes effect and
// Del alone is no accelerator. Only Ctrl+O's item is enabled.
// ---------------------------------------------------------------------------

const ACCELENTRY VaronelAcc[] = {
    {FCONTROL, 0x0F, IDM_OPEN},  // the character Ctrl+O produces
    {FVIRTKEY | FALT, VK_BACK, IDM_UNDO},
    {FVIRTKEY | FSHIFT, VK_DELETE, IDM_CUT},
    {FVIRTKEY | FCONTROL, VK_INSERT, IDM_COPY},
    {FVIRTKEY | FSHIFT, VK_INSERT, IDM_PASTE},
    {FVIRTKEY | FSHIFT | ACCEL_LAST, VK_DELETE, IDM_DELETE},
};

// ---------------------------------------------------------------------------
// Icon "VaronelIcon": a sheet of memory variables (rows of name and value
// bars) under a magnifying glass. One character per pixel: a hexadecimal
// digit is a colour of the 16-colour palette, '.' is transparent.
// ---------------------------------------------------------------------------

// One row of the picture a line.
// clang-format off
constexpr const char* IconPicture[32] = {
    "................................",
    "...8888888888888888888..........",
    "...8FFFFFFFFFFFFFFFFF888........",
    "...8FFFFFFFFFFFFFFFFF8F88.......",
    "...8FF444444FF9999FFF8FF88......",
    "...8FFFFFFFFFFFFFFFFF888888.....",
    "...8FF44444FFFF22222FFFFFF8.....",
    "...8FFFFFFFFFFFFFFFFFFFFFF8.....",
    "...8FF4444444FF999FFFFFFFF8.....",
    "...8FFFFFFFFFFFFFFFFFFFFFF8.....",
    "...8FF444FFFFF2222222FFFFF8.....",
    "...8FFFFFFFFFFFFFFFFFFFFFF8.....",
    "...8FF44444FFF888888.FFFFF8.....",
    "...8FFFFFFFFF88BBBBB88FFFF8.....",
    "...8FF4444FF8BBFFBBBBB8FFF8.....",
    "...8FFFFFFF8BBFFBBBBBBB8FF8.....",
    "...8FF44448BBFBBBBBBBBBB8F8.....",
    "...8FFFFFF8BBBBBBBBBBBBB8F8.....",
    "...8FF4448BBBBBBBBBBBBBBB88.....",
    "...8FFFFF8BBBBBBBBBBBBBBB88.....",
    "...8FF4448BBBBBBBBBBBBBBB88.....",
    "...8FFFFFF8BBBBBBBBBBBBB8F8.....",
    "...8FF44448BBBBBBBBBBBBB8F8.....",
    "...8FFFFFFF8BBBBBBBBBBB8FF8.....",
    "...8FFFFFFFF8BBBBBBBBB808F8.....",
    "...8FFFFFFFFF88BBBBB880008......",
    "...8888888888888888888800000....",
    "........................000000..",
    ".........................000000.",
    "..........................00000.",
    "...........................000..",
    "................................",
};
// clang-format on

constexpr int HexDigit(char c)
{
    return c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : 0;
}

// Packs the picture into the icon format: two pixels a byte, left pixel in
// the high nibble; the mask has a 1 bit for every transparent pixel.
constexpr ICONDATA MakeIcon()
{
    ICONDATA icon{};
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            char c = IconPicture[y][x];
            int i = y * 32 + x;
            if (c == '.') {
                icon.abMask[i / 8] = (BYTE)(icon.abMask[i / 8] | (0x80 >> (i % 8)));
            } else {
                int nibble = HexDigit(c) << (i % 2 == 0 ? 4 : 0);
                icon.abPixels[i / 2] = (BYTE)(icon.abPixels[i / 2] | nibble);
            }
        }
    }
    return icon;
}

}  // namespace

const ICONDATA VaronelIcon = MakeIcon();

namespace {

// ---------------------------------------------------------------------------
// Dialog templates, in dialog units; controls in template order (also the
// Tab order and the order a static text's mnemonic follows).
// ---------------------------------------------------------------------------

const DLGITEMDATA OpenItems[] = {
    {400, "static", 0x50020000, 4, 4, 60, 10, "Open File &Name:"},
    {IDC_NAMEEDIT, "edit", 0x50810080, 4, 16, 100, 12, ""},
    {402, "static", 0x50020000, 4, 40, 32, 10, "&Files in"},
    {IDC_FILELIST, "listbox", 0x50A10001, 4, 52, 70, 56, ""},
    {IDC_DIRTEXT, "static", 0x50020000, 40, 40, 100, 10, ""},
    {IDOK, "button", 0x50010001, 87, 60, 50, 14, "&Open"},
    {IDCANCEL, "button", 0x50010000, 87, 80, 50, 14, "Cancel"},
};

const DLGDATA OpenDialog = {
    0x00C80080, 10, 10, 148, 112, "Open ", OpenItems, (int)(sizeof OpenItems / sizeof OpenItems[0]),
};

const DLGITEMDATA AboutItems[] = {
    {-1, "static", 0x50020001, 0, 2, 144, 8, "Varonel"},
    {-1, "static", 0x50020001, 0, 10, 144, 8, ABOUT_VERSION},
    {-1, "static", 0x50020001, 0, 22, 144, 8, "Copyright 2026 Varonel developers"},
    {107, "static", 0x50000001, 0, 30, 142, 11, "Written by the Varonel developers"},
    {IDOK, "button", 0x50030001, 52, 42, 32, 14, "OK"},
    {-1, "static", 0x50020001, 0, 57, 144, 8, "Display Clipper and dBase .MEM files"},
    {-1, "static", 0x50020001, 0, 65, 144, 8, "Runs under DOS or Windows"},
    {108, "static", 0x50000003, 18, 4, 16, 16, "VaronelIcon"},
};

const DLGDATA AboutDialog = {
    0x80C80080, 24,
    17,         144,
    75,         "About Varonel",
    AboutItems, (int)(sizeof AboutItems / sizeof AboutItems[0]),
};

const RESOURCE Resources[] = {
    {RT_MENU, "VaronelMenu", VaronelMenu, sizeof VaronelMenu},
    {RT_ACCELERATOR, "VaronelAcc", VaronelAcc, sizeof VaronelAcc},
    {RT_ICON, "VaronelIcon", &VaronelIcon, sizeof VaronelIcon},
    {RT_DIALOG, "Open", &OpenDialog, sizeof OpenDialog},
    {RT_DIALOG, "AboutBox", &AboutDialog, sizeof AboutDialog},
};

}  // namespace

const RESOURCE_TABLE VaronelResources = {Resources, (int)(sizeof Resources / sizeof Resources[0])};
