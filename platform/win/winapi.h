// The window layer's interface: the USER and KERNEL services of a 16-bit
// window system that the desktop edition calls, with the messages, styles
// and types it names. Any code may include it; no toolkit header is
// included here. What is our own and not the platform's (the start-up, the
// resource tables) is in winhost.h, the shell's file drop in windrop.h, and
// what only tests reach in wintest.h.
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
// File handles are numbered from 5, at most 15 open at once; never 0 or -1,
// so a dialog can end with one and still tell it from -1 and from 0.
typedef int HFILE;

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

#define CS_DBLCLKS 0x0008

// A class brush of (COLOR_x + 1) paints in that system colour.
#define COLOR_APPWORKSPACE 12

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
#define WS_CHILD 0x40000000
#define WS_CAPTION 0x00C00000
#define WS_VSCROLL 0x00200000
#define WS_HSCROLL 0x00100000
#define WS_SYSMENU 0x00080000
#define WS_THICKFRAME 0x00040000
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

#define SW_SHOW 5

// Returns whether the window was visible before.
BOOL ShowWindow(HWND hWnd, int nCmdShow);
// Paints the window's invalid parts at once (nothing when it is hidden).
void UpdateWindow(HWND hWnd);
// Marks the whole client area for repainting; lpRect is not looked at.
void InvalidateRect(HWND hWnd, const RECT* lpRect, BOOL bErase);
// Children move within their parent's client area; an overlapped window's
// width and height are its outer size, menu bar included.
void MoveWindow(HWND hWnd, int X, int Y, int nWidth, int nHeight, BOOL bRepaint);
// left and top are 0; right and bottom are the client area's size.
void GetClientRect(HWND hWnd, LPRECT lpRect);
void SetWindowText(HWND hWnd, LPCSTR lpString);
int GetWindowTextLength(HWND hWnd);
// Returns the window that had the focus, or 0 (also when hWnd is no window,
// and then nothing changes).
HWND SetFocus(HWND hWnd);
HWND GetFocus(void);

// GCW_HICON replaces the icon of the class: every window of the class shows
// it. Returns the former value; any other index changes nothing and gives 0.
#define GCW_HICON (-14)
WORD SetClassWord(HWND hWnd, int nIndex, WORD wNewWord);

// ---------------------------------------------------------------------------
// Messages and the message loop
// ---------------------------------------------------------------------------

#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_SIZE 0x0005
#define WM_SETFOCUS 0x0007
#define WM_SETREDRAW 0x000B
#define WM_CLOSE 0x0010
#define WM_QUERYENDSESSION 0x0011
#define WM_INITDIALOG 0x0110
#define WM_COMMAND 0x0111
#define WM_USER 0x0400

// Virtual-key codes (wParam of WM_KEYDOWN); letters and digits are their
// upper-case ASCII codes.
#define VK_BACK 0x08
#define VK_INSERT 0x2D
#define VK_DELETE 0x2E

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
// For WM_KEYDOWN and WM_SYSKEYDOWN that produce a character, posts WM_CHAR
// or WM_SYSCHAR with it, to be read next, before key messages already
// waiting (Control+letter gives 1 to 26). Returns TRUE for key messages.
BOOL TranslateMessage(const MSG* lpMsg);
// Calls the window procedure of the message's window; 0 when it is none.
LONG DispatchMessage(const MSG* lpMsg);
LONG SendMessage(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
// Posts WM_QUIT with nExitCode as its wParam.
void PostQuitMessage(int nExitCode);
// Default handling: WM_CLOSE destroys the window, WM_QUERYENDSESSION answers
// TRUE, Alt+F4 closes the window, WM_SETTEXT/WM_GETTEXT/WM_GETTEXTLENGTH
// set and read the caption; anything else gives 0.
LONG DefWindowProc(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);

// ---------------------------------------------------------------------------
// Resources, menus, accelerators, icons and cursors
// ---------------------------------------------------------------------------

// Resource types.
#define RT_ICON MAKEINTRESOURCE(3)
#define RT_MENU MAKEINTRESOURCE(4)
#define RT_DIALOG MAKEINTRESOURCE(5)
#define RT_ACCELERATOR MAKEINTRESOURCE(9)

// Menu item flags.
#define MF_ENABLED 0x0000
#define MF_GRAYED 0x0001
#define MF_POPUP 0x0010
#define MF_SEPARATOR 0x0800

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

#define IDI_APPLICATION MAKEINTRESOURCE(32512)
#define IDC_ARROW MAKEINTRESOURCE(32512)
#define IDC_WAIT MAKEINTRESOURCE(32514)

// hInstance 0 with IDI_APPLICATION gives the system's icon; otherwise an
// RT_ICON resource of the instance. 0 when there is none.
HICON LoadIcon(HINSTANCE hInstance, LPCSTR lpIconName);
// hInstance 0 with IDC_ARROW or IDC_WAIT; 0 for anything else.
HCURSOR LoadCursor(HINSTANCE hInstance, LPCSTR lpCursorName);
// Shows the cursor over all windows of the program until the next call;
// returns the cursor shown before (the arrow at first).
HCURSOR SetCursor(HCURSOR hCursor);

// ---------------------------------------------------------------------------
// Dialogs and controls
// ---------------------------------------------------------------------------

// A procedure instance. A dialog procedure, BOOL (HWND, UINT, WPARAM,
// LPARAM) answering nonzero for a message it handled, makes one by a cast:
// MakeProcInstance((FARPROC)MYDLGPROC, hInst); DialogBox casts it back.
typedef void (*FARPROC)(void);  // the generic procedure type of C++

FARPROC MakeProcInstance(FARPROC lpProc, HINSTANCE hInstance);
void FreeProcInstance(FARPROC lpProc);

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
HWND GetDlgItem(HWND hDlg, int nIDDlgItem);
// Copies at most nMaxCount - 1 characters and a NUL (nothing when nMaxCount
// is 0 or less); returns the count copied.
int GetDlgItemText(HWND hDlg, int nIDDlgItem, LPSTR lpString, int nMaxCount);
void SetDlgItemText(HWND hDlg, int nIDDlgItem, LPCSTR lpString);
LONG SendDlgItemMessage(HWND hDlg, int nIDDlgItem, UINT wMsg, WPARAM wParam, LPARAM lParam);

// Dialog command ids (also MessageBox results).
#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3

// EM_SETSEL: lParam's low word the first character, high word the end (past
// the last selected one; 32767 or more means the end of the text).
#define EM_SETSEL (WM_USER + 1)

// List box styles. LBS_SORT puts each line added at its place in ascending
// order: texts compare byte by byte with the letters A-Z taken as a-z, then
// (only between texts equal so) by plain byte value; a line equal to lines
// already there goes after them. LBS_USETABSTOPS expands TAB characters at a
// tab stop every 32 dialog units.
#define LBS_SORT 0x0002
#define LBS_USETABSTOPS 0x0080

// List box messages. LB_ADDSTRING (lParam the text) returns the line's
// index, or LB_ERRSPACE after sending LBN_ERRSPACE to the parent when the
// line cannot be added.
#define LB_ADDSTRING (WM_USER + 1)
#define LB_RESETCONTENT (WM_USER + 5)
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
#define MB_ABORTRETRYIGNORE 0x0002
#define MB_ICONHAND 0x0010
#define MB_ICONEXCLAMATION 0x0030
#define MB_ICONASTERISK 0x0040

// A modal box: the owner's top-level window (none: every window of the
// program) takes no input until it is answered, and is active again after.
// A line break in the text starts a new line. A NULL caption shows "Error".
// Esc answers IDOK in a box with only OK, and nothing otherwise. Returns the
// ID of the button chosen.
int MessageBox(HWND hWndParent, LPCSTR lpText, LPCSTR lpCaption, UINT wType);

// ---------------------------------------------------------------------------
// Directory lists
// ---------------------------------------------------------------------------

#define DDL_DIRECTORY 0x0010
#define DDL_DRIVES 0x4000

// The longest text DlgDirSelectEx writes, its NUL included; DlgDirList
// leaves out names whose typed-back form would be longer.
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
// Copies the list's selection into lpString (at most nCount bytes, at least
// 1) as it can be typed again: a file's name, with a '.' added when it has
// none; a directory's name and '/'. Returns TRUE for a directory, FALSE for
// a file or when nothing is selected (lpString then "").
BOOL DlgDirSelectEx(HWND hDlg, LPSTR lpString, int nCount, int nIDListBox);

// ---------------------------------------------------------------------------
// KERNEL: files, memory, strings, the end
// ---------------------------------------------------------------------------

#define OF_READ 0x0000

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

#define LMEM_MOVEABLE 0x0002

// A block of wBytes (1 to 65535), zeroed; 0 when none can be had.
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

// printf-style formatting of at most cchDest bytes, the NUL included;
// returns the length written.
int wnsprintf(LPSTR lpOut, int cchDest, LPCSTR lpFmt, ...) __attribute__((format(printf, 3, 4)));

// Ends the process at once with the exit code: nothing is closed or saved.
[[noreturn]] void FatalExit(int Code);
