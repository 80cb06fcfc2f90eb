// The controls: the list box's sorted inserts, tab stops, redraw switch,
// notifications and out-of-space report; the edit control's text and
// selection.
#include "win_fixture.h"

#include <QAbstractItemView>
#include <QImage>
#include <QLineEdit>
#include <QListView>

using namespace fixture;

namespace {

// Adds a list box with id 401 to the fixture's main window and reads its lines back. The main
// window is shown after the list is made, so that the list can be painted and clicked; a result of
// 0 means that the main window or the list could not be made.
class ControlTest : public WinTest {
  protected:
    HWND list_in_main(DWORD style)
    {
        if (!make_main()) return 0;
        HWND l = CreateWindow("LISTBOX", nullptr, WS_CHILD | WS_VISIBLE | style, 0, 0, 400, 200,
                              main, HMENU(401), inst, nullptr);
        ShowWindow(main, SW_SHOW);
        return l;
    }
    static LONG add(HWND l, const char* s) { return SendMessage(l, LB_ADDSTRING, 0, LPARAM(s)); }
    static std::vector<std::string> lines(HWND l)
    {
        std::vector<std::string> out;
        // For a handle that is no list box the count is -1, so the loop does not run and the
        // result is empty.
        int n = WinTestListCount(l);
        for (int i = 0; i < n; ++i) out.push_back(WinTestListText(l, i));
        return out;
    }
};

TEST_F(ControlTest, SortedInsertsGoToTheirPlace)
{
    HWND l = list_in_main(LBS_SORT);
    ASSERT_NE(l, 0);
    struct {
        const char* text;
        // The index each insert must return at that moment, not its final place. Case is ignored
        // first and then breaks ties, capitals in front: "Beta" goes to 3, before "beta". An equal
        // text goes behind the one already there, so the second "beta" gets 6.
        LONG index;
    } adds[] = {{"beta", 0}, {"Alpha", 0}, {"alpha", 1}, {"_x", 0},
                {"Beta", 3}, {"a", 1},     {"beta", 6}};
    for (auto& a : adds) EXPECT_EQ(add(l, a.text), a.index) << a.text;
    EXPECT_EQ(lines(l),
              (std::vector<std::string>{"_x", "a", "Alpha", "alpha", "Beta", "beta", "beta"}));
    SendMessage(l, LB_RESETCONTENT, 0, 0);
    EXPECT_EQ(WinTestListCount(l), 0);
    // A null text is refused, not added as an empty line.
    EXPECT_EQ(add(l, nullptr), LB_ERR);
}

TEST_F(ControlTest, UnsortedListKeepsTheOrderOfAdding)
{
    HWND l = list_in_main(0);
    add(l, "b");
    add(l, "a");
    EXPECT_EQ(lines(l), (std::vector<std::string>{"b", "a"}));
}

// The first column, in the band of rows of line `row`, that holds a dark
// pixel at or right of x0; -1 if none.
int first_ink(const QImage& img, int top, int height, int x0)
{
    // Goes column by column, so the first hit is the leftmost dark pixel whatever its row. Grey
    // values of 100 and above, such as the pale edges of smoothed letters, do not count.
    for (int x = x0; x < img.width(); ++x)
        for (int y = top; y < top + height && y < img.height(); ++y)
            if (qGray(img.pixel(x, y)) < 100) return x;
    return -1;
}

// A column starts at the tab stop (every 32 dialog units) after the widest
// text before it in any line, so that every line's columns line up.
TEST_F(ControlTest, TabsStopEvery32DialogUnitsAndColumnsLineUp)
{
    HWND l = list_in_main(LBS_USETABSTOPS);
    ASSERT_NE(l, 0);
    add(l, "\tI");
    add(l, "I");
    auto* view = static_cast<QListView*>(WinTestWidget(l));
    int cx, cy;
    WinTestDialogBaseUnits(&cx, &cy);
    int tab = (32 * cx + 2) / 4;
    auto ink = [&](int row, int from) {
        drain();  // the view lays its lines out from the event loop
        UpdateWindow(l);
        QImage img = view->viewport()->grab().toImage();
        if (getenv("WINTEST_SAVE")) img.save("tabs.png");
        QRect r = view->visualRect(view->model()->index(row, 0));
        return first_ink(img, r.top(), r.height(), from);
    };
    int plain = ink(1, 0);  // where text starts
    ASSERT_GE(plain, 0);
    EXPECT_EQ(ink(0, 0) - plain, tab);
    // A first column wider than one stop moves the second to the next
    // multiple in its own line and in every other.
    add(l, "IIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIII\tI");
    int wide = QFontMetrics(view->font()).horizontalAdvance(QString(40, QLatin1Char('I')));
    ASSERT_GT(wide, tab);
    EXPECT_EQ(ink(2, plain + wide + 1) - plain, (wide / tab + 1) * tab);
    EXPECT_EQ(ink(0, 0) - plain, (wide / tab + 1) * tab);
    EXPECT_EQ(ink(1, 0), plain);  // a line without a TAB is as it was
}

TEST_F(ControlTest, RedrawOffStopsPaintingUntilOn)
{
    HWND l = list_in_main(LBS_SORT);
    QWidget* w = WinTestWidget(l);
    SendMessage(l, WM_SETREDRAW, FALSE, 0);
    EXPECT_FALSE(w->updatesEnabled());
    // Adding while redraw is off must not switch painting on by itself or upset the switch below.
    add(l, "x");
    SendMessage(l, WM_SETREDRAW, TRUE, 0);
    EXPECT_TRUE(w->updatesEnabled());
}

TEST_F(ControlTest, OutOfSpaceIsSentToTheParentAtOnce)
{
    HWND l = list_in_main(LBS_SORT);
    WinTestSetListBoxLimit(2);
    EXPECT_EQ(add(l, "a"), 0);
    EXPECT_EQ(add(l, "b"), 1);
    // Forgets the messages so far, so that the one counted below comes from the refused insert.
    seen.clear();
    EXPECT_EQ(add(l, "c"), LB_ERRSPACE);
    auto cmd = only(WM_COMMAND);  // no loop ran: it was sent
    ASSERT_EQ(cmd.size(), 1u);
    EXPECT_EQ(cmd[0].wp, 401);
    EXPECT_EQ(HIWORD(cmd[0].lp), LBN_ERRSPACE);
    EXPECT_EQ(LOWORD(cmd[0].lp), l);
    EXPECT_EQ(WinTestListCount(l), 2);
}

TEST_F(ControlTest, NotifyListTellsSelectionAndDoubleClickButNotMessages)
{
    HWND l = list_in_main(LBS_NOTIFY);
    // Made without LBS_NOTIFY: a click must still move its selection, but no message with its id
    // 402 may reach the parent.
    HWND quiet = CreateWindow("Listbox", nullptr, WS_CHILD | WS_VISIBLE, 0, 210, 100, 50, main,
                              HMENU(402), inst, nullptr);
    for (const char* s : {"one", "two", "three"}) {
        add(l, s);
        add(quiet, s);
    }
    drain();
    EXPECT_EQ(WinTestListSelect(l, 2), 2);
    EXPECT_EQ(SendMessage(l, LB_GETCURSEL, 0, 0), 2);
    drain();
    // Cleared after the selection made by calls, so only the mouse clicks below can account for
    // the messages.
    seen.clear();
    auto* view = static_cast<QListView*>(WinTestWidget(l));
    QPoint p = view->visualRect(view->model()->index(1, 0)).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, p);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, p);
    auto* qv = static_cast<QListView*>(WinTestWidget(quiet));
    QTest::mouseClick(qv->viewport(), Qt::LeftButton, {},
                      qv->visualRect(qv->model()->index(1, 0)).center());
    drain();
    std::vector<WORD> codes;
    for (auto& m : only(WM_COMMAND)) {
        EXPECT_EQ(m.wp, 401);
        EXPECT_EQ(LOWORD(m.lp), l);
        codes.push_back(HIWORD(m.lp));
    }
    ASSERT_FALSE(codes.empty());
    // Only the first and last codes are fixed; how many selection changes come between them is
    // left open.
    EXPECT_EQ(codes.front(), LBN_SELCHANGE);
    EXPECT_EQ(codes.back(), LBN_DBLCLK);
    EXPECT_EQ(SendMessage(l, LB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(SendMessage(quiet, LB_GETCURSEL, 0, 0), 1);
}

TEST_F(ControlTest, EditTextSelectionAndTyping)
{
    ASSERT_TRUE(make_main());
    HWND e = CreateWindow("Edit", "hello world", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL,
                          0, 0, 200, 24, main, HMENU(5), inst, nullptr);
    ASSERT_NE(e, 0);
    ShowWindow(main, SW_SHOW);
    // The end lies far past the text and is cut to its length, 11.
    SendMessage(e, EM_SETSEL, 0, MAKELONG(0, 0x7FFF));
    EXPECT_EQ(WinTestEditSelection(e), DWORD(MAKELONG(0, 11)));
    auto* le = static_cast<QLineEdit*>(WinTestWidget(e));
    EXPECT_EQ(le->selectedText(), QString("hello world"));
    // The end is exclusive: 6 to 8 selects the characters at 6 and 7.
    SendMessage(e, EM_SETSEL, 0, MAKELONG(6, 8));
    EXPECT_EQ(le->selectedText(), QString("wo"));

    SetWindowText(e, "");
    // The control needs the focus before the keys are typed.
    SetFocus(e);
    QTest::keyClicks(le, "a.mem");
    EXPECT_EQ(le->text(), QString(""));  // keys wait in the queue
    drain();
    // Four bytes hold three characters and the NUL, so "a.mem" is cut to "a.m" while the length
    // asked for below is still the full 5.
    char buf[4];
    EXPECT_EQ(GetWindowText(e, buf, sizeof buf), 3);
    EXPECT_STREQ(buf, "a.m");
    EXPECT_EQ(GetWindowTextLength(e), 5);
}

}  // namespace
