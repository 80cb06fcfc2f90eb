// The Open dialog (listing, choosing, typing a name or a pattern) and the
// opening and checking of the chosen file.
#include "opendlg.h"

#include <sys/stat.h>

#include "default_ext.h"
#include "dir_walk.h"
#include "resources.h"

char szTypedName[128];
char szListDir[128];
char szListSpec[14] = "*.mem";
char szOpenExt[5] = MEM_DEFAULT_EXT;
char szCurrentFile[128];
OFSTRUCT OpenInfo;
struct stat MemFileStat;
const LONG MaxLoadSize = 32767;

namespace {

// The size message names the file twice; a name longer than this is shown
// by its last characters, so that the whole text fits its 256-byte buffer.
constexpr int MAX_NAME_IN_MSG = 100;

BOOL HasWildcard(LPCSTR lpsz)
{
    for (; *lpsz; ++lpsz)
        if (*lpsz == '*' || *lpsz == '?') return TRUE;
    return FALSE;
}

// At most MAX_NAME_IN_MSG characters of the name: its end, after "...".
void NameForMessage(LPSTR lpOut, LPCSTR lpName)
{
    int nLen = lstrlen(lpName);
    if (nLen <= MAX_NAME_IN_MSG) {
        lstrcpy(lpOut, lpName);
        return;
    }
    lstrcpy(lpOut, "...");
    lstrcat(lpOut, lpName + nLen - (MAX_NAME_IN_MSG - 3));
}

// The run time's file status of an open handle, as far as the load needs it:
// the size, from the end of the file; the position is left at the start.
void HandleStat(HFILE hFile, struct stat* st)
{
    *st = {};
    LONG lEnd = _llseek(hFile, 0, 2);
    st->st_size = lEnd > 0 ? lEnd : 0;
    _llseek(hFile, 0, 0);
}

void SelectNameField(HWND hDlg)
{
    SendDlgItemMessage(hDlg, IDC_NAMEEDIT, EM_SETSEL, 0, MAKELONG(0, 0x7FFF));
}

// Open button, Enter, or a double click in the list.
void OpenAction(HWND hDlg)
{
    char szDir[256];
    HFILE hFile;

    // Longer text would be cut to fit and could then name another file.
    if (GetWindowTextLength(GetDlgItem(hDlg, IDC_NAMEEDIT)) >= (int)sizeof szTypedName) {
        NameTooLongBox(hDlg);
        return;
    }
    GetDlgItemText(hDlg, IDC_NAMEEDIT, szTypedName, sizeof szTypedName);

    // A folder's name moves there, as if its pattern had been typed after it.
    if (szTypedName[0] && !HasWildcard(szTypedName) && is_directory(szTypedName)) {
        int nLen = lstrlen(szTypedName);
        BOOL bSep = szTypedName[nLen - 1] == '/' || szTypedName[nLen - 1] == '\\';
        if (nLen + (bSep ? 0 : 1) + lstrlen(szListSpec) >= (int)sizeof szTypedName) {
            NameTooLongBox(hDlg);
            return;
        }
        if (!bSep) lstrcat(szTypedName, "/");
        lstrcat(szTypedName, szListSpec);
    }

    if (HasWildcard(szTypedName)) {
        if (!SplitDirAndSpec(szDir, szListSpec, szTypedName)) {
            MessageBox(hDlg, "The file pattern is too long: at most 13 characters.", nullptr,
                       MB_OK | MB_ICONHAND);
            return;
        }
        if (szDir[0]) lstrcpy(szListDir, szDir);  // fits: no longer than the typed name
        TakeSpecExt(szOpenExt, szListSpec);
        RefreshDirList(hDlg);
        return;
    }

    if (!szTypedName[0]) {
        MessageBox(hDlg, "No filename specified.", nullptr, MB_OK | MB_ICONHAND);
        return;
    }

    hFile = OpenChosenFile(hDlg, szTypedName);
    // After a failure, and after a file refused as too large, the dialog
    // stays open with the name still in the field.
    if (hFile == -1 || hFile == OPEN_REFUSED) return;
    EndDialog(hDlg, hFile);
}

}  // namespace

BOOL OPENDLG(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    char szChosen[256];

    switch (message) {
    case WM_INITDIALOG:
        RefreshDirList(hDlg);
        SelectNameField(hDlg);
        SetFocus(GetDlgItem(hDlg, IDC_NAMEEDIT));
        return FALSE;  // the focus is placed

    case WM_COMMAND:
        switch (wParam) {
        case IDOK:
            OpenAction(hDlg);
            return TRUE;

        case IDCANCEL:
            EndDialog(hDlg, 0);
            return TRUE;

        case IDC_FILELIST:
            switch (HIWORD(lParam)) {
            case LBN_SELCHANGE:
                // A directory comes back with its '/', ready for the pattern.
                if (DlgDirSelectEx(hDlg, szChosen, DLGDIR_MAXSELECT, IDC_FILELIST))
                    lstrcat(szChosen, szListSpec);
                SetDlgItemText(hDlg, IDC_NAMEEDIT, szChosen);
                SelectNameField(hDlg);
                return TRUE;

            case LBN_DBLCLK:
                OpenAction(hDlg);
                return TRUE;
            }
            return TRUE;
        }
        return FALSE;
    }
    return FALSE;
}

void RefreshDirList(HWND hDlg)
{
    char szPath[256];

    lstrcpy(szPath, szListDir);
    lstrcat(szPath, szListSpec);
    DlgDirList(hDlg, szPath, IDC_FILELIST, IDC_DIRTEXT, DDL_DRIVES | DDL_DIRECTORY);
    // Without drives no directory part is absolute by a drive letter, so the
    // pattern is always listed once more where the first listing left us: a
    // remembered relative directory may no longer lead anywhere from here.
    DlgDirList(hDlg, szListSpec, IDC_FILELIST, IDC_DIRTEXT, DDL_DRIVES | DDL_DIRECTORY);
    // After climbing, the next listing must not climb again.
    for (LPCSTR p = szListDir; *p; ++p) {
        if (p[0] == '.' && p[1] == '.') {
            szListDir[0] = '\0';
            break;
        }
    }
    SetDlgItemText(hDlg, IDC_NAMEEDIT, szListSpec);
}

int SplitDirAndSpec(LPSTR lpDir, LPSTR lpSpec, LPCSTR lpPath)
{
    LPCSTR lpEnd = lpPath + lstrlen(lpPath);
    LPCSTR lpFile = lpPath;
    LPCSTR p = lpEnd;

    while (p > lpPath) {
        p = AnsiPrev(lpPath, p);
        if (*p == '/') {
            lpFile = p + 1;
            break;
        }
    }
    if (lpEnd - lpFile > 13) return 0;

    lstrcpy(lpSpec, lpFile);
    lstrcpyn(lpDir, lpPath, (int)(lpFile - lpPath) + 1);
    return 1;
}

void TakeSpecExt(LPSTR lpExt, LPCSTR lpSpec)
{
    LPCSTR lpDot = lpSpec;

    while (*lpDot && *lpDot != '.') ++lpDot;
    if (!*lpDot || HasWildcard(lpDot)) return;
    // A default extension is a dot and at most three characters; a longer
    // one is listed but not taken.
    if (lstrlen(lpDot) > 4) return;
    lstrcpy(lpExt, lpDot);
}

void NameTooLongBox(HWND hWnd)
{
    MessageBox(hWnd, "The name is too long: at most 127 characters.", nullptr, MB_OK | MB_ICONHAND);
}

int AppendDefaultExt(LPSTR lpName, LPCSTR lpExt)
{
    if (!takes_default_ext(lpName)) return 1;
    if (lstrlen(lpName) + lstrlen(lpExt) >= (int)sizeof szTypedName) return 0;
    lstrcat(lpName, lpExt);
    return 1;
}

HFILE OpenChosenFile(HWND hDlg, LPSTR lpName)
{
    char szMsg[256];
    char szShown[MAX_NAME_IN_MSG + 1];
    HFILE hFile;

    if (!AppendDefaultExt(lpName, szOpenExt)) {
        NameTooLongBox(hDlg);
        return -1;
    }

    hFile = OpenFile(lpName, &OpenInfo, OF_READ);
    if (hFile == -1) {
        wnsprintf(szMsg, sizeof szMsg, "Error %d opening %s.", OpenInfo.nErrCode, lpName);
        MessageBox(hDlg, szMsg, nullptr, MB_OK | MB_ICONHAND);
        return -1;
    }

    HandleStat(hFile, &MemFileStat);
    if (MemFileStat.st_size > MaxLoadSize) {
        NameForMessage(szShown, lpName);
        wnsprintf(szMsg, sizeof szMsg, "Not enough memory to load %s.\n%s exceeds %ld bytes.",
                  szShown, szShown, (long)MaxLoadSize);
        MessageBox(hDlg, szMsg, nullptr, MB_OK | MB_ICONHAND);
        _lclose(hFile);
        return OPEN_REFUSED;
    }

    lstrcpy(szCurrentFile, lpName);  // as typed: a relative name stays relative
    return hFile;
}
