// Windows, the queue and the loop: the order of messages, what the
// toolkit's events become, handles of destroyed windows, the client area.
#include "win_fixture.h"

#include <QImage>
#include <QMenuBar>
#include <QProxyStyle>

using namespace fixture;

namespace {

class WindowTest : public WinTest {};

TEST_F(WindowTest, KeyPressGivesKeyDownThenTranslateAddsChar)
{
    ASSERT_TRUE(make_main());
    ShowWindow(main, SW_SHOW);
    QWidget* client = WinTestClientWidget(main);
    QTest::keyClick(client, Qt::Key_A);
    drain();
    std::vector<UINT> keys;
    // The range from WM_KEYDOWN to WM_SYSCHAR covers the key and character messages, so painting
    // or focus messages in between do not upset the comparison.
    for (auto& m : seen)
        if (m.msg >= WM_KEYDOWN && m.msg <= WM_SYSCHAR) keys.push_back(m.msg);
    ASSERT_EQ(keys, (std::vector<UINT>{WM_KEYDOWN, WM_CHAR, WM_KEYUP}));
    // The key code is the capital letter whatever the Shift state; only the character message
    // tells 'a' from 'A'.
    EXPECT_EQ(only(WM_KEYDOWN)[0].wp, 'A');
    EXPECT_EQ(only(WM_CHAR)[0].wp, 'a');
}

TEST_F(WindowTest, ControlAndAltKeys)
{
    ASSERT_TRUE(make_main());
    ShowWindow(main, SW_SHOW);
    QWidget* client = WinTestClientWidget(main);
    QTest::keyClick(client, Qt::Key_O, Qt::ControlModifier);
    QTest::keyClick(client, Qt::Key_Backspace, Qt::AltModifier);
    drain();
    // Two keys were pressed but one WM_CHAR is expected, because the key with Alt comes as
    // WM_SYSCHAR. O is the 15th letter, so Control turns it into 0x0F.
    auto chars = only(WM_CHAR);
    ASSERT_EQ(chars.size(), 1u);
    EXPECT_EQ(chars[0].wp, 0x0F);  // Ctrl+O
    std::vector<Msg> sys;          // the test presses the Alt key itself too
    for (auto& m : only(WM_SYSKEYDOWN))
        if (m.wp == VK_BACK) sys.push_back(m);
    ASSERT_EQ(sys.size(), 1u);
    EXPECT_TRUE(sys[0].lp & KF_ALTDOWN_BIT);
    EXPECT_EQ(only(WM_SYSCHAR).size(), 1u);
}

TEST_F(WindowTest, PostedMessagesComeInOrderAndQuitEndsTheLoop)
{
    ASSERT_TRUE(make_main());
    PostMessage(main, WM_USER + 1, 1, 0);
    PostMessage(main, WM_USER + 2, 2, 0);
    PostQuitMessage(7);
    PostMessage(main, WM_USER + 3, 3, 0);
    MSG m;
    std::vector<UINT> got;
    // GetMessage returns 0 for WM_QUIT but still fills m, which is why the exit code can be read
    // after the loop. The message posted after the quit is not among those fetched.
    while (GetMessage(&m, 0, 0, 0)) {
        got.push_back(m.message);
        DispatchMessage(&m);
    }
    EXPECT_EQ(got, (std::vector<UINT>{WM_USER + 1, WM_USER + 2}));
    EXPECT_EQ(m.message, WM_QUIT);
    EXPECT_EQ(m.wParam, 7);
    // No window has this handle, so the post must be refused.
    EXPECT_FALSE(PostMessage(HWND(0xFFF0), WM_USER, 0, 0));
}

TEST_F(WindowTest, DestroyWindowSendsDestroyToParentThenChildrenAndFreesHandles)
{
    ASSERT_TRUE(make_main());
    // The list box has its own window procedure, so its WM_DESTROY is not recorded: three windows
    // go, but two messages are expected.
    HWND list =
        CreateWindow("Listbox", nullptr, WS_CHILD, 0, 0, 10, 10, main, HMENU(401), inst, nullptr);
    HWND child = CreateWindow("TestWClass", nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, main,
                              HMENU(7), inst, nullptr);
    ASSERT_TRUE(list && child);
    // Left in the queue on purpose, to show that destroying a window also drops what was posted to
    // it.
    PostMessage(child, WM_USER, 0, 0);
    seen.clear();
    EXPECT_TRUE(DestroyWindow(main));
    auto d = only(WM_DESTROY);
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(d[0].hwnd, main);
    EXPECT_EQ(d[1].hwnd, child);
    EXPECT_FALSE(IsWindow(main));
    EXPECT_FALSE(IsWindow(list));
    EXPECT_FALSE(IsWindow(child));
    EXPECT_FALSE(DestroyWindow(main));
    MSG m;
    EXPECT_FALSE(PeekMessage(&m, 0, 0, 0, PM_REMOVE));  // its queued messages went too
    // A new window never gets a destroyed window's number at once.
    HWND old[] = {main, list, child};
    // make_main() overwrites main, so the old handles had to be copied into the array first.
    HWND again = make_main();
    ASSERT_NE(again, 0);
    for (HWND h : old) EXPECT_NE(again, h);
    EXPECT_FALSE(IsWindow(list));
}

TEST_F(WindowTest, CreateSendsCreateThenSizeWithClientSize)
{
    ASSERT_TRUE(make_main());
    // Nothing has run the queue yet, so both messages were sent from inside CreateWindow.
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen[0].msg, WM_CREATE);
    EXPECT_EQ(seen[1].msg, WM_SIZE);
    RECT r;
    GetClientRect(main, &r);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    EXPECT_GT(r.right, 100);
    EXPECT_GT(r.bottom, 100);
    // WM_SIZE packs the client width in the low word of lParam and the height in the high word.
    EXPECT_EQ(LOWORD(seen[1].lp), r.right);
    EXPECT_EQ(HIWORD(seen[1].lp), r.bottom);
    // The menu bar is not part of the client area.
    QWidget* frame = WinTestWidget(main);
    EXPECT_LT(r.bottom, frame->height());
    EXPECT_EQ(r.right, frame->width());
}

TEST_F(WindowTest, ResizeGivesSizeMessageAndMoveWindowMovesChildren)
{
    ASSERT_TRUE(make_main());
    HWND list =
        CreateWindow("Listbox", nullptr, WS_CHILD, 0, 0, 10, 10, main, HMENU(401), inst, nullptr);
    ShowWindow(main, SW_SHOW);
    // Creating and showing the window may have recorded sizes of their own.
    seen.clear();
    WinTestWidget(main)->resize(500, 300);
    drain();
    // One resize may give several messages, so only the last is checked. The width is the frame's
    // 500, but the height is compared with the client rectangle because the menu bar takes part of
    // the 300.
    auto sizes = only(WM_SIZE);
    ASSERT_FALSE(sizes.empty());
    RECT r;
    GetClientRect(main, &r);
    EXPECT_EQ(LOWORD(sizes.back().lp), 500);
    EXPECT_EQ(HIWORD(sizes.back().lp), r.bottom);
    EXPECT_EQ(sizes.back().wp, SIZE_RESTORED);
    MoveWindow(list, 0, 0, 123, 45, TRUE);
    QWidget* lw = WinTestWidget(list);
    EXPECT_EQ(lw->geometry(), QRect(0, 0, 123, 45));
}

TEST_F(WindowTest, MaximiseMinimiseAndRestoreTellTheirKind)
{
    ASSERT_TRUE(make_main());
    ShowWindow(main, SW_SHOW);
    drain();
    struct {
        // The steps build on each other: the window is minimised from the maximised state and
        // restored from the minimised one.
        int show;
        WPARAM kind;
    } steps[] = {{SW_SHOWMAXIMIZED, SIZE_MAXIMIZED},
                 {SW_MINIMIZE, SIZE_MINIMIZED},
                 {SW_RESTORE, SIZE_RESTORED}};
    for (auto& st : steps) {
        seen.clear();
        WinTestShowWindow(main, st.show);
        // The new state may arrive late and after other size messages, so this waits until the
        // latest one has the wanted kind. The empty check must come first, as back() needs an
        // element.
        ASSERT_TRUE(pump_until([&] {
            return !only(WM_SIZE).empty() && only(WM_SIZE).back().wp == st.kind;
        })) << "show "
            << st.show;
        RECT r;
        GetClientRect(main, &r);
        EXPECT_EQ(LOWORD(only(WM_SIZE).back().lp), r.right);
        EXPECT_EQ(HIWORD(only(WM_SIZE).back().lp), r.bottom);
    }
}

TEST_F(WindowTest, CloseButtonAsksWithCloseAndDefaultProcDestroys)
{
    ASSERT_TRUE(make_main());
    ShowWindow(main, SW_SHOW);
    // Closing the widget only queues WM_CLOSE. The recording procedure passes that on to
    // DefWindowProc, which destroys the window when the queue is run.
    WinTestWidget(main)->close();
    EXPECT_TRUE(IsWindow(main));  // nothing happens before the message is handled
    drain();
    EXPECT_EQ(count(WM_CLOSE), 1);
    EXPECT_EQ(count(WM_DESTROY), 1);
    EXPECT_FALSE(IsWindow(main));
}

TEST_F(WindowTest, FocusGivesSetFocusAndKillFocus)
{
    ASSERT_TRUE(make_main());
    HWND list = CreateWindow("Listbox", nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, main,
                             HMENU(401), inst, nullptr);
    ShowWindow(main, SW_SHOW);
    drain();
    SetFocus(list);
    // Clears the messages of the earlier focus changes, so that the counts below belong to the two
    // calls that follow.
    seen.clear();
    EXPECT_EQ(SetFocus(main), list);
    EXPECT_EQ(GetFocus(), main);
    ASSERT_EQ(count(WM_SETFOCUS), 1);
    // wParam of WM_SETFOCUS names the window that lost the focus.
    EXPECT_EQ(only(WM_SETFOCUS)[0].wp, list);
    SetFocus(list);
    EXPECT_EQ(count(WM_KILLFOCUS), 1);
    DestroyWindow(list);
    // Destroying the focused window leaves no window with the focus; it does not pass to the
    // parent.
    EXPECT_EQ(GetFocus(), 0);
}

TEST_F(WindowTest, EndOfSessionAsksEveryWindow)
{
    ASSERT_TRUE(make_main());
    // The true result comes from DefWindowProc, since the recording procedure does not answer the
    // question itself. The window is asked once and then told the outcome once.
    EXPECT_TRUE(WinTestQueryEndSession());  // DefWindowProc agrees
    EXPECT_EQ(count(WM_QUERYENDSESSION), 1);
    EXPECT_EQ(count(WM_ENDSESSION), 1);
}

TEST_F(WindowTest, WorkspaceBrushPaintsTheClientArea)
{
    ASSERT_TRUE(make_main());
    ShowWindow(main, SW_SHOW);
    UpdateWindow(main);
    QImage img = WinTestClientWidget(main)->grab().toImage();
    DWORD c = GetSysColor(COLOR_APPWORKSPACE);
    // A system colour is one packed number with red in the lowest byte, so it is taken apart
    // before Qt can use it.
    QColor want(GetRValue(c), GetGValue(c), GetBValue(c));
    EXPECT_EQ(img.pixelColor(img.width() / 2, img.height() / 2), want);
    // Guards the check above: if the workspace colour were white, an unpainted white widget could
    // pass as well.
    EXPECT_NE(want, QColor(Qt::white));
}

TEST_F(WindowTest, ClassIconAndTextOfWindows)
{
    ASSERT_TRUE(make_main());
    HICON own = LoadIcon(inst, "TESTICON");
    ASSERT_NE(own, 0);
    // Returns the former value, here the stock icon that SetUp() gave the class.
    WORD old = SetClassWord(main, GCW_HICON, own);
    EXPECT_EQ(old, LoadIcon(0, IDI_APPLICATION));
    EXPECT_EQ(GetClassWord(main, GCW_HICON), own);
    QImage shown = WinTestWidget(main)->windowIcon().pixmap(32, 32).toImage();
    EXPECT_EQ(shown.pixelColor(5, 5), QColor(0, 0, 255));

    SetWindowText(main, "Varonel - A.MEM");
    char buf[8];
    // The buffer of 8 holds 7 characters and the closing null, so the 15-character title is cut to
    // "Varonel". The count leaves out the null, and the window keeps its full title.
    EXPECT_EQ(GetWindowText(main, buf, sizeof buf), 7);
    EXPECT_STREQ(buf, "Varonel");
    EXPECT_EQ(WinTestWidget(main)->windowTitle(), QString("Varonel - A.MEM"));
}

TEST_F(WindowTest, LookIsPinned)
{
    // Fusion under a proxy keeps sizes and colours independent of the desktop the tests run on.
    // The hint of 0 is what keeps icons off the message box buttons.
    auto* proxy = qobject_cast<QProxyStyle*>(QApplication::style());
    ASSERT_NE(proxy, nullptr);
    EXPECT_EQ(proxy->baseStyle()->name(), QString("fusion"));
    EXPECT_EQ(QApplication::style()->styleHint(QStyle::SH_DialogButtonBox_ButtonsHaveIcons), 0);
}

TEST_F(WindowTest, CreateFailsForUnknownClassOrParent)
{
    EXPECT_EQ(CreateWindow("NoSuchClass", "", WS_OVERLAPPED, 0, 0, 9, 9, 0, 0, inst, nullptr), 0);
    // A child window needs a parent, so WS_CHILD with a null one fails although the class exists.
    EXPECT_EQ(CreateWindow("Listbox", "", WS_CHILD, 0, 0, 9, 9, 0, 0, inst, nullptr), 0);
    WNDCLASS wc{};
    wc.lpszClassName = "testwclass";  // already there, in another case
    // SetUp() has registered "TestWClass", and class names are compared without regard to case.
    EXPECT_FALSE(RegisterClass(&wc));
}

}  // namespace
