// The Open dialog: listing directories, reading the typed or chosen name,
// and opening and checking the chosen file.
#pragma once

#include <sys/stat.h>

#include "winapi.h"

extern char szTypedName[128];  // the name field's text when Open is pressed
extern char szListDir[128];    // remembered directory part ("" or ending in '/')
extern char szListSpec[14];    // file pattern of the listing, at first "*.mem"
extern char szOpenExt[5];      // default extension, at first ".MEM"
extern char szCurrentFile[128];
extern OFSTRUCT OpenInfo;
extern struct stat MemFileStat;  // of the file last opened
extern const LONG MaxLoadSize;   // 32767: the largest file that is loaded

// What OpenChosenFile returns for a file refused as too large: never a file
// handle, and not -1 either.
#define OPEN_REFUSED (-2)

BOOL OPENDLG(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
void RefreshDirList(HWND hDlg);
// Splits lpPath at its last '/': lpDir (as large as lpPath) gets the part up
// to and including it, lpSpec (14 bytes) the rest. Returns 0, writing
// nothing, when the rest has more than 13 characters.
int SplitDirAndSpec(LPSTR lpDir, LPSTR lpSpec, LPCSTR lpPath);
// Makes the pattern's extension (from its first dot) the default extension
// (5 bytes) unless it holds a wildcard or has more than three characters.
void TakeSpecExt(LPSTR lpExt, LPCSTR lpSpec);
// Opens the name (a 128-byte buffer, completed in place) for reading.
// Returns the handle, -1 when it could not be opened or named, or
// OPEN_REFUSED for a file too large; the user has been told of a failure.
HFILE OpenChosenFile(HWND hDlg, LPSTR lpName);
// Tells the user that a name does not fit the 128-byte name buffer.
void NameTooLongBox(HWND hWnd);
// Appends the extension to a name (a 128-byte buffer) that holds no dot.
// Returns 0, changing nothing, when the result would not fit.
int AppendDefaultExt(LPSTR lpName, LPCSTR lpExt);
