// WinMain, the main window's class and creation, the message loop, and the
// assertion box.
#include "windmain.h"

#include "varonel.h"
#include "windrop.h"

HINSTANCE hAppInstance;
HWND hWndMain;
HCURSOR hWaitCursor;

int WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow)
{
    MSG msg;

    // Later instances share the class the first one registered.
    if (!hPrevInstance && !InitMainClass(hInstance)) return 0;
    if (!InitMainWindow(hInstance, nCmdShow)) return 0;

    // A file named on the command line (one opened from a file manager, say)
    // loads as if its name had been typed in the Open dialog.
    if (lpCmdLine && lpCmdLine[0]) CmdOpenPath(hWndMain, lpCmdLine);

    while (GetMessage(&msg, 0, 0, 0)) {
        if (!TranslateAccelerator(hWndMain, hAccel, &msg)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
    return msg.wParam;
}

BOOL InitMainClass(HINSTANCE hInstance)
{
    WNDCLASS wc;

    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = MAINWNDPROC;
    wc.cbClsExtra = 0;
    wc.cbWndExtra = 0;
    wc.hInstance = hInstance;
    wc.hIcon = LoadIcon(0, IDI_APPLICATION);  // replaced by our own once the window exists
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.hbrBackground = COLOR_APPWORKSPACE + 1;
    wc.lpszMenuName = "VaronelMenu";
    wc.lpszClassName = "VaronelWClass";
    return RegisterClass(&wc);
}

BOOL InitMainWindow(HINSTANCE hInstance, int nCmdShow)
{
    // A new instance starts without a list box, so that sizing during the
    // main window's creation moves nothing.
    hWndList = 0;
    hAccel = 0;

    hAppInstance = hInstance;
    hWndMain = CreateWindow("VaronelWClass", "Varonel Display Mem Files", WS_OVERLAPPEDWINDOW,
                            CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, 0, 0,
                            hAppInstance, nullptr);
    if (!hWndMain) return 0;
    AssertValidWindow(hWndMain, "windmain.cpp", __LINE__, "VaronelWClass");
    DragAcceptFiles(hWndMain, TRUE);  // a file dropped on it loads as if opened

    hWaitCursor = LoadCursor(0, IDC_WAIT);
    if (!InitListWindow()) {
        DestroyWindow(hWndMain);
        return 0;
    }

    ShowWindow(hWndMain, nCmdShow);
    InvalidateRect(hWndMain, nullptr, TRUE);
    UpdateWindow(hWndMain);
    return 1;
}

void AssertFail(LPCSTR lpszText)
{
    // Abort ends at once: nothing is closed or saved. Retry does not test
    // again; it goes on like Ignore.
    if (MessageBox(0, lpszText, "Assertion Error", MB_ABORTRETRYIGNORE | MB_ICONHAND) == IDABORT)
        FatalExit(-1);
}

void AssertResourceFound(LPCSTR lpszModule, int nLine, LPCSTR lpszName, LPCSTR lpType)
{
    char szAssert[80];
    char szType[16];

    if (FindResource(hAppInstance, lpszName, lpType)) return;
    // A type given by number is written the way resource scripts write one.
    if (IS_INTRESOURCE(lpType))
        wnsprintf(szType, sizeof szType, "#%u", (unsigned)(uintptr_t)lpType);
    else
        lstrcpyn(szType, lpType, sizeof szType);
    wnsprintf(szAssert, sizeof szAssert, "File %s, Line %d, Resource %s (%s) not found\n",
              lpszModule, nLine, lpszName, szType);
    AssertFail(szAssert);
}

void AssertValidWindow(HWND hWnd, LPCSTR lpszModule, int nLine, LPCSTR lpszObject)
{
    char szAssert[80];

    if (IsWindow(hWnd)) return;
    wnsprintf(szAssert, sizeof szAssert, "File %s, Line %d, %s (%s)\n", lpszModule, nLine,
              "valid window", lpszObject);
    AssertFail(szAssert);
}
