// The shell's file drop: files dragged from a file manager onto a window. A
// service of the platform's shell library, not of USER or KERNEL.
#pragma once

#include "winapi.h"

// The files of one drop: a handle of the pool, valid until DragFinish.
typedef HANDLE HDROP;

// Posted to the window that takes dropped files, for a drop on it or on a
// child that does not take them itself; wParam is the HDROP.
#define WM_DROPFILES 0x0233

// Only local files count: a drag with none is refused, and so is every drag
// while the window takes no input (a modal dialog or box it owns runs).
void DragAcceptFiles(HWND hWnd, BOOL fAccept);
// iFile 0xFFFF: the number of files. Else the length of the name (the file
// system's bytes, without NUL) with lpszFile NULL, or a copy of at most cb - 1
// bytes and a NUL, returning the count. 0 for no drop or no such file.
UINT DragQueryFile(HDROP hDrop, UINT iFile, LPSTR lpszFile, UINT cb);
// The handle is no longer valid after.
void DragFinish(HDROP hDrop);
