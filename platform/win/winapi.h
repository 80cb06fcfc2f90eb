// The USER and KERNEL services of a 16-bit window system that the desktop
// edition calls, with the messages, styles and types it names; no toolkit
// header. The layer's own start-up and resources are in winhost.h.
// - Handles are small numbers from one 16-bit pool for every kind, 0 none,
//   not reused until the pool wraps: a destroyed window's is no window.
// - One message queue, in posting order; GetMessage waits in the toolkit's
//   event loop. Keys come as WM_KEYDOWN (WM_SYSKEYDOWN with Alt but not
//   Control, and for F10) and reach a control only when that is dispatched.
// - Controls post notifications to the parent as WM_COMMAND (wParam the id,
//   lParam the handle and the code in the high word); a menu choice posts
//   WM_COMMAND with lParam 0, an accelerator sends it with 1 in the high word.
// - Texts are single-byte, shown as Latin-1; '/' separates directories, and
//   there are no drives.
#pragma once

#include <cstddef>
#include <cstdint>

typedef uint8_t BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef int32_t LONG;
typedef uint16_t UINT;  // message numbers are 16 bits wide
typedef int BOOL;       // nonzero is TRUE
typedef WORD WPARAM;
// The 16-bit system's 32-bit lParam, wide enough for (LPARAM)(LPSTR)text.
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
// From 5, at most 15 open: never 0 or -1, so a dialog can end with one.
typedef int HFILE;
#define LOWORD(l) ((WORD)((DWORD)(l)&0xFFFF))
#define HIWORD(l) ((WORD)(((DWORD)(l) >> 16) & 0xFFFF))
#define MAKELONG(lo, hi) ((LONG)(((DWORD)(WORD)(lo)) | (((DWORD)(WORD)(hi)) << 16)))
// A resource named by a number below 0x10000 in the place of its name.
#define MAKEINTRESOURCE(i) ((LPCSTR)(uintptr_t)(WORD)(i))
#define IS_INTRESOURCE(p) (((uintptr_t)(p) >> 16) == 0)

typedef struct tagPOINT {
    int x, y;
} POINT;
typedef struct tagRECT {
    int left, top, right, bottom;
} RECT;

typedef LONG (*WNDPROC)(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

#define CS_DBLCLKS 0x0008
#define COLOR_APPWORKSPACE 12  // a class brush of (COLOR_x + 1) paints in that colour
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

// Names compare without regard to case; 0 for a class already there or an
// incomplete record.
BOOL RegisterClass(const WNDCLASS* lpWndClass);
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
#define CW_USEDEFAULT ((int)0x8000)  // the system chooses (also read as -32768)
// A registered class or a built-in control ("Listbox", "Edit", "Static",
// "Button", any case; always WS_CHILD, hMenu its id). An overlapped window
// gets its class's menu. Sends WM_CREATE, then WM_SIZE with the client size.
// 0 for an unknown class or parent, or when WM_CREATE answers -1.
HWND CreateWindow(LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle, int X, int Y, int nWidth,
                  int nHeight, HWND hWndParent, HMENU hMenu, HINSTANCE hInstance, LPVOID lpParam);
// Destroys the dialogs the window owns, then sends WM_DESTROY to it and then
// to each child; their handles and queued messages are gone.
BOOL DestroyWindow(HWND hWnd);
BOOL IsWindow(HWND hWnd);
#define SW_SHOW 5
// Returns whether the window was visible before.
BOOL ShowWindow(HWND hWnd, int nCmdShow);
// Paints at once what is invalid (nothing while the window is hidden).
void UpdateWindow(HWND hWnd);
// Marks the whole client area for painting, whatever lpRect says.
void InvalidateRect(HWND hWnd, const RECT* lpRect, BOOL bErase);
// A child within its parent's client area; an overlapped window by its
// outer size, menu bar included.
void MoveWindow(HWND hWnd, int X, int Y, int nWidth, int nHeight, BOOL bRepaint);
// left and top are 0; right and bottom the client area's size.
void GetClientRect(HWND hWnd, RECT* lpRect);
void SetWindowText(HWND hWnd, LPCSTR lpString);
int GetWindowTextLength(HWND hWnd);
// Returns the window that had the focus; 0, changing nothing, for no window.
HWND SetFocus(HWND hWnd);
HWND GetFocus(void);
// Replaces the class's icon on every window of the class; returns the former
// one. Any other index changes nothing and gives 0.
#define GCW_HICON (-14)
WORD SetClassWord(HWND hWnd, int nIndex, WORD wNewWord);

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
// Virtual-key codes; a letter's or digit's is its upper-case ASCII code.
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
// Waits for the next message (hWnd and the range must be 0); FALSE for WM_QUIT.
BOOL GetMessage(MSG* lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax);
// Posts the WM_CHAR (WM_SYSCHAR) a key down produces, to be read next
// (Control+letter gives 1 to 26). TRUE for key messages.
BOOL TranslateMessage(const MSG* lpMsg);
// Calls the procedure of the message's window; 0 for none.
LONG DispatchMessage(const MSG* lpMsg);
LONG SendMessage(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
// Posts WM_QUIT with nExitCode as its wParam.
void PostQuitMessage(int nExitCode);
// WM_CLOSE destroys the window, WM_QUERYENDSESSION answers TRUE, Alt+F4
// closes, WM_SETTEXT, WM_GETTEXT and WM_GETTEXTLENGTH use the caption; else 0.
LONG DefWindowProc(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);

#define RT_ICON MAKEINTRESOURCE(3)
#define RT_MENU MAKEINTRESOURCE(4)
#define RT_DIALOG MAKEINTRESOURCE(5)
#define RT_ACCELERATOR MAKEINTRESOURCE(9)
#define MF_ENABLED 0x0000
#define MF_GRAYED 0x0001
#define MF_POPUP 0x0010
#define MF_SEPARATOR 0x0800
// Names compare without regard to case; 0 when the instance has none.
HRSRC FindResource(HINSTANCE hInstance, LPCSTR lpName, LPCSTR lpType);
// 0 when there is no such table; the same table gives the same handle.
HACCEL LoadAccelerators(HINSTANCE hInstance, LPCSTR lpTableName);
// The first entry that matches a key down (virtual-key entries: Shift,
// Control and Alt exactly as its bits say) or a character (and Alt as its
// bit says) decides: its command goes to hWnd as WM_COMMAND unless hWnd's
// menu has it grayed. Nonzero when an entry matched: the key is used up.
int TranslateAccelerator(HWND hWnd, HACCEL hAccTable, MSG* lpMsg);
#define IDI_APPLICATION MAKEINTRESOURCE(32512)
#define IDC_ARROW MAKEINTRESOURCE(32512)
#define IDC_WAIT MAKEINTRESOURCE(32514)
// The system's icon (hInstance 0, IDI_APPLICATION) or an RT_ICON of the
// instance; 0 when there is none.
HICON LoadIcon(HINSTANCE hInstance, LPCSTR lpIconName);
// IDC_ARROW or IDC_WAIT with hInstance 0; 0 for anything else.
HCURSOR LoadCursor(HINSTANCE hInstance, LPCSTR lpCursorName);
// Shows the cursor over all the program's windows; returns the one shown
// before (the arrow at first).
HCURSOR SetCursor(HCURSOR hCursor);

// A dialog procedure, BOOL (HWND, UINT, WPARAM, LPARAM) answering nonzero for
// a message it handled, is passed as MakeProcInstance((FARPROC)MYDLGPROC, hInst).
typedef void (*FARPROC)(void);
FARPROC MakeProcInstance(FARPROC lpProc, HINSTANCE hInstance);
void FreeProcInstance(FARPROC lpProc);

// Runs the modal dialog of the instance's template; the owner's top-level
// window takes no input meanwhile. WM_INITDIALOG answered TRUE puts the focus
// on the first WS_TABSTOP control. Tab and Shift+Tab move in template order,
// Alt+letter acts on the control with that mnemonic (a label's: on the next
// control), Enter presses the focused push button, else the default one,
// else IDOK; Esc and Close give IDCANCEL. Afterwards the owner is active and
// the focus back. Returns EndDialog's value; -1 when the dialog cannot be
// made; 0 when WM_QUIT (left queued) or DestroyWindow ends it.
int DialogBox(HINSTANCE hInstance, LPCSTR lpTemplateName, HWND hWndParent, FARPROC lpDialogFunc);
// Ends the dialog once its procedure returns.
void EndDialog(HWND hDlg, int nResult);
HWND GetDlgItem(HWND hDlg, int nIDDlgItem);
// At most nMaxCount - 1 characters and a NUL; returns the count copied.
int GetDlgItemText(HWND hDlg, int nIDDlgItem, LPSTR lpString, int nMaxCount);
void SetDlgItemText(HWND hDlg, int nIDDlgItem, LPCSTR lpString);
LONG SendDlgItemMessage(HWND hDlg, int nIDDlgItem, UINT wMsg, WPARAM wParam, LPARAM lParam);
#define IDOK 1  // dialog commands, and MessageBox results
#define IDCANCEL 2
#define IDABORT 3
// lParam's low word the first character, the high word the end (32767: the
// end of the text).
#define EM_SETSEL (WM_USER + 1)
// LBS_SORT puts a line where it belongs: bytes compared with A-Z as a-z,
// then, between lines equal so, by plain byte value; after equal lines.
// LBS_USETABSTOPS puts a tab stop every 32 dialog units.
#define LBS_SORT 0x0002
#define LBS_USETABSTOPS 0x0080
// LB_ADDSTRING (lParam the text) returns the line's index, or LB_ERRSPACE
// once LBN_ERRSPACE has been sent (not posted) to the parent.
#define LB_ADDSTRING (WM_USER + 1)
#define LB_RESETCONTENT (WM_USER + 5)
#define LB_ERR (-1)
#define LB_ERRSPACE (-2)
#define LBN_ERRSPACE ((WORD)0xFFFE)  // notifications: in the high word of lParam
#define LBN_SELCHANGE 1
#define LBN_DBLCLK 2

#define MB_OK 0x0000
#define MB_ABORTRETRYIGNORE 0x0002
#define MB_ICONHAND 0x0010
#define MB_ICONEXCLAMATION 0x0030
#define MB_ICONASTERISK 0x0040
// Modal to the owner's top-level window (with none, to every window), which
// is active again after. '\n' breaks lines; a NULL caption shows "Error";
// Esc answers only a box with nothing but OK. Returns the button's ID.
int MessageBox(HWND hWndParent, LPCSTR lpText, LPCSTR lpCaption, UINT wType);

#define DDL_DIRECTORY 0x0010
#define DDL_DRIVES 0x4000  // there are no drives: adds nothing
// The longest text DlgDirSelectEx writes, NUL included; DlgDirList leaves
// out names that would not fit.
#define DLGDIR_MAXSELECT 128
// A directory part of lpPathSpec (up to its last '/') becomes the current
// directory, the rest is the pattern ('*' and '?' without regard to case;
// "*.*" every name; empty or a directory: "*"). The list gets the matching
// files (hidden ones only with DDL_HIDDEN), then with DDL_DIRECTORY "[..]"
// (not at the root) and the subdirectories in brackets, each group sorted as
// LBS_SORT; nIDStaticPath (0: none) shows the directory. FALSE, changing
// nothing, for a directory that does not exist.
int DlgDirList(HWND hDlg, LPCSTR lpPathSpec, int nIDListBox, int nIDStaticPath, UINT wFiletype);
// The selection as it can be typed again (at most nCount bytes): a file's
// name, with a '.' when it has none, or a directory's name and '/'. TRUE for
// a directory; FALSE for a file or no selection ("").
BOOL DlgDirSelectEx(HWND hDlg, LPSTR lpString, int nCount, int nIDListBox);

#define OF_READ 0x0000
#define OFS_MAXPATHNAME 128
typedef struct tagOFSTRUCT {
    BYTE cBytes;
    BYTE fFixedDisk;
    WORD nErrCode;  // 2 no such file, 3 no such path, 4 too many open, 5 denied
    BYTE reserved[4];
    char szPathName[OFS_MAXPATHNAME];  // the path opened, cut to fit
} OFSTRUCT;
// Opens a plain file for reading (any other mode, or a directory: 5). When
// the exact name is not there: a name ending in one '.' without it, then the
// one entry of its directory equal to the last part without regard to case.
// Returns the handle, or -1 with nErrCode set.
HFILE OpenFile(LPCSTR lpFileName, OFSTRUCT* lpReOpenBuff, UINT wStyle);
// Returns the count read (0 at the end), -1 on failure.
int _lread(HFILE hFile, LPVOID lpBuffer, UINT wBytes);
// 0, or -1 for a handle that is not open.
HFILE _lclose(HFILE hFile);
// nOrigin 0 the start, 1 the position, 2 the end. Returns the new position
// (0x7FFFFFFF for any beyond), -1 on failure.
LONG _llseek(HFILE hFile, LONG lOffset, int nOrigin);

#define LMEM_MOVEABLE 0x0002
// A zeroed block of wBytes (1 to 65535); 0 when none can be had.
HLOCAL LocalAlloc(UINT wFlags, UINT wBytes);
// The block's address until the matching LocalUnlock; NULL for no block.
PSTR LocalLock(HLOCAL hMem);
// TRUE while earlier locks still hold.
BOOL LocalUnlock(HLOCAL hMem);
// 0, or the handle when it is not a block.
HLOCAL LocalFree(HLOCAL hMem);
// A NULL text counts as "".
int lstrlen(LPCSTR lpString);
LPSTR lstrcpy(LPSTR lpString1, LPCSTR lpString2);
// At most iMaxLength - 1 characters and a NUL.
LPSTR lstrcpyn(LPSTR lpString1, LPCSTR lpString2, int iMaxLength);
LPSTR lstrcat(LPSTR lpString1, LPCSTR lpString2);
// One character back, never before lpszStart.
LPSTR AnsiPrev(LPCSTR lpszStart, LPCSTR lpszCurrent);
// printf into at most cchDest bytes, NUL included; returns the length written.
int wnsprintf(LPSTR lpOut, int cchDest, LPCSTR lpFmt, ...) __attribute__((format(printf, 3, 4)));
// Ends the process at once with the code: nothing is closed or saved.
[[noreturn]] void FatalExit(int Code);
