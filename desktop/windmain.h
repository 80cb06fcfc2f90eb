// The desktop edition's spine: WinMain, the main window's class and the
// main window itself, and the assertion box for failed internal checks.
#pragma once

#include "winapi.h"

// Instance state set once at start-up (0 = none).
extern HINSTANCE hAppInstance;
extern HWND hWndMain;
extern HCURSOR hWaitCursor;

int WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow);
BOOL InitMainClass(HINSTANCE hInstance);
BOOL InitMainWindow(HINSTANCE hInstance, int nCmdShow);

// Shows the assertion box for the text; returns only on Retry or Ignore,
// Abort ends the program at once with -1.
void AssertFail(LPCSTR lpszText);

// The two kinds of check. Each formats its text (at most 80 characters)
// only when the check has failed, then calls AssertFail.
void AssertResourceFound(LPCSTR lpszModule, int nLine, LPCSTR lpszName, LPCSTR lpType);
void AssertValidWindow(HWND hWnd, LPCSTR lpszModule, int nLine, LPCSTR lpszObject);
