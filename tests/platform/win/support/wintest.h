// For tests and benchmarks only: the rest of the window system's interface
// that only they call, and hooks that let a test provoke failures the real
// system gave only under pressure, run the message queue without a message
// loop of its own, and reach the toolkit's widgets. Built as a library of its
// own over the window layer; the edition never includes it.
#pragma once

#include "win_internal.h"

// ---------------------------------------------------------------------------
// The platform's interface, as far as only tests use it
// ---------------------------------------------------------------------------

#define HFILE_ERROR (-1)

#define GetRValue(c) ((BYTE)((c)&0xFF))
#define GetGValue(c) ((BYTE)(((c) >> 8) & 0xFF))
#define GetBValue(c) ((BYTE)(((c) >> 16) & 0xFF))
// The colour of a system colour index, as 0x00BBGGRR.
DWORD GetSysColor(int nIndex);

#define SW_HIDE 0
#define SW_SHOWMAXIMIZED 3
#define SW_MAXIMIZE 3
#define SW_MINIMIZE 6
#define SW_RESTORE 9
// ShowWindow with every state a user can give a window: also hidden,
// minimized, maximized and restored (the program only ever shows one).
BOOL WinTestShowWindow(HWND hWnd, int nCmdShow);

BOOL IsWindowVisible(HWND hWnd);
BOOL IsWindowEnabled(HWND hWnd);
// Enables or disables input to a window (a disabled window and its children
// take no keys, clicks or close requests); a top-level window is not greyed,
// a control is. Returns the former disabled state.
BOOL EnableWindow(HWND hWnd, BOOL bEnable);
// Copies at most nMaxCount - 1 characters and a NUL; returns the count.
int GetWindowText(HWND hWnd, LPSTR lpString, int nMaxCount);
HWND GetParent(HWND hWnd);
HWND GetActiveWindow(void);

#define GCW_HBRBACKGROUND (-10)
WORD GetClassWord(HWND hWnd, int nIndex);

#define PM_NOREMOVE 0x0000
#define PM_REMOVE 0x0001
// As GetMessage, without waiting; returns FALSE when there is no message.
BOOL PeekMessage(MSG* lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg);
// Returns FALSE when hWnd is neither 0 nor a window.
BOOL PostMessage(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);

#define MF_BYCOMMAND 0x0000
HMENU GetMenu(HWND hWnd);
// Returns the former state (MF_GRAYED or MF_ENABLED), -1 for no such item.
BOOL EnableMenuItem(HMENU hMenu, UINT wIDEnableItem, UINT wEnable);
// MF_GRAYED for an item that cannot be chosen, MF_ENABLED for one that can,
// (UINT)-1 for no such item.
UINT GetMenuState(HMENU hMenu, UINT wId, UINT wFlags);

// A child window's control id; 0 for a window that is not a child.
int GetDlgCtrlID(HWND hWnd);

#define ES_AUTOHSCROLL 0x0080

// DlgDirSelectEx with a buffer of DLGDIR_MAXSELECT bytes.
BOOL DlgDirSelect(HWND hDlg, LPSTR lpString, int nIDListBox);

// A list box's lines and selection, and an edit control's selection, which
// the program never asks for. WinTestListCount is -1 for a window that is
// no list box; WinTestListText is "" for no such line; WinTestListSelect
// selects line i (-1 none) without telling the parent, and returns i, or
// LB_ERR for no such line; WinTestEditSelection is MAKELONG(start, end), the
// caret twice when nothing is selected.
int WinTestListCount(HWND hList);
std::string WinTestListText(HWND hList, int i);
int WinTestListSelect(HWND hList, int i);
DWORD WinTestEditSelection(HWND hEdit);

// Makes an instance with the given resources (the table is not copied: it
// must outlive the instance). Returns its handle, 0 on failure.
HINSTANCE WinRegisterInstance(const RESOURCE_TABLE* lpResources);

// ---------------------------------------------------------------------------
// Hooks
// ---------------------------------------------------------------------------

// Every list box takes at most nMaxLines lines; a further LB_ADDSTRING sends
// LBN_ERRSPACE and returns LB_ERRSPACE. A negative value restores the
// list box's own limit (LIST_MAX_LINES).
void WinTestSetListBoxLimit(int nMaxLines);

// The next nCalls calls of LocalAlloc fail (return 0). 0 stops the failures.
void WinTestFailLocalAlloc(int nCalls);

// Answers MessageBox without showing it: while a hook is set, MessageBox
// returns what the hook returns (which must be one of the box's IDs). The
// caption is the one shown, so "Error" when the caller gave none. NULL
// removes the hook.
typedef int (*WINTEST_MSGBOX_HOOK)(void* ctx, HWND hWndOwner, LPCSTR lpText, LPCSTR lpCaption,
                                   UINT wType);
void WinTestSetMessageBoxHook(WINTEST_MSGBOX_HOOK hook, void* ctx);

// Called by DialogBox once the dialog is shown, before its loop waits for
// the first message: a test can post messages, press keys or end it from
// here. NULL removes the hook.
typedef void (*WINTEST_DIALOG_HOOK)(void* ctx, HWND hDlg, LPCSTR lpTemplateName);
void WinTestSetDialogHook(WINTEST_DIALOG_HOOK hook, void* ctx);

// Handles pending toolkit events, then dispatches queued messages (through
// TranslateMessage and DispatchMessage, no accelerators) until the queue is
// empty or holds WM_QUIT, which stays queued. Handles at most nMaxMessages
// messages; returns how many it dispatched.
int WinTestDrain(int nMaxMessages);

// Asks every top-level window with WM_QUERYENDSESSION whether the session
// may end, as the desktop session's end does; returns TRUE when all agree.
BOOL WinTestQueryEndSession(void);

// The toolkit widget that stands for a window (for a top-level window, its
// outer frame; for a control, the control), or nullptr. For key presses,
// clicks and grabs in tests.
QWidget* WinTestWidget(HWND hWnd);

// The widget of a window's client area (the frame without its menu bar for
// a top-level window; the control itself for a control), or nullptr.
QWidget* WinTestClientWidget(HWND hWnd);

// The size in pixels of dialog units for the dialog font: a horizontal unit
// is cxChar / 4 pixels and a vertical unit cyChar / 8.
void WinTestDialogBaseUnits(int* cxChar, int* cyChar);

// Plays a drag from another program over the middle of the window (a
// shown window, or a child of one), through the toolkit's delivery as the
// platform gives it: the enter and move events, then the drop when the move
// was taken. An item that holds "://" is a URL, any other a local file name;
// the items come as text too (with none, the drag holds only text).
// Returns TRUE when the drop was accepted.
BOOL WinTestDropFiles(HWND hWndOver, const char* const* lpszItems, int nItems);

// Forgets every window, class, instance, resource, menu, drop and queued
// message, as if the program had ended, and undoes the hooks above (files
// and memory blocks stay). Lets one test program run several programs in
// turn.
void WinTestReset(void);

// The look WinStart pins (Fusion, no icons on dialog buttons, a fixed font
// and palette), for tests that make their own application object.
void WinTestPinLook(void);
