// The USER and KERNEL services a 16-bit window system gave the desktop
// edition, with the names it uses; no toolkit header.
// - Handles come from one 16-bit pool for every kind, not reused until it
//   wraps; 0 is none. There is one message queue, in posting order.
// - Keys come as WM_KEYDOWN (WM_SYSKEYDOWN with Alt alone, and F10) and reach
//   a control only when dispatched. Controls post WM_COMMAND (wParam the id,
//   lParam the handle, the code high); a menu posts it with lParam 0.
// - Texts are single-byte (Latin-1 on screen); '/' separates directories.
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
#define TRUE 1
#define FALSE 0
typedef WORD HANDLE;
typedef HANDLE HWND, HINSTANCE, HMENU, HICON, HCURSOR, HBRUSH, HACCEL, HRSRC, HLOCAL;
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
    int cbClsExtra, cbWndExtra;  // extra bytes are not supported: must be 0
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;  // a system colour + 1, or 0 for none
    LPCSTR lpszMenuName;   // a menu resource of hInstance, or NULL
    LPCSTR lpszClassName;
} WNDCLASS;

// Names compare without regard to case; 0 for a duplicate or an incomplete record.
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
// Of a registered class or a control ("Listbox", "Edit", "Static", "Button": a
// WS_CHILD, hMenu its id); WM_CREATE, then WM_SIZE. 0 when WM_CREATE gives -1.
HWND CreateWindow(LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle, int X, int Y, int nWidth,
                  int nHeight, HWND hWndParent, HMENU hMenu, HINSTANCE hInstance, LPVOID lpParam);
// The dialogs it owns first, then WM_DESTROY to it and to each child; their
// handles and queued messages are gone.
BOOL DestroyWindow(HWND hWnd);
BOOL IsWindow(HWND hWnd);
#define SW_SHOW 5
// Returns whether the window was visible before.
BOOL ShowWindow(HWND hWnd, int nCmdShow);
// Paints at once what is invalid (nothing while the window is hidden).
void UpdateWindow(HWND hWnd);
// Marks the whole client area for painting, whatever lpRect says.
void InvalidateRect(HWND hWnd, const RECT* lpRect, BOOL bErase);
// A child in its parent's client area; an overlapped window by its outer size.
void MoveWindow(HWND hWnd, int X, int Y, int nWidth, int nHeight, BOOL bRepaint);
// left and top are 0; right and bottom the client area's size.
void GetClientRect(HWND hWnd, RECT* lpRect);
void SetWindowText(HWND hWnd, LPCSTR lpString);
int GetWindowTextLength(HWND hWnd);
// Returns the window that had the focus; 0, changing nothing, for no window.
HWND SetFocus(HWND hWnd);
HWND GetFocus(void);
// GCW_HICON replaces the icon on every window of the class; returns the former.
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
// Posts the WM_CHAR (WM_SYSCHAR) a key down makes, to be read next (Ctrl+A
// to Ctrl+Z give 1 to 26). TRUE for key messages.
BOOL TranslateMessage(const MSG* lpMsg);
// Calls the procedure of the message's window; 0 for none.
LONG DispatchMessage(const MSG* lpMsg);
LONG SendMessage(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int nExitCode);
// WM_CLOSE destroys (a dialog: IDCANCEL), Alt+F4 closes, WM_QUERYENDSESSION
// gives TRUE, WM_SETTEXT and WM_GETTEXT(LENGTH) use the caption; else 0.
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
// The first entry that matches (Shift, Control and Alt as its bits say; for a
// character only Alt) sends WM_COMMAND unless grayed in hWnd's menu; nonzero then.
int TranslateAccelerator(HWND hWnd, HACCEL hAccTable, MSG* lpMsg);
#define IDI_APPLICATION MAKEINTRESOURCE(32512)
#define IDC_ARROW MAKEINTRESOURCE(32512)
#define IDC_WAIT MAKEINTRESOURCE(32514)
// The system's icon (hInstance 0, IDI_APPLICATION) or an RT_ICON; 0 for none.
HICON LoadIcon(HINSTANCE hInstance, LPCSTR lpIconName);
// IDC_ARROW or IDC_WAIT with hInstance 0; 0 for anything else.
HCURSOR LoadCursor(HINSTANCE hInstance, LPCSTR lpCursorName);
// Over all the program's windows; returns the one before (the arrow at first).
HCURSOR SetCursor(HCURSOR hCursor);

// A dialog procedure, BOOL (HWND, UINT, WPARAM, LPARAM), nonzero when it
// handled a message, goes in as MakeProcInstance((FARPROC)MYDLGPROC, hInst).
typedef void (*FARPROC)(void);
FARPROC MakeProcInstance(FARPROC lpProc, HINSTANCE hInstance);
void FreeProcInstance(FARPROC lpProc);

// Modal to the owner's top-level window, with the dialog keys (Tab, mnemonics,
// Enter, Esc); EndDialog's value, -1 for no dialog, 0 on WM_QUIT (kept queued).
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
// lParam: the first character and, in the high word, the end (32767: all).
#define EM_SETSEL (WM_USER + 1)
// LBS_SORT: by bytes with A-Z as a-z, then by plain bytes, after equal lines.
// LBS_USETABSTOPS: a tab stop every 32 dialog units.
#define LBS_SORT 0x0002
#define LBS_USETABSTOPS 0x0080
// LB_ADDSTRING gives the line's index, or LB_ERRSPACE after sending (not
// posting) LBN_ERRSPACE to the parent.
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
// Modal to the owner's top-level window (none: every window); a NULL caption
// shows "Error"; Esc answers only OK alone. Returns the button's ID.
int MessageBox(HWND hWndParent, LPCSTR lpText, LPCSTR lpCaption, UINT wType);

#define DDL_DIRECTORY 0x0010
#define DDL_DRIVES 0x4000  // there are no drives: adds nothing
// DlgDirSelectEx's longest text, NUL included; DlgDirList leaves out longer.
#define DLGDIR_MAXSELECT 128
// lpPathSpec's directory part becomes current; the list gets the files its
// pattern matches, then "[..]" and "[subdirectories]". FALSE for no directory.
int DlgDirList(HWND hDlg, LPCSTR lpPathSpec, int nIDListBox, int nIDStaticPath, UINT wFiletype);
// The selection as typed again: "name" ("name." without extension) or "dir/";
// TRUE for a directory.
BOOL DlgDirSelectEx(HWND hDlg, LPSTR lpString, int nCount, int nIDListBox);

#define OF_READ 0x0000
#define OFS_MAXPATHNAME 128
typedef struct tagOFSTRUCT {
    BYTE cBytes, fFixedDisk;
    WORD nErrCode;  // 2 no such file, 3 no such path, 4 too many open, 5 denied
    BYTE reserved[4];
    char szPathName[OFS_MAXPATHNAME];  // the path opened, cut to fit
} OFSTRUCT;
// A plain file for reading; missing as named: without a trailing '.', then the
// one entry equal to it without regard to case. -1 with nErrCode on failure.
HFILE OpenFile(LPCSTR lpFileName, OFSTRUCT* lpReOpenBuff, UINT wStyle);
// Returns the count read (0 at the end), -1 on failure.
int _lread(HFILE hFile, LPVOID lpBuffer, UINT wBytes);
// 0, or -1 for a handle that is not open.
HFILE _lclose(HFILE hFile);
// From the start, the position or the end (nOrigin 0, 1, 2); the new position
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
