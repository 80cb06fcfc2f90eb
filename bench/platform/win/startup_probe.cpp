// The smallest desktop program: a window with a menu and a list box, shown
// and painted once, then the end. Timed from process start to its exit by
// startup_bench.sh.
#include "winapi.h"
#include "wintest.h"

#include <QEvent>
#include <QWidget>

#include <unistd.h>

namespace {

// Notes the first paint of the list box, which is what the user sees first.
class PaintSeen : public QObject {
  public:
    bool painted = false;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint) painted = true;
        return false;
    }
};

const MENUITEMDATA menu[] = {
    {MF_POPUP, 0, "&File"},          {0, 101, "&Open...\t^O"},
    {MF_SEPARATOR, 0, nullptr},      {MF_END, 105, "E&xit"},
    {MF_POPUP | MF_END, 0, "&Edit"}, {MF_GRAYED | MF_END, 200, "&Undo\tAlt+BkSp"},
};
const RESOURCE entries[] = {{RT_MENU, "StartMenu", menu, sizeof menu}};
const RESOURCE_TABLE table = {entries, 1};

LONG STARTPROC(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProc(h, msg, wp, lp);
    }
}

int StartMain(HINSTANCE inst, HINSTANCE, LPSTR, int show)
{
    WNDCLASS wc{};
    wc.lpfnWndProc = STARTPROC;
    wc.hInstance = inst;
    wc.hIcon = LoadIcon(0, IDI_APPLICATION);
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.hbrBackground = HBRUSH(COLOR_APPWORKSPACE + 1);
    wc.lpszMenuName = "StartMenu";
    wc.lpszClassName = "StartClass";
    if (!RegisterClass(&wc)) return 1;
    HWND main = CreateWindow("StartClass", "Start", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                             CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, 0, 0, inst, nullptr);
    RECT r;
    GetClientRect(main, &r);
    HWND list = CreateWindow("Listbox", nullptr, WS_CHILD | WS_VISIBLE | LBS_SORT | LBS_USETABSTOPS,
                             0, 0, r.right, r.bottom, main, HMENU(401), inst, nullptr);
    if (!list) return 1;
    SendMessage(list, LB_ADDSTRING, 0, LPARAM("NAME        \t( C,   4)\t  'abc'"));
    PaintSeen seen;
    QWidget* lw =
        WinTestWidget(list)->findChild<QWidget*>(QStringLiteral("qt_scrollarea_viewport"));
    (lw ? lw : WinTestWidget(list))->installEventFilter(&seen);
    ShowWindow(main, show);
    InvalidateRect(main, nullptr, TRUE);
    UpdateWindow(main);
    // The window system may expose the window a little later: wait (at most
    // 5 s) until the list has been painted.
    for (int i = 0; i < 5000 && !seen.painted; ++i) {
        WinTestDrain(100);
        if (!seen.painted) usleep(1000);
    }
    if (!seen.painted) return 2;
    DestroyWindow(main);
    MSG m;
    while (GetMessage(&m, 0, 0, 0)) DispatchMessage(&m);
    return int(m.wParam);
}

}  // namespace

int main(int argc, char** argv) { return WinStart(argc, argv, &table, StartMain); }
