// What the window layer adds of its own, none of it the platform's: the
// resource tables that stand in for what a resource compiler bound into the
// executable, the choice of a display, the start-up, the icon's pixels.
#pragma once

#include "winapi.h"

// Menu data (RT_MENU), in template order: a MF_POPUP item's items follow it,
// and the last item of each level carries MF_END. In a text '&' marks the
// mnemonic ("&&" is a '&') and what follows a TAB is the key hint. The
// array's size in the resource table bounds the reading.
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

// Icon data (RT_ICON): 32 by 32 pixels from the top row, 4 bits each (high
// nibble the left pixel) in the standard 16-colour palette (0 black, 1 maroon,
// 2 green, 3 olive, 4 navy, 5 purple, 6 teal, 7 silver, 8 grey, 9 red, 10
// lime, 11 yellow, 12 blue, 13 fuchsia, 14 aqua, 15 white); then the mask, 1
// bit each (most significant the left pixel), 1 where transparent.
typedef struct tagICONDATA {
    BYTE abPixels[32 * 32 / 2];
    BYTE abMask[32 * 32 / 8];
} ICONDATA;

// Dialog template data (RT_DIALOG), in dialog units (a quarter of the dialog
// font's average character width, an eighth of its height) from the owner's
// client area. Controls are made in template order, which is also the Tab
// order. Styles are the platform's numbers: WS_ and DS_ for the dialog; WS_,
// SS_ (0 left, 1 centred, 3 icon), BS_ (0 push, 1 default push) and LBS_ bits
// for the controls.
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

// Chooses the toolkit's display platform before the toolkit starts (which
// ends the process on one it cannot start) and leaves it in
// QT_QPA_PLATFORM: QT_QPA_PLATFORM's when its plugin exists and, for xcb and
// wayland, its display answers; else wayland when WAYLAND_DISPLAY's
// compositor accepts and the plugin is there; else xcb when DISPLAY's server
// answers. Returns 1, or 0 with a one-line reason in lpszWhy.
typedef struct tagWIN_DISPLAY_PROBES {
    const char* (*env)(const char* name);
    int (*x_reachable)(const char* display);
    int (*wayland_reachable)(const char* wayland_display, const char* runtime_dir);
} WIN_DISPLAY_PROBES;
BOOL WinChoosePlatform(const WIN_DISPLAY_PROBES* lpProbes, LPSTR lpszWhy, int cchWhy);

// Makes the application object (the toolkit sees only argv[0]), pins the look
// (Fusion, no icons on dialog buttons, a fixed font and palette), registers
// the resources as the instance and returns what winmain returns, called with
// no previous instance, argv[1] as it is (or "") and SW_SHOWNORMAL; the
// windows left are destroyed first.
int WinStart(int argc, char** argv, const RESOURCE_TABLE* lpResources,
             int (*winmain)(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine,
                            int nCmdShow));

// The icon as the windows show it: 0xAARRGGBB from the top row, alpha 0 (and
// colour 0) where the mask is set, else 0xFF.
void WinIconPixels(const ICONDATA* lpIcon, DWORD lpPixels[32 * 32]);
