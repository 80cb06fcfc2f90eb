// A real window under a real X server: the window layer's program with a
// menu and a filled list box, shown, painted and photographed. Prints the
// window's place on the screen; the test reads the picture.
#include "winapi.h"
#include "wintest.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <cstdio>

// The session bus library keeps a buffer for the life of the process on a
// real display; that is not a leak of ours.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\nleak:libQt6\nleak:libxcb\nleak:libX11\nleak:libglib\nleak:"
           "libdbus\n";
}

namespace {

const MENUITEMDATA menu[] = {
    {MF_POPUP, 0, "&File"},
    {0, 101, "&Open...\t^O"},
    {MF_END, 105, "E&xit"},
    {MF_POPUP | MF_END, 0, "&Edit"},
    {MF_GRAYED | MF_END, 200, "&Undo\tAlt+BkSp"},
};
const RESOURCE entries[] = {{RT_MENU, "ProbeMenu", menu, sizeof menu}};
const RESOURCE_TABLE table = {entries, 1};
const char* out = nullptr;

LONG PROBEPROC(HWND h, UINT msg, WPARAM wp, LPARAM lp) { return DefWindowProc(h, msg, wp, lp); }

int ProbeMain(HINSTANCE inst, HINSTANCE, LPSTR, int show)
{
    WNDCLASS wc{};
    wc.lpfnWndProc = PROBEPROC;
    wc.hInstance = inst;
    wc.hbrBackground = HBRUSH(COLOR_APPWORKSPACE + 1);
    wc.lpszMenuName = "ProbeMenu";
    wc.lpszClassName = "ProbeClass";
    if (!RegisterClass(&wc)) return 2;
    HWND main = CreateWindow("ProbeClass", "Probe", WS_OVERLAPPEDWINDOW, 0, 0, 480, 320, 0, 0, inst,
                             nullptr);
    RECT r;
    GetClientRect(main, &r);
    HWND list = CreateWindow("Listbox", nullptr, WS_CHILD | LBS_SORT | LBS_USETABSTOPS, 0, 0,
                             r.right / 2, r.bottom, main, HMENU(401), inst, nullptr);
    if (!main || !list) return 3;
    for (const char* s : {"ZETA      \t( N,   8)\t  42", "ALPHA     \t( C,   3)\t  'ab'"})
        SendMessage(list, LB_ADDSTRING, 0, LPARAM(s));
    ShowWindow(list, SW_SHOW);
    ShowWindow(main, show);
    UpdateWindow(main);
    QWidget* frame = WinTestWidget(main);
    QElapsedTimer t;
    t.start();
    while (!(frame->windowHandle() && frame->windowHandle()->isExposed()) && t.elapsed() < 5000)
        WinTestDrain(100);
    for (int i = 0; i < 20; ++i) WinTestDrain(100);  // the first frames reach the server
    QPoint at = WinTestClientWidget(main)->mapToGlobal(QPoint(0, 0));
    QImage shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    if (shot.isNull() || !shot.save(out)) return 4;
    printf("client %d %d %d %d\n", at.x(), at.y(), int(r.right), int(r.bottom));
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) return 1;
    out = argv[1];
    return WinStart(argc - 1, argv, &table, ProbeMain);
}
