// What the window layer adds of its own, none of it the platform's: the
// resource tables that stand in for what a resource compiler bound into the
// executable, the choice of a display, the start-up, the icon's pixels.
#pragma once

#include "winapi.h"

// Menu data (RT_MENU): a MF_POPUP item's items follow it, the last of each
// level has MF_END; '&' marks a mnemonic, a TAB starts the key hint.
#define MF_END 0x0080
typedef struct tagMENUITEMDATA {
    WORD fItemFlags;
    WORD wID;  // the command id; unused for pop-ups
    LPCSTR pszText;
} MENUITEMDATA;

// Accelerator data (RT_ACCELERATOR): entries up to the one with ACCEL_LAST.
#define FVIRTKEY 0x01  // wEvent is a virtual-key code, else a character code
#define FSHIFT 0x04
#define FCONTROL 0x08
#define FALT 0x10
#define ACCEL_LAST 0x80
typedef struct tagACCELENTRY {
    BYTE fFlags;
    WORD wEvent;
    WORD wId;
} ACCELENTRY;

// Icon data (RT_ICON): 32 by 32 pixels from the top row, a nibble each (high
// first) of the standard 16 colours (0 black, 1 maroon, 2 green, 3 olive, 4
// navy, 5 purple, 6 teal, 7 silver, 8 grey, 9 red, 10 lime, 11 yellow, 12 blue,
// 13 fuchsia, 14 aqua, 15 white); then the mask, a bit each, 1 transparent.
typedef struct tagICONDATA {
    BYTE abPixels[32 * 32 / 2];
    BYTE abMask[32 * 32 / 8];
} ICONDATA;

// Dialog templates (RT_DIALOG) in dialog units (a quarter of the font's mean
// character width, an eighth of its height) from the owner's client area;
// controls in Tab order. Styles are the platform's numbers: SS_ 0 left, 1
// centred, 3 icon; BS_ 0 push, 1 default push.
typedef struct tagDLGITEMDATA {
    int id;          // -1 for a control never addressed
    LPCSTR lpClass;  // "static", "edit", "listbox" or "button", any case
    DWORD style;
    int x, y, cx, cy;
    LPCSTR lpText;  // SS_ICON: the name of an icon resource of the instance
} DLGITEMDATA;
typedef struct tagDLGDATA {
    DWORD style;
    int x, y, cx, cy;
    LPCSTR lpCaption;
    const DLGITEMDATA* lpItems;
    int cItems;
} DLGDATA;

// A resource's type (RT_x), name (a text or MAKEINTRESOURCE), data and size.
typedef struct tagRESOURCE {
    LPCSTR lpType;
    LPCSTR lpName;
    const void* lpData;
    DWORD cbData;
} RESOURCE;

typedef struct tagRESOURCE_TABLE {
    const RESOURCE* lpEntries;
    int cEntries;
} RESOURCE_TABLE;

// Whether the toolkit's display platform plugin with this key (as
// QT_QPA_PLATFORM names it: "xcb", "wayland", "offscreen"...) is installed
// and loads, before the toolkit starts: it ends the process on a platform it
// cannot start.
BOOL WinPlatformLoads(LPCSTR lpszKey);

// Runs winmain with the resources as its instance and argv[1] (or "") as its
// command line, in an application object that sees only argv[0], with a
// pinned look; destroys the windows left and returns winmain's value.
int WinStart(int argc, char** argv, const RESOURCE_TABLE* lpResources,
             int (*winmain)(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine,
                            int nCmdShow));

// The icon as shown: 0xAARRGGBB from the top row, 0 where masked, else opaque.
void WinIconPixels(const ICONDATA* lpIcon, DWORD lpPixels[32 * 32]);
