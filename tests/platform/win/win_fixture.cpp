/*
 * Builds the small program that the window tests drive and records what its windows are told.
 * SetUp() registers the resource table and then a window class whose procedure appends each
 * message to the shared list seen before handling it; count() and only() read that list.
 * make_main() creates a window of that class, which brings in the test menu. Tests clear seen
 * themselves when earlier messages would spoil a count, and run the queue through drain() or
 * pump_until(). TearDown() resets the window layer between tests.
 */
#include "win_fixture.h"

#include <QTimer>

namespace fixture {

std::vector<Msg> seen;

int count(UINT msg)
{
    int n = 0;
    for (auto& m : seen) n += m.msg == msg;
    return n;
}

// Returns copies, so the result stays valid when seen grows or is cleared.
std::vector<Msg> only(UINT msg)
{
    std::vector<Msg> out;
    for (auto& m : seen)
        if (m.msg == msg) out.push_back(m);
    return out;
}

namespace {

// A flat list that describes a tree: the items of a popup follow it, and MF_END marks the last
// item of its level. "E&xit" ends the File popup; "&Edit" carries MF_END itself, as the last entry
// of the bar, and its own items end at "&Paste".
const MENUITEMDATA menu[] = {
    {MF_POPUP, 0, "&File"},
    {0, CMD_OPEN, "&Open...\t^O"},
    {MF_GRAYED, CMD_GRAYED, "&Save"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_END, CMD_EXIT, "E&xit"},
    {MF_POPUP | MF_END, 0, "&Edit"},
    {MF_GRAYED, CMD_CUT, "Cu&t\tShift+Del"},
    {0, 202, "&Copy\tCtrl+Ins"},
    {MF_GRAYED | MF_END, CMD_PASTE, "&Paste\tShift+Ins"},
};

// Ctrl+O as a character; Alt+Backspace; Shift+Del (grayed) twice, so the
// second can never win; Ctrl+Ins; a plain 'x' character; F2 with no menu item.
const ACCELENTRY accel[] = {
    {FCONTROL, 0x0F, CMD_OPEN},
    {FVIRTKEY | FALT, VK_BACK, 200},
    {FVIRTKEY | FSHIFT, VK_DELETE, CMD_CUT},
    {FVIRTKEY | FCONTROL, VK_INSERT, 202},
    {0, 'x', 300},
    {FVIRTKEY, 0x71, 301},
    {FVIRTKEY | FSHIFT | ACCEL_LAST, VK_DELETE, 204},
    {FVIRTKEY, VK_DELETE, 999},  // after the last entry: never read
};

const DLGITEMDATA openItems[] = {
    {400, "static", 0x50020000, 4, 4, 60, 10, "Open File &Name:"},
    {401, "edit", 0x50810080, 4, 16, 100, 12, ""},
    {402, "static", 0x50020000, 4, 40, 32, 10, "&Files in"},
    {404, "listbox", 0x50A10001, 4, 52, 70, 56, ""},
    {403, "static", 0x50020000, 40, 40, 100, 10, ""},
    {IDOK, "button", 0x50010001, 87, 60, 50, 14, "&Open"},
    {IDCANCEL, "button", 0x50010000, 87, 80, 50, 14, "Cancel"},
};
// The last number is the count of items and must change together with the array.
const DLGDATA openDlg = {0x00C80080, 10, 10, 148, 112, "Open ", openItems, 7};

const DLGITEMDATA aboutItems[] = {
    {-1, "static", 0x50020001, 0, 2, 144, 8, "Test"},
    {1, "button", 0x50030001, 52, 42, 32, 14, "OK"},
    {108, "static", 0x50000003, 18, 4, 16, 16, "TestIcon"},
};
const DLGDATA aboutDlg = {0x80C80080, 24, 17, 144, 75, "About Test", aboutItems, 3};

ICONDATA make_icon()
{
    ICONDATA d{};
    // Each byte holds two pixels, so 32 * 32 / 2 = 512 bytes fill the picture. The mask was zeroed
    // above, which leaves every pixel but the first one opaque.
    for (int i = 0; i < 32 * 32 / 2; ++i) d.abPixels[i] = 0xCC;  // blue
    d.abMask[0] = 0x80;                                          // top-left clear
    return d;
}

}  // namespace

// Not const and filled at start-up; the resource table below stores only its address.
ICONDATA icon = make_icon();

const RESOURCE entries[] = {
    {RT_MENU, "TestMenu", menu, sizeof menu},
    {RT_ACCELERATOR, "TestAcc", accel, sizeof accel},
    {RT_ICON, "TestIcon", &icon, sizeof icon},
    {RT_DIALOG, "Open", &openDlg, sizeof openDlg},
    {RT_DIALOG, "AboutBox", &aboutDlg, sizeof aboutDlg},
};
const RESOURCE_TABLE resources = {entries, 5};

static LONG TESTWNDPROC(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    // Recorded before it is handled, so a message that DefWindowProc sends in turn comes later in
    // the list: WM_CLOSE, then WM_DESTROY.
    seen.push_back({h, msg, wp, lp});
    switch (msg) {
    case WM_DESTROY:
        return 0;
    default:
        return DefWindowProc(h, msg, wp, lp);
    }
}

void WinTest::SetUp()
{
    seen.clear();
    // Comes first because the class below needs the instance to find its menu.
    inst = WinRegisterInstance(&resources);
    WNDCLASS wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = TESTWNDPROC;
    wc.hInstance = inst;
    wc.hIcon = LoadIcon(0, IDI_APPLICATION);
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    // A class may name a system colour instead of a brush; the 1 is added so that colour number 0
    // is not taken for no brush.
    wc.hbrBackground = HBRUSH(COLOR_APPWORKSPACE + 1);
    wc.lpszMenuName = "testmenu";  // found without regard to case
    wc.lpszClassName = "TestWClass";
    ASSERT_TRUE(RegisterClass(&wc));
}

void WinTest::TearDown()
{
    // Registering a name twice fails, so the next SetUp() depends on this to remove the class.
    WinTestReset();
    WinTestDrain(0);
}

HWND WinTest::make_main()
{
    main = CreateWindow("TestWClass", "Test", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                        CW_USEDEFAULT, CW_USEDEFAULT, 0, 0, inst, nullptr);
    return main;
}

bool WinTest::pump_until(const std::function<bool()>& cond, int ms)
{
    QElapsedTimer t;
    t.start();
    // The condition is tested before the time, so one that already holds returns at once, even
    // with ms at 0. The limit is looked at once a round and can be overrun by the length of a
    // round.
    while (!cond()) {
        if (t.elapsed() > ms) return false;
        WinTestDrain(1000);
        // Lets Qt's own timers and window events run, which the condition may be waiting for.
        QTest::qWait(5);
    }
    return true;
}

// With qApp as its context the call runs on the application's thread and is dropped if the
// application goes first.
void later(int ms, std::function<void()> f) { QTimer::singleShot(ms, qApp, std::move(f)); }

}  // namespace fixture
