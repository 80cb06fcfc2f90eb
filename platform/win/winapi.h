// The window layer's interface: the USER and KERNEL services of a 16-bit
// window system, and the shell's file drop, as the desktop edition calls
// them, on top of Qt 6 Widgets.
// Plain C-style declarations only; no toolkit header is included here.
//
// What a caller may rely on, beyond the obvious:
// - Every handle is a small number from a table, 0 is none. Window, menu,
//   icon, cursor, accelerator, resource, memory, instance and drop handles are
//   16-bit and drawn from one pool, so a handle of one kind is never a valid
//   handle of another. Numbers are not reused until the pool wraps, so the
//   handle of a destroyed window is no longer a window.
// - There is one message queue, in posting order. GetMessage waits in the
//   toolkit's event loop until a message is there.
// - Key presses arrive as WM_KEYDOWN (WM_SYSKEYDOWN while Alt is held
//   without Control, and for F10); TranslateMessage posts the WM_CHAR
//   (WM_SYSCHAR) that the key produces; key presses are delivered to a
//   built-in control only when their WM_KEYDOWN/WM_KEYUP is dispatched.
// - Notifications of controls (BN_CLICKED, LBN_SELCHANGE, LBN_DBLCLK) are
//   posted to the parent as WM_COMMAND, wParam the control's id, lParam the
//   control's handle in the low word and the code in the high word.
//   LBN_ERRSPACE is sent at once, from inside the LB_ADDSTRING that failed.
//   A menu choice posts WM_COMMAND with the item's id and lParam 0; an
//   accelerator sends it with 1 in lParam's high word.
// - Strings are single-byte texts; what the toolkit shows is their Latin-1
//   reading.
// - On POSIX the directory separator is '/', and there are no drives.
#pragma once

#include <cstddef>
#include <cstdint>

// ---------------------------------------------------------------------------
// Handles and basic types
// ---------------------------------------------------------------------------

#define FAR
#define NEAR
#define PASCAL
#define WINAPI
#define CALLBACK

typedef uint8_t BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef int32_t LONG;
typedef uint16_t UINT;  // message numbers are 16 bits wide
typedef int BOOL;       // nonzero is TRUE
typedef WORD WPARAM;
// lParam holds what the 16-bit system's 32-bit lParam held in its low 32 bits
// (HIWORD and LOWORD read those), and is wide enough for a pointer, so the
// messages that carry a text take (LPARAM)(LPSTR)text as on the original.
typedef intptr_t LPARAM;
typedef LONG LRESULT;
typedef char* LPSTR;
typedef const char* LPCSTR;
typedef char* PSTR;
typedef void* LPVOID;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

typedef WORD HANDLE;
typedef HANDLE HWND;
typedef HANDLE HINSTANCE;
typedef HANDLE HMENU;
typedef HANDLE HICON;
typedef HANDLE HCURSOR;
typedef HANDLE HBRUSH;
typedef HANDLE HACCEL;
typedef HANDLE HRSRC;
typedef HANDLE HLOCAL;
typedef HANDLE LOCALHANDLE;
// File handles are numbered from 5, at most 15 open at once; never 0 or -1,
// so a dialog can end with one and still tell it from -1 and from 0.
typedef int HFILE;
#define HFILE_ERROR (-1)

#define LOBYTE(w) ((BYTE)((w)&0xFF))
#define HIBYTE(w) ((BYTE)(((WORD)(w) >> 8) & 0xFF))
#define LOWORD(l) ((WORD)((DWORD)(l)&0xFFFF))
#define HIWORD(l) ((WORD)(((DWORD)(l) >> 16) & 0xFFFF))
#define MAKELONG(lo, hi) ((LONG)(((DWORD)(WORD)(lo)) | (((DWORD)(WORD)(hi)) << 16)))

// A resource named by number instead of by text: numbers below 0x10000 stand
// in the name's place.
#define MAKEINTRESOURCE(i) ((LPCSTR)(uintptr_t)(WORD)(i))
#define IS_INTRESOURCE(p) (((uintptr_t)(p) >> 16) == 0)

typedef struct tagPOINT {
    int x;
    int y;
} POINT;

typedef struct tagRECT {
    int left;
    int top;
    int right;
    int bottom;
} RECT;
typedef RECT* LPRECT;

// ---------------------------------------------------------------------------
// Window classes and windows
// ---------------------------------------------------------------------------

// A window procedure: window, message, wParam (16 bits), lParam (32 bits).
typedef LONG (*WNDPROC)(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

// Class styles.
#define CS_VREDRAW 0x0001
#define CS_HREDRAW 0x0002
#define CS_DBLCLKS 0x0008

// System colours; a class brush of (COLOR_x + 1) paints in that colour.
// COLOR_APPWORKSPACE + 1 (13) is the application-workspace colour.
#define COLOR_WINDOW 5
#define COLOR_WINDOWTEXT 8
#define COLOR_APPWORKSPACE 12
#define COLOR_HIGHLIGHT 13
#define COLOR_BTNFACE 15

#define RGB(r, g, b) ((DWORD)(((BYTE)(r)) | ((DWORD)(BYTE)(g) << 8) | ((DWORD)(BYTE)(b) << 16)))
#define GetRValue(c) ((BYTE)((c)&0xFF))
#define GetGValue(c) ((BYTE)(((c) >> 8) & 0xFF))
#define GetBValue(c) ((BYTE)(((c) >> 16) & 0xFF))

// The colour of a system colour index, as RGB().
DWORD GetSysColor(int nIndex);

typedef struct tagWNDCLASS {
    WORD style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;  // extra bytes are not supported: must be 0
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;  // a system colour + 1, or 0 for none
    LPCSTR lpszMenuName;   // a menu resource of hInstance, or NULL
    LPCSTR lpszClassName;
} WNDCLASS;

// Registers a class; names are compared without regard to case. Returns 0
// when the class is already registered or the record is incomplete.
BOOL RegisterClass(const WNDCLASS* lpWndClass);

// Window styles.
#define WS_OVERLAPPED 0x00000000
#define WS_POPUP 0x80000000
#define WS_CHILD 0x40000000
#define WS_MINIMIZE 0x20000000
#define WS_VISIBLE 0x10000000
#define WS_DISABLED 0x08000000
#define WS_CLIPSIBLINGS 0x04000000
#define WS_CLIPCHILDREN 0x02000000
#define WS_MAXIMIZE 0x01000000
#define WS_CAPTION 0x00C00000
#define WS_BORDER 0x00800000
#define WS_DLGFRAME 0x00400000
#define WS_VSCROLL 0x00200000
#define WS_HSCROLL 0x00100000
#define WS_SYSMENU 0x00080000
#define WS_THICKFRAME 0x00040000
#define WS_GROUP 0x00020000
#define WS_TABSTOP 0x00010000
#define WS_MINIMIZEBOX 0x00020000
#define WS_MAXIMIZEBOX 0x00010000
#define WS_OVERLAPPEDWINDOW                                                                        \
    (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)

// For x, y, width and height of an overlapped window: the system chooses.
// Both 0x8000 and its 16-bit signed reading (-32768) are understood.
#define CW_USEDEFAULT ((int)0x8000)

// Creates a window of a registered class or of a built-in control class
// ("Listbox", "Edit", "Static", "Button", any case; a control must be a
// WS_CHILD). For a child, hMenu is its control id; an overlapped window gets
// its class's menu. WM_CREATE is sent, then WM_SIZE with the client size.
// Returns 0 when the class is unknown, the parent is not a window, or the
// window procedure answers WM_CREATE with -1.
HWND CreateWindow(LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle, int X, int Y, int nWidth,
                  int nHeight, HWND hWndParent, HMENU hMenu, HINSTANCE hInstance, LPVOID lpParam);

// Destroys the windows it owns (its dialogs), then sends WM_DESTROY to the
// window and then to each of its children, and releases them all: their
// handles are no longer windows, and their queued messages are dropped.
BOOL DestroyWindow(HWND hWnd);
BOOL IsWindow(HWND hWnd);
BOOL IsWindowVisible(HWND hWnd);
BOOL IsWindowEnabled(HWND hWnd);
// Enables or disables input to a window (a disabled window and its children
// take no keys, clicks or close requests); a top-level window is not greyed,
// a control is. Returns the former disabled state.
BOOL EnableWindow(HWND hWnd, BOOL bEnable);

// ShowWindow commands.
#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_NORMAL 1
#define SW_SHOWMINIMIZED 2
#define SW_SHOWMAXIMIZED 3
#define SW_MAXIMIZE 3
#define SW_SHOWNOACTIVATE 4
#define SW_SHOW 5
#define SW_MINIMIZE 6
#define SW_SHOWMINNOACTIVE 7
#define SW_SHOWNA 8
#define SW_RESTORE 9

// Returns whether the window was visible before.
BOOL ShowWindow(HWND hWnd, int nCmdShow);
// Paints the window's invalid parts at once (nothing when it is hidden).
void UpdateWindow(HWND hWnd);
// Marks the rectangle (NULL: the whole client area) for repainting.
void InvalidateRect(HWND hWnd, const RECT* lpRect, BOOL bErase);
// Children move within their parent's client area; an overlapped window's
// width and height are its outer size, menu bar included.
void MoveWindow(HWND hWnd, int X, int Y, int nWidth, int nHeight, BOOL bRepaint);
// left and top are 0; right and bottom are the client area's size.
void GetClientRect(HWND hWnd, LPRECT lpRect);
void SetWindowText(HWND hWnd, LPCSTR lpString);
// Copies at most nMaxCount - 1 characters and a NUL; returns the count.
int GetWindowText(HWND hWnd, LPSTR lpString, int nMaxCount);
int GetWindowTextLength(HWND hWnd);
// Returns the window that had the focus, or 0.
HWND SetFocus(HWND hWnd);
HWND GetFocus(void);
HWND GetParent(HWND hWnd);
HWND GetActiveWindow(void);

// Class words.
#define GCW_HBRBACKGROUND (-10)
#define GCW_HCURSOR (-12)
#define GCW_HICON (-14)
#define GCW_STYLE (-26)

// GCW_HICON replaces the icon of the class: every window of the class shows
// it. Returns the former value.
WORD SetClassWord(HWND hWnd, int nIndex, WORD wNewWord);
WORD GetClassWord(HWND hWnd, int nIndex);

// ---------------------------------------------------------------------------
// Messages and the message loop
// ---------------------------------------------------------------------------

#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_MOVE 0x0003
#define WM_SIZE 0x0005
#define WM_ACTIVATE 0x0006
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_ENABLE 0x000A
#define WM_SETREDRAW 0x000B
#define WM_SETTEXT 0x000C
#define WM_GETTEXT 0x000D
#define WM_GETTEXTLENGTH 0x000E
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
#define WM_QUERYENDSESSION 0x0011
#define WM_QUIT 0x0012
#define WM_ERASEBKGND 0x0014
#define WM_ENDSESSION 0x0016
#define WM_SHOWWINDOW 0x0018
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
#define WM_SYSKEYDOWN 0x0104
#define WM_SYSKEYUP 0x0105
#define WM_SYSCHAR 0x0106
#define WM_INITDIALOG 0x0110
#define WM_COMMAND 0x0111
#define WM_SYSCOMMAND 0x0112
#define WM_USER 0x0400

// WM_SIZE wParam.
#define SIZE_RESTORED 0
#define SIZE_MINIMIZED 1
#define SIZE_MAXIMIZED 2
#define SIZENORMAL SIZE_RESTORED
#define SIZEICONIC SIZE_MINIMIZED
#define SIZEFULLSCREEN SIZE_MAXIMIZED

// Virtual-key codes (wParam of WM_KEYDOWN); letters and digits are their
// upper-case ASCII codes.
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_MENU 0x12
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_PRIOR 0x21
#define VK_NEXT 0x22
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_INSERT 0x2D
#define VK_DELETE 0x2E
#define VK_F1 0x70
#define VK_F4 0x73
#define VK_F10 0x79
#define VK_F12 0x7B

// In lParam of key messages: bit 29 is set while Alt is held.
#define KF_ALTDOWN_BIT 0x20000000

typedef struct tagMSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;  // milliseconds since the layer started
    POINT pt;
} MSG;
typedef MSG* LPMSG;

// Waits for the next message whose window is hWnd (0: any, and messages for
// no window) and whose number lies in wMsgFilterMin..Max (both 0: any).
// Returns FALSE for WM_QUIT, TRUE otherwise.
BOOL GetMessage(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax);

#define PM_NOREMOVE 0x0000
#define PM_REMOVE 0x0001
// As GetMessage, without waiting; returns FALSE when there is no message.
BOOL PeekMessage(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg);

// For WM_KEYDOWN and WM_SYSKEYDOWN that produce a character, posts WM_CHAR
// or WM_SYSCHAR with it, to be read next, before key messages already
// waiting (Control+letter gives 1 to 26). Returns TRUE for key messages.
BOOL TranslateMessage(const MSG* lpMsg);
// Calls the window procedure of the message's window; 0 when it is none.
LONG DispatchMessage(const MSG* lpMsg);
LONG SendMessage(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
// Returns FALSE when hWnd is neither 0 nor a window.
BOOL PostMessage(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
// Posts WM_QUIT with nExitCode as its wParam.
void PostQuitMessage(int nExitCode);
// Default handling: WM_CLOSE destroys the window, WM_QUERYENDSESSION answers
// TRUE, Alt+F4 closes the window, WM_SETTEXT/WM_GETTEXT/WM_GETTEXTLENGTH
// set and read the caption; anything else gives 0.
LONG DefWindowProc(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);

// ---------------------------------------------------------------------------
// Menus, accelerators and resources
// ---------------------------------------------------------------------------

// Resource types.
#define RT_CURSOR MAKEINTRESOURCE(1)
#define RT_BITMAP MAKEINTRESOURCE(2)
#define RT_ICON MAKEINTRESOURCE(3)
#define RT_MENU MAKEINTRESOURCE(4)
#define RT_DIALOG MAKEINTRESOURCE(5)
#define RT_STRING MAKEINTRESOURCE(6)
#define RT_ACCELERATOR MAKEINTRESOURCE(9)
#define RT_ACCELERATOR_ID 9  // the same as a number, for texts and tables

// Menu item flags, in menu data and for the menu calls.
#define MF_BYCOMMAND 0x0000
#define MF_ENABLED 0x0000
#define MF_GRAYED 0x0001
#define MF_DISABLED 0x0002
#define MF_CHECKED 0x0008
#define MF_POPUP 0x0010
#define MF_END 0x0080  // last item of its level (in menu data only)
#define MF_SEPARATOR 0x0800

// Menu data (resource type RT_MENU): an array in template order. An item
// with MF_POPUP opens a pop-up whose items follow it directly; the last item
// of each level (of the bar and of each pop-up) carries MF_END. In a text, '&'
// marks the mnemonic letter ("&&" is a plain '&') and the text after a TAB is
// shown as the key hint at the right edge. A separator is an item with
// MF_SEPARATOR (or flags 0, id 0 and no text). The array's size in bytes,
// given in the resource table, bounds the reading.
typedef struct tagMENUITEMDATA {
    WORD fItemFlags;
    WORD wID;  // command id, sent as wParam of WM_COMMAND; unused for pop-ups
    LPCSTR pszText;
} MENUITEMDATA;

// Accelerator data (resource type RT_ACCELERATOR): an array of entries; the
// one with ACCEL_LAST ends the table. The first entry that matches wins.
#define FVIRTKEY 0x01  // wEvent is a virtual-key code, else a character code
#define FNOINVERT 0x02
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

// Makes an instance with the given resources (the table is not copied: it
// must outlive the instance). Returns its handle, 0 on failure.
HINSTANCE WinRegisterInstance(const RESOURCE_TABLE* lpResources);

// Starts the desktop edition: creates the application object, pins the look
// (Fusion style, no icons on dialog buttons, a fixed font and palette),
// registers the resources as the instance, calls winmain with that instance,
// no previous instance, the command line (the arguments joined by blanks)
// and SW_SHOWNORMAL, destroys what windows are left, and returns what
// winmain returns.
int WinStart(int argc, char** argv, const RESOURCE_TABLE* lpResources,
             int (*winmain)(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine,
                            int nCmdShow));

// Whether the X display named (as DISPLAY names one) answers a connection,
// so that a program can tell a display it can use from a stale name before
// the toolkit, which ends the process on a display it cannot open, tries.
int WinXDisplayReachable(const char* lpszDisplay);

// Finds a resource by name and type; names compare without regard to case.
// Returns 0 when the instance has none.
HRSRC FindResource(HINSTANCE hInstance, LPCSTR lpName, LPCSTR lpType);
// Returns 0 when there is no such table; loading the same table twice
// gives the same handle.
HACCEL LoadAccelerators(HINSTANCE hInstance, LPCSTR lpTableName);
// For WM_KEYDOWN/WM_SYSKEYDOWN (virtual-key entries) and WM_CHAR/WM_SYSCHAR
// (character entries) compares the entries in order. A virtual-key entry
// matches when Shift, Control and Alt are held exactly as its bits say; a
// character entry matches the character, and Alt as its bit says (the
// character already reflects Shift and Control). The first matching entry
// decides: when hWnd's menu holds its command grayed or disabled, no command
// is sent; otherwise WM_COMMAND with the command id (lParam 0x10000) is sent
// to hWnd. Returns nonzero when an entry matched, so the key is not to be
// translated or dispatched.
int TranslateAccelerator(HWND hWnd, HACCEL hAccTable, LPMSG lpMsg);

// A menu from the instance's resources, for a window or for tests.
HMENU LoadMenu(HINSTANCE hInstance, LPCSTR lpMenuName);
HMENU GetMenu(HWND hWnd);
// Returns the former state (MF_GRAYED/MF_DISABLED bits), -1 for no such item.
BOOL EnableMenuItem(HMENU hMenu, UINT wIDEnableItem, UINT wEnable);
// The item's flags (MF_GRAYED, MF_DISABLED, MF_CHECKED), (UINT)-1 for no
// such item.
UINT GetMenuState(HMENU hMenu, UINT wId, UINT wFlags);

// ---------------------------------------------------------------------------
// Cursors and icons
// ---------------------------------------------------------------------------

#define IDI_APPLICATION MAKEINTRESOURCE(32512)
#define IDI_HAND MAKEINTRESOURCE(32513)
#define IDI_QUESTION MAKEINTRESOURCE(32514)
#define IDI_EXCLAMATION MAKEINTRESOURCE(32515)
#define IDI_ASTERISK MAKEINTRESOURCE(32516)

#define IDC_ARROW MAKEINTRESOURCE(32512)
#define IDC_IBEAM MAKEINTRESOURCE(32513)
#define IDC_WAIT MAKEINTRESOURCE(32514)

// hInstance 0 with an IDI_ name gives a system icon; otherwise an RT_ICON
// resource of the instance. 0 when there is none.
HICON LoadIcon(HINSTANCE hInstance, LPCSTR lpIconName);
// hInstance 0 with IDC_ARROW, IDC_IBEAM or IDC_WAIT; 0 for anything else.
HCURSOR LoadCursor(HINSTANCE hInstance, LPCSTR lpCursorName);
// Shows the cursor over all windows of the program until the next call;
// returns the cursor shown before (the arrow at first).
HCURSOR SetCursor(HCURSOR hCursor);

// ---------------------------------------------------------------------------
// Dialogs and controls
// ---------------------------------------------------------------------------

// A dialog procedure: returns nonzero when it handled the message.
typedef BOOL (*DLGPROC)(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
// A procedure instance. Make one from a DLGPROC by a cast:
// MakeProcInstance((FARPROC)MYDLGPROC, hInst); DialogBox casts it back.
typedef void (*FARPROC)(void);  // the generic procedure type of C++

FARPROC MakeProcInstance(FARPROC lpProc, HINSTANCE hInstance);
void FreeProcInstance(FARPROC lpProc);

// Dialog styles.
#define DS_ABSALIGN 0x01
#define DS_SYSMODAL 0x02
#define DS_MODALFRAME 0x80

// Dialog template data (resource type RT_DIALOG). Position and sizes are
// in dialog units: a quarter of the dialog font's average character width
// across, an eighth of its character height down. The position counts from
// the owner's client area (from the screen with DS_ABSALIGN or no owner).
// Controls are created in template order, which is also the Tab order and
// the order in which a static text's mnemonic looks for the next control
// that can take the focus.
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

// Runs a modal dialog from the instance's template lpTemplateName. The
// procedure gets WM_INITDIALOG first; when it answers TRUE the focus goes to
// the first control with WS_TABSTOP, when FALSE it has placed the focus
// itself. While the dialog runs, its owner's top-level window takes no input
// and the caller waits; messages for other windows are still dispatched.
// Tab and Shift+Tab move through the WS_TABSTOP controls in template order;
// Alt+letter acts on the control whose text has that mnemonic (a static
// text's moves the focus to the next control that can take it); Enter sends
// WM_COMMAND with the focused push button's id, else the default push
// button's (BS_DEFPUSHBUTTON), else IDOK; Esc and the Close command give
// WM_COMMAND IDCANCEL. When the dialog ends, its owner is made active again
// and the focus goes back where it was. Returns the value given to
// EndDialog; -1 when the template cannot be found or the dialog not made;
// 0 when WM_QUIT arrives while it runs (WM_QUIT stays queued) or the dialog
// is destroyed without EndDialog.
int DialogBox(HINSTANCE hInstance, LPCSTR lpTemplateName, HWND hWndParent, FARPROC lpDialogFunc);
// Ends the dialog once its procedure returns; nResult becomes DialogBox's.
void EndDialog(HWND hDlg, int nResult);
// Handles the dialog keys above for a message of the dialog or its
// controls; returns TRUE when the message was used.
BOOL IsDialogMessage(HWND hDlg, LPMSG lpMsg);
HWND GetDlgItem(HWND hDlg, int nIDDlgItem);
// A child window's control id; 0 for a window that is not a child.
int GetDlgCtrlID(HWND hWnd);
// Copies at most nMaxCount - 1 characters and a NUL (nothing when nMaxCount
// is 0 or less); returns the count copied.
int GetDlgItemText(HWND hDlg, int nIDDlgItem, LPSTR lpString, int nMaxCount);
void SetDlgItemText(HWND hDlg, int nIDDlgItem, LPCSTR lpString);
LONG SendDlgItemMessage(HWND hDlg, int nIDDlgItem, UINT wMsg, WPARAM wParam, LPARAM lParam);

// Dialog command ids (also MessageBox results).
#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7

// Static styles.
#define SS_LEFT 0x00
#define SS_CENTER 0x01
#define SS_RIGHT 0x02
#define SS_ICON 0x03

// Button styles and notification.
#define BS_PUSHBUTTON 0x00
#define BS_DEFPUSHBUTTON 0x01
#define BN_CLICKED 0

// Edit styles and messages. EM_SETSEL: lParam's low word the first
// character, high word the end (past the last selected one; 32767 or more
// means the end of the text). EM_GETSEL returns them the same way.
#define ES_LEFT 0x0000
#define ES_CENTER 0x0001
#define ES_RIGHT 0x0002
#define ES_AUTOHSCROLL 0x0080
#define EM_GETSEL (WM_USER + 0)
#define EM_SETSEL (WM_USER + 1)
#define EM_LIMITTEXT (WM_USER + 21)

// List box styles. LBS_SORT puts each line added at its place in ascending
// order: texts compare byte by byte with the letters A-Z taken as a-z, then
// (only between texts equal so) by plain byte value; a line equal to lines
// already there goes after them. LBS_USETABSTOPS expands TAB characters at a
// tab stop every 32 dialog units.
#define LBS_NOTIFY 0x0001
#define LBS_SORT 0x0002
#define LBS_NOREDRAW 0x0004
#define LBS_USETABSTOPS 0x0080
#define LBS_STANDARD (LBS_NOTIFY | LBS_SORT | WS_VSCROLL | WS_BORDER)

// List box messages. LB_ADDSTRING (lParam the text) returns the line's
// index, or LB_ERRSPACE after sending LBN_ERRSPACE to the parent when the
// line cannot be added. LB_GETTEXT copies line wParam into the buffer at
// lParam, which must hold LB_GETTEXTLEN + 1 bytes.
#define LB_ADDSTRING (WM_USER + 1)
#define LB_DELETESTRING (WM_USER + 3)
#define LB_RESETCONTENT (WM_USER + 5)
#define LB_SETCURSEL (WM_USER + 7)
#define LB_GETCURSEL (WM_USER + 9)
#define LB_GETTEXT (WM_USER + 10)
#define LB_GETTEXTLEN (WM_USER + 11)
#define LB_GETCOUNT (WM_USER + 12)
#define LB_OKAY 0
#define LB_ERR (-1)
#define LB_ERRSPACE (-2)

// List box notifications (high word of WM_COMMAND's lParam). LBN_ERRSPACE is
// -2 as HIWORD reads it (0xFFFE), so `HIWORD(lParam) == LBN_ERRSPACE` holds.
#define LBN_ERRSPACE ((WORD)0xFFFE)
#define LBN_SELCHANGE 1
#define LBN_DBLCLK 2

// ---------------------------------------------------------------------------
// Message boxes
// ---------------------------------------------------------------------------

#define MB_OK 0x0000
#define MB_OKCANCEL 0x0001
#define MB_ABORTRETRYIGNORE 0x0002
#define MB_YESNOCANCEL 0x0003
#define MB_YESNO 0x0004
#define MB_RETRYCANCEL 0x0005
#define MB_ICONHAND 0x0010
#define MB_ICONSTOP MB_ICONHAND
#define MB_ICONQUESTION 0x0020
#define MB_ICONEXCLAMATION 0x0030
#define MB_ICONASTERISK 0x0040
#define MB_ICONINFORMATION MB_ICONASTERISK
#define MB_DEFBUTTON1 0x0000
#define MB_DEFBUTTON2 0x0100
#define MB_DEFBUTTON3 0x0200
#define MB_APPLMODAL 0x0000
#define MB_SYSTEMMODAL 0x1000
#define MB_TASKMODAL 0x2000

// A modal box: the owner's top-level window (none: every window of the
// program) takes no input until it is answered, and is active again after.
// A line break in the text starts a new line. A NULL caption shows "Error".
// Esc answers IDCANCEL where there is a Cancel button, IDOK in a box with
// only OK, and nothing otherwise. Returns the ID of the button chosen.
int MessageBox(HWND hWndParent, LPCSTR lpText, LPCSTR lpCaption, UINT wType);

// ---------------------------------------------------------------------------
// Directory lists
// ---------------------------------------------------------------------------

#define DDL_READWRITE 0x0000
#define DDL_READONLY 0x0001
#define DDL_HIDDEN 0x0002
#define DDL_SYSTEM 0x0004
#define DDL_DIRECTORY 0x0010
#define DDL_ARCHIVE 0x0020
#define DDL_POSTMSGS 0x2000
#define DDL_DRIVES 0x4000
#define DDL_EXCLUSIVE 0x8000

// The longest text DlgDirSelect writes, its NUL included; DlgDirList leaves
// out names whose typed-back form would be longer.
#define DLGDIR_MAXSELECT 128

// Fills list box nIDListBox of the dialog from lpPathSpec: a directory part
// (up to and including the last '/') becomes the current directory, and the
// rest is the pattern (empty, or a path that names a directory: "*"). '*' and
// '?' match without regard to case; "*.*" matches every name. The list holds
// the matching files (names starting with '.' only with DDL_HIDDEN), then with
// DDL_DIRECTORY the subdirectories in brackets, the parent "[..]" first (none
// at the root); each group in LBS_SORT order. There are no drives (DDL_DRIVES
// adds nothing). Control nIDStaticPath (0: none) shows the current
// directory. Returns FALSE, changing nothing, when the directory part or the
// directory named does not exist.
int DlgDirList(HWND hDlg, LPCSTR lpPathSpec, int nIDListBox, int nIDStaticPath, UINT wFiletype);
// Copies the list's selection into lpString (at most DLGDIR_MAXSELECT bytes)
// as it can be typed again: a file's name, with a '.' added when it has none;
// a directory's name and '/'. Returns TRUE for a directory, FALSE for a
// file or when nothing is selected (lpString then "").
BOOL DlgDirSelect(HWND hDlg, LPSTR lpString, int nIDListBox);
// The same with the buffer's size (at least 1) as the limit.
BOOL DlgDirSelectEx(HWND hDlg, LPSTR lpString, int nCount, int nIDListBox);

// ---------------------------------------------------------------------------
// SHELL: files dropped from a file manager
// ---------------------------------------------------------------------------

// The files of one drop: a handle of the pool, valid until DragFinish.
typedef HANDLE HDROP;

// Posted to a window that takes dropped files when files are dropped on it
// or on a child that does not take them itself; wParam is the HDROP.
#define WM_DROPFILES 0x0233

// The window takes dropped files (fAccept TRUE) or no longer does. Only
// local files count: a drag that holds none is refused, and so is every
// drag while the window takes no input (a modal dialog or box it owns runs).
// No window takes any other drop: controls take none of their own.
void DragAcceptFiles(HWND hWnd, BOOL fAccept);
// iFile 0xFFFF gives the number of files. Otherwise, with lpszFile NULL, the
// length of file iFile's name (its bytes as the file system has them),
// without the NUL; with a buffer, copies at most cb - 1 bytes of it and a
// NUL and returns the count copied. 0 for a handle that is not a drop or an
// index past the last file.
UINT DragQueryFile(HDROP hDrop, UINT iFile, LPSTR lpszFile, UINT cb);
// Frees the drop: the handle is no longer valid.
void DragFinish(HDROP hDrop);

// ---------------------------------------------------------------------------
// KERNEL: files, memory, strings, the end
// ---------------------------------------------------------------------------

#define OF_READ 0x0000
#define OF_WRITE 0x0001
#define OF_READWRITE 0x0002

#define OFS_MAXPATHNAME 128

typedef struct tagOFSTRUCT {
    BYTE cBytes;
    BYTE fFixedDisk;
    WORD nErrCode;  // after a failure: 2 file not found, 3 path not found,
                    // 4 too many open files, 5 access denied
    BYTE reserved[4];
    char szPathName[OFS_MAXPATHNAME];  // the path opened, cut to fit
} OFSTRUCT;
typedef OFSTRUCT* LPOFSTRUCT;

// Opens a plain file for reading (OF_READ only: any other mode fails with
// 5, and so does anything that is not a plain file, a directory included).
// The exact name is tried first; when there is no such file, a name that
// ends in one '.' is tried without it (a name without extension typed the
// old way), then the one entry of its directory that equals the last part
// without regard to case, if there is exactly one. A directory cannot be
// opened (5). Returns the handle, or -1 with nErrCode set.
HFILE OpenFile(LPCSTR lpFileName, LPOFSTRUCT lpReOpenBuff, UINT wStyle);
// Reads up to wBytes from the current position; returns the count read (0
// at the end), -1 on failure.
int _lread(HFILE hFile, LPVOID lpBuffer, UINT wBytes);
// Returns 0, or -1 for a handle that is not open.
HFILE _lclose(HFILE hFile);
// Moves the file position: nOrigin 0 from the start, 1 from the current
// position, 2 from the end. Returns the new position (a position beyond what
// a LONG holds reads as 0x7FFFFFFF), -1 on failure.
LONG _llseek(HFILE hFile, LONG lOffset, int nOrigin);

#define LMEM_FIXED 0x0000
#define LMEM_MOVEABLE 0x0002
#define LMEM_ZEROINIT 0x0040

// A block of wBytes (1 to 65535); 0 when none can be had.
HLOCAL LocalAlloc(UINT wFlags, UINT wBytes);
// The block's address, valid until the matching LocalUnlock; NULL for a
// handle that is not a block.
PSTR LocalLock(HLOCAL hMem);
// Returns TRUE while the block stays locked by earlier calls.
BOOL LocalUnlock(HLOCAL hMem);
// Returns 0 on success, the handle when it is not a block.
HLOCAL LocalFree(HLOCAL hMem);

// A NULL text counts as "".
int lstrlen(LPCSTR lpString);
LPSTR lstrcpy(LPSTR lpString1, LPCSTR lpString2);
// Copies at most iMaxLength - 1 characters and a NUL.
LPSTR lstrcpyn(LPSTR lpString1, LPCSTR lpString2, int iMaxLength);
LPSTR lstrcat(LPSTR lpString1, LPCSTR lpString2);
// The position one character before lpszCurrent, never before lpszStart.
LPSTR AnsiPrev(LPCSTR lpszStart, LPCSTR lpszCurrent);

// printf-style formatting. wsprintf writes at most 1024 bytes, its NUL
// included, as the original did; wnsprintf at most cchDest. Both return the
// length written.
int wsprintf(LPSTR lpOut, LPCSTR lpFmt, ...) __attribute__((format(printf, 2, 3)));
int wnsprintf(LPSTR lpOut, int cchDest, LPCSTR lpFmt, ...) __attribute__((format(printf, 3, 4)));

// Ends the process at once with the exit code: nothing is closed or saved.
[[noreturn]] void FatalExit(int Code);
