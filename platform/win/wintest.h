// Hooks for tests of the window layer and of the programs that use it. They
// let a test provoke failures the real system gave only under pressure, and
// run the message queue without a message loop of its own.
#pragma once

#include "winapi.h"

class QWidget;

// Every list box takes at most nMaxLines lines; a further LB_ADDSTRING sends
// LBN_ERRSPACE and returns LB_ERRSPACE. A negative value restores the
// default limit (32767 lines, the most a 16-bit index could count).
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
