// What the window layer adds of its own to host a 16-bit program on this
// system: the resource tables that stand in for what a resource compiler
// bound into the executable, the choice of a display and the start-up that
// hands over to WinMain, and the icon's pixels for the build. None of it is the
// platform's interface. For the program's start (app/), its resource data
// (windows/resources), the build's icon tool, and tests.
#pragma once

#include "winapi.h"

// ---------------------------------------------------------------------------
// Resource data: one table per program, its entries plain constant data
// ---------------------------------------------------------------------------

// Menu data (resource type RT_MENU): an array in template order. An item
// with MF_POPUP opens a pop-up whose items follow it directly; the last item
// of each level (of the bar and of each pop-up) carries MF_END. In a text, '&'
// marks the mnemonic letter ("&&" is a plain '&') and the text after a TAB is
// shown as the key hint at the right edge. A separator is an item with
// MF_SEPARATOR. The array's size in bytes, given in the resource table,
// bounds the reading.
#define MF_END 0x0080

typedef struct tagMENUITEMDATA {
    WORD fItemFlags;
    WORD wID;  // command id, sent as wParam of WM_COMMAND; unused for pop-ups
    LPCSTR pszText;
} MENUITEMDATA;

// Accelerator data (resource type RT_ACCELERATOR): an array of entries; the
// one with ACCEL_LAST ends the table. The first entry that matches wins.
#define FVIRTKEY 0x01  // wEvent is a virtual-key code, else a character code
#define FSHIFT 0x04
#define FCONTROL 0x08
#define FALT 0x10
#define ACCEL_LAST 0x80

typedef struct tagACCELENTRY {
    BYTE fFlags;
    WORD wEvent;  // key code
    WORD wId;     // command id
} ACCELENTRY;

// Icon data (resource type RT_ICON): 32 by 32 pixels, rows from the top,
// 4 bits per pixel (high nibble the left pixel) in the standard 16-colour
// palette (0 black, 1 maroon, 2 green, 3 olive, 4 navy, 5 purple, 6 teal,
// 7 silver, 8 grey, 9 red, 10 lime, 11 yellow, 12 blue, 13 fuchsia, 14 aqua,
// 15 white); then the mask, 1 bit per pixel (most significant bit the left
// pixel), 1 where the pixel is transparent.
typedef struct tagICONDATA {
    BYTE abPixels[32 * 32 / 2];
    BYTE abMask[32 * 32 / 8];
} ICONDATA;

// Dialog template data (resource type RT_DIALOG). Position and sizes are
// in dialog units: a quarter of the dialog font's average character width
// across, an eighth of its character height down. The position counts from
// the owner's client area (from the screen with no owner). Controls are
// created in template order, which is also the Tab order and the order in
// which a static text's mnemonic looks for the next control that can take
// the focus. Styles are the platform's numbers: WS_ and DS_ for the dialog;
// WS_, SS_ (0 left, 1 centred, 3 icon), BS_ (0 push button, 1 default push
// button) and LBS_ bits for the controls.
typedef struct tagDLGITEMDATA {
    int id;          // control id; -1 for a control never addressed
    LPCSTR lpClass;  // "static", "edit", "listbox" or "button", any case
    DWORD style;
    int x;
    int y;
    int cx;
    int cy;
    LPCSTR lpText;  // SS_ICON: the name of an icon resource of the instance
} DLGITEMDATA;

typedef struct tagDLGDATA {
    DWORD style;
    int x;
    int y;
    int cx;
    int cy;
    LPCSTR lpCaption;
    const DLGITEMDATA* lpItems;
    int cItems;
} DLGDATA;

// One entry of a program's resource table: its type (RT_x), its name (a
// text, or MAKEINTRESOURCE) and its data with the data's size in bytes.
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

// ---------------------------------------------------------------------------
// Start-up
// ---------------------------------------------------------------------------

// Chooses the toolkit's display platform before the toolkit starts, the way
// a careful program does, since the toolkit ends the process on a platform
// it cannot start: QT_QPA_PLATFORM when it names a platform plugin that
// exists and, for xcb and wayland, a display that answers; else wayland
// when WAYLAND_DISPLAY names a compositor that accepts a connection and its
// plugin is there; else xcb when DISPLAY names a server that answers. The
// choice is left in QT_QPA_PLATFORM. Returns 1, or 0 with a one-line reason
// (no program name, no line break) in lpszWhy.
typedef struct tagWIN_DISPLAY_PROBES {
    const char* (*env)(const char* name);
    int (*x_reachable)(const char* display);
    int (*wayland_reachable)(const char* wayland_display, const char* runtime_dir);
} WIN_DISPLAY_PROBES;
BOOL WinChoosePlatform(const WIN_DISPLAY_PROBES* lpProbes, LPSTR lpszWhy, int cchWhy);

// Starts the desktop edition: creates the application object, pins the look
// (Fusion style, no icons on dialog buttons, a fixed font and palette),
// registers the resources as the instance, calls winmain with that instance,
// no previous instance, the command line and SW_SHOWNORMAL, destroys what
// windows are left, and returns what winmain returns. The command line is
// argv[1] as it is (a file's name may hold blanks), or "" without one; the
// toolkit sees no argument but argv[0], so that no option reaches it unasked.
int WinStart(int argc, char** argv, const RESOURCE_TABLE* lpResources,
             int (*winmain)(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine,
                            int nCmdShow));

// The icon as the windows show it: 32 by 32 pixels, rows from the top, each
// 0xAARRGGBB, alpha 0 (and colour 0) where the mask is set, else 0xFF.
void WinIconPixels(const ICONDATA* lpIcon, DWORD lpPixels[32 * 32]);
