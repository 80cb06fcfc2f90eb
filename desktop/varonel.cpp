// The main window's list box and window procedure, the menu commands, the
// About box, a file dropped on the window, and loading an opened file into
// the list.
#include "varonel.h"

#include <unistd.h>

#include "entry_line.h"
#include "mem_format.h"
#include "opendlg.h"
#include "resources.h"
#include "windmain.h"

HWND hWndList;
HACCEL hAccel;
HFILE hMemFile;
HLOCAL hFileData;
char szWork[LINE_BUF_SIZE];

namespace {

const char szAppCaption[] = "Varonel - Display MEM files";

// The longest path a dropped file can have, its NUL included: the most the
// file system takes.
constexpr UINT MAX_DROP_PATH = 4096;

void NotImplementedBox(void)
{
    MessageBox(GetFocus(), "Command not implemented", szAppCaption, MB_OK | MB_ICONASTERISK);
}

void OutOfMemoryBox(void)
{
    MessageBox(GetFocus(), "Out of memory.", szAppCaption, MB_OK | MB_ICONHAND);
}

void MainCommand(HWND hWnd, WPARAM wParam, LPARAM lParam)
{
    switch (wParam) {
    case IDM_NEW:
        CmdNew(hWnd);
        break;
    case IDM_OPEN:
        CmdOpen(hWnd, hAppInstance, &hMemFile);
        break;
    case IDM_SAVE:
    case IDM_SAVEAS:
        break;  // there is never anything to save
    case IDM_PRINT:
    case IDM_UNDO:
    case IDM_CUT:
    case IDM_COPY:
    case IDM_PASTE:
    case IDM_DELETE:
        NotImplementedBox();
        break;
    case IDM_EXIT:
        DestroyWindow(hWnd);
        break;
    case IDM_ABOUT:
        CmdAbout(hWnd, hAppInstance);
        break;
    case IDC_LIST:
        if (HIWORD(lParam) == LBN_ERRSPACE) OutOfMemoryBox();
        break;
    default:
        break;
    }
}

}  // namespace

BOOL InitListWindow(void)
{
    RECT rc;

    AssertResourceFound("varonel.cpp", __LINE__, "VaronelAcc", RT_ACCELERATOR);
    hAccel = LoadAccelerators(hAppInstance, "VaronelAcc");  // 0 without it: no accelerators
    SetClassWord(hWndMain, GCW_HICON, LoadIcon(hAppInstance, "VaronelIcon"));

    // Hidden until the first load. LBS_SORT orders the lines by their bytes
    // with the letters A-Z taken as a-z, and lines equal so by their plain
    // bytes: "_X" < "ALPHA" < "Alpha" < "alpha1" < "beta" < "Zed"; an
    // array's elements under it ("M", "M[2]", "M[10]", "M1"). The text is not
    // shown: it names the list for a screen reader.
    GetClientRect(hWndMain, &rc);
    hWndList = CreateWindow("Listbox", "Variables",
                            WS_CHILD | WS_VSCROLL | WS_HSCROLL | LBS_USETABSTOPS | LBS_SORT, 0, 0,
                            rc.right - rc.left, rc.bottom - rc.top, hWndMain, (HMENU)IDC_LIST,
                            hAppInstance, nullptr);
    return hWndList != 0;
}

LONG MAINWNDPROC(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        return 0;

    case WM_SIZE:
        // Also sent while the main window is created, before the list exists.
        if (hWndList) MoveWindow(hWndList, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
        return 0;

    case WM_SETFOCUS:
        if (hWndList) SetFocus(hWndList);
        return 0;

    case WM_CLOSE:
        DestroyWindow(hWnd);  // nothing to save, so nothing to ask
        return 0;

    case WM_QUERYENDSESSION:
        return 1;

    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;

    case WM_COMMAND:
        MainCommand(hWnd, wParam, lParam);
        return 0;

    case WM_DROPFILES:
        CmdDropFiles(hWnd, (HDROP)wParam);
        return 0;
    }
    return DefWindowProc(hWnd, message, wParam, lParam);
}

void CmdNew(HWND hWnd)
{
    szCurrentFile[0] = '\0';
    SetWindowText(hWnd, "Edit File - ( untitled)");
    SetFocus(hWndList);
}

void CmdOpen(HWND hWnd, HINSTANCE hInstance, HFILE* phFile)
{
    FARPROC lpProc = MakeProcInstance((FARPROC)OPENDLG, hInstance);
    int nResult = DialogBox(hInstance, "Open", hWnd, lpProc);
    FreeProcInstance(lpProc);

    // -1 means the dialog could not be made at all: no file was opened.
    *phFile = nResult == -1 ? 0 : nResult;
    if (*phFile == 0) return;
    LoadMemFile(hWnd);
}

void CmdDropFiles(HWND hWnd, HDROP hDrop)
{
    char szPath[MAX_DROP_PATH];
    UINT cch;

    // The first file only; a name too long for the buffer would be cut and
    // could then name another file.
    cch = DragQueryFile(hDrop, 0, nullptr, 0);
    if (cch > 0 && cch < MAX_DROP_PATH) DragQueryFile(hDrop, 0, szPath, MAX_DROP_PATH);
    DragFinish(hDrop);
    if (cch == 0) return;
    if (cch >= MAX_DROP_PATH) {
        NameTooLongBox(hWnd);
        return;
    }
    CmdOpenPath(hWnd, szPath);
}

void CmdOpenPath(HWND hWnd, LPCSTR lpszPath)
{
    char szPath[MAX_DROP_PATH];
    char szName[sizeof szTypedName];
    LPSTR lpBase;
    LPCSTR lpName;
    HFILE hFile;
    int cch;

    cch = lstrlen(lpszPath);
    if (cch == 0) return;
    if (cch >= (int)sizeof szPath) {
        NameTooLongBox(hWnd);
        return;
    }
    lstrcpy(szPath, lpszPath);

    // A directory names itself, not what is in it.
    while (cch > 1 && szPath[cch - 1] == '/') szPath[--cch] = '\0';

    // Its directory becomes the current one, as the Open dialog's listing
    // of it would make it, so that the name is the base name the dialog
    // would have listed; the next Open dialog lists that directory too.
    lpName = szPath;
    lpBase = szPath + cch;
    while (lpBase > szPath && lpBase[-1] != '/') --lpBase;
    if (lpBase > szPath) {
        char chKept = *lpBase;
        *lpBase = '\0';  // the directory, with its last '/'
        if (chdir(szPath) == 0) {
            lpName = lpBase;
            szListDir[0] = '\0';
        }
        *lpBase = chKept;
    }

    if (lstrlen(lpName) >= (int)sizeof szName) {
        NameTooLongBox(hWnd);
        return;
    }
    lstrcpy(szName, lpName);
    hFile = OpenChosenFile(hWnd, szName);
    // The user has been told of a failure or of a file too large.
    if (hFile == -1 || hFile == OPEN_REFUSED) return;
    hMemFile = hFile;
    LoadMemFile(hWnd);
}

void CmdAbout(HWND hWnd, HINSTANCE hInstance)
{
    FARPROC lpProc = MakeProcInstance((FARPROC)ABOUTDLGPROC, hInstance);
    DialogBox(hInstance, "AboutBox", hWnd, lpProc);
    FreeProcInstance(lpProc);
}

BOOL ABOUTDLGPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    (void)lParam;
    switch (message) {
    case WM_INITDIALOG:
        return TRUE;

    case WM_COMMAND:
        if (wParam == IDOK || wParam == IDCANCEL) {
            EndDialog(hDlg, TRUE);
            return TRUE;
        }
        return FALSE;
    }
    return FALSE;
}

void LoadMemFile(HWND hWnd)
{
    // The Open dialog refuses files over MaxLoadSize, so the size fits.
    LONG lSize = (LONG)MemFileStat.st_size;
    HCURSOR hOldCursor;
    int nRead;

    hFileData = LocalAlloc(LMEM_MOVEABLE, (UINT)(lSize + 1));
    if (!hFileData) {
        _lclose(hMemFile);
        hMemFile = 0;
        MessageBox(hWnd, "Not enough memory.", nullptr, MB_OK | MB_ICONHAND);
        return;
    }

    hOldCursor = SetCursor(hWaitCursor);

    // One read of the whole file; after it the file is no longer needed.
    nRead = _lread(hMemFile, LocalLock(hFileData), (UINT)lSize);
    _lclose(hMemFile);
    hMemFile = 0;
    LocalUnlock(hFileData);

    if ((LONG)nRead != lSize) {
        wnsprintf(szWork, sizeof szWork, "Error reading %s.", szCurrentFile);
        SetCursor(hOldCursor);
        MessageBox(hWnd, szWork, nullptr, MB_OK | MB_ICONEXCLAMATION);
    }

    wnsprintf(szWork, sizeof szWork, "%s - %s", "Varonel", szCurrentFile);
    SetWindowText(hWndMain, szWork);

    SendMessage(hWndList, WM_SETREDRAW, FALSE, 0);
    SendMessage(hWndList, LB_RESETCONTENT, 0, 0);
    FillList(hWndList, hFileData, nRead);
    // The list box holds its own copies of the lines: the block is done with.
    LocalFree(hFileData);
    hFileData = 0;
    SendMessage(hWndList, WM_SETREDRAW, TRUE, 0);

    ShowWindow(hWndList, SW_SHOW);
    UpdateWindow(hWndList);
    SetCursor(hOldCursor);
    SetFocus(hWndList);
}

void FillList(HWND hList, HLOCAL hData, int nBytes)
{
    const unsigned char* lpData;
    const unsigned char* lpEntry;
    size_t cbAvail;
    MEM_WALK walk;
    MEM_ARRAY_WALK array = {};
    MEM_INDEX index;

    if (nBytes <= 0) return;  // nothing read, or the read failed
    lpData = (const unsigned char*)LocalLock(hData);
    if (!lpData) return;

    // The walk hands out only the bytes present: an entry cut short by the
    // end of the file is shown with what there is, never read past it.
    walk = mem_walk_begin(lpData, (size_t)nBytes);
    while (mem_walk_next(&walk, &lpEntry, &cbAvail)) {
        // An array's elements carry their index, so that the sorted list
        // keeps them under their array and tells them apart.
        MEM_PARTS e = mem_parts(lpEntry, cbAvail);
        mem_array_place(&array, e.name, e.name_len, mem_value(e.mem, e.value, e.got),
                        (long long)(lpEntry - lpData), &index);
        if (!disp_entry_at(lpEntry, cbAvail, &index, szWork)) {
            MessageBox(GetFocus(), "Not a valid MEM file", szAppCaption, MB_OK | MB_ICONHAND);
            break;
        }
        AssertValidWindow(hList, "varonel.cpp", __LINE__, "List Window");
        // A full list box has told the user once (LBN_ERRSPACE); every
        // further line would fail the same way and tell again.
        LONG lIndex = SendMessage(hList, LB_ADDSTRING, 0, (LPARAM)szWork);
        if (lIndex == LB_ERRSPACE || lIndex == LB_ERR) break;
    }
    LocalUnlock(hData);
}
