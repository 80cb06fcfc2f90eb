// The shell's file drop: files dragged from a file manager onto a window.
// A service of the platform's shell library, not of USER or KERNEL; any
// code may include it.
#pragma once

#include "winapi.h"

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
