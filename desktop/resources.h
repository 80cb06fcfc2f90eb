// The desktop edition's resources: the menu bar, the accelerator table, the
// icon and the two dialog templates, with the ids the code addresses.
#pragma once

#include "winhost.h"

// File menu.
#define IDM_NEW 100
#define IDM_OPEN 101
#define IDM_SAVE 102
#define IDM_SAVEAS 103
#define IDM_PRINT 104
#define IDM_EXIT 105
#define IDM_ABOUT 106

// Edit menu.
#define IDM_UNDO 200
#define IDM_CUT 201
#define IDM_COPY 202
#define IDM_PASTE 203
#define IDM_DELETE 204

// The main window's list box.
#define IDC_LIST 401

// Controls of the Open dialog.
#define IDC_NAMEEDIT 401
#define IDC_DIRTEXT 403
#define IDC_FILELIST 404

// Every resource of the program, for WinStart (the table outlives the run).
extern const RESOURCE_TABLE VaronelResources;

// The program's icon, also rendered to PNG for the desktop's menus by the
// build.
extern const ICONDATA VaronelIcon;
