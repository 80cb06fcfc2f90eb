// The main window's list box and window procedure, its commands and the
// About box, a dropped file, and the load of an opened file into the list.
#pragma once

#include "entry_line.h"
#include "winapi.h"
#include "windrop.h"

extern HWND hWndList;               // the list box, the main window's only child
extern HACCEL hAccel;               // "VaronelAcc", or 0 when it is missing
extern HFILE hMemFile;              // the file the Open dialog opened, until the load closes it
extern HLOCAL hFileData;            // the block a load reads the file into
extern char szWork[LINE_BUF_SIZE];  // read error text, caption text, each entry's line

BOOL InitListWindow(void);
LONG MAINWNDPROC(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

void CmdNew(HWND hWnd);
void CmdOpen(HWND hWnd, HINSTANCE hInstance, HFILE* phFile);
// Loads the first file of a drop with CmdOpenPath; frees the drop.
void CmdDropFiles(HWND hWnd, HDROP hDrop);
// Loads the file at a path given from outside the Open dialog (a drop, the
// command line) as choosing it there would: from its own directory made
// current, with the dialog's default extension, checks and messages.
void CmdOpenPath(HWND hWnd, LPCSTR lpszPath);
void CmdAbout(HWND hWnd, HINSTANCE hInstance);
BOOL ABOUTDLGPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);

// Reads the open file hMemFile whole, closes it, names it in the caption
// and fills the list with one line per entry.
void LoadMemFile(HWND hWnd);
// Adds the line of every entry in the first nBytes of the block to the
// list box, stopping at an invalid entry or once the list box is full.
void FillList(HWND hList, HLOCAL hData, int nBytes);
