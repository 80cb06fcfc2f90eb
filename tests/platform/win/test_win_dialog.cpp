// Modal dialogs: layout in dialog units, the result, the nested loop, the
// owner while and after the dialog runs, the dialog keys, item texts.
#include "win_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

using namespace fixture;

namespace {

// What the dialog procedure saw and does.
struct DlgLog {
    // Holds the wParam of each WM_COMMAND in order of arrival. Tests compare the whole vector, so
    // a command sent twice fails as surely as a missing one.
    std::vector<WPARAM> commands;
    int initFocusId = 0;  // the control WM_INITDIALOG named for the focus
    BOOL initResult = TRUE;
    int placeFocusOn = 0;  // with initResult FALSE: the control to focus
    int endOn = -1;        // a command that ends the dialog with 100 + id
} dl;

// A plain function has no link to the running test, so it takes its orders from the global dl and
// leaves its findings there. It answers TRUE to every WM_COMMAND, but ends the dialog only for the
// one in dl.endOn; otherwise a script step has to end it.
BOOL TESTDLG(HWND h, UINT msg, WPARAM wp, LPARAM)
{
    switch (msg) {
    case WM_INITDIALOG:
        dl.initFocusId = GetDlgCtrlID(HWND(wp));
        // The focus is moved before the return, because a FALSE result tells the dialog code to
        // leave the focus where the procedure put it.
        if (dl.placeFocusOn) SetFocus(GetDlgItem(h, dl.placeFocusOn));
        return dl.initResult;
    case WM_COMMAND:
        dl.commands.push_back(wp);
        // The offset tells a result made here from the plain numbers that steps pass to EndDialog:
        // with IDOK as 1 the dialog returns 101, with IDCANCEL as 2 it returns 102.
        if (int(wp) == dl.endOn) EndDialog(h, 100 + int(wp));
        return TRUE;
    default:
        return FALSE;
    }
}

// Steps run one after the other from inside the dialog's loop; each runs
// once the messages of the one before have been handled.
struct Script {
    std::vector<std::function<void(HWND)>> steps;
    size_t next = 0;
    HWND dlg = 0;
} script;

// Runs one step and queues itself again, so whatever the step posted is handled by the dialog's
// loop before the next step looks at the outcome. The chain stops when the steps run out or when a
// step or command has destroyed the dialog.
void run_next()
{
    if (script.next >= script.steps.size() || !IsWindow(script.dlg)) return;
    script.steps[script.next++](script.dlg);
    // Queued only after the step has returned. A step that blocks in a MessageBox therefore holds
    // back the next one until the box is closed.
    later(0, run_next);
}

// Called when a dialog opens. It rewinds the script but leaves its steps alone, since run() stored
// them before calling DialogBox.
void on_dialog(void*, HWND h, LPCSTR)
{
    script.dlg = h;
    script.next = 0;
    later(0, run_next);
    later(10000, [h] { EndDialog(h, -99); });  // a stuck test ends, and fails
}

class DialogTest : public WinTest {
  protected:
    void SetUp() override
    {
        WinTest::SetUp();
        // dl and script are globals that outlive a test, so leftovers of the one before are
        // cleared here.
        dl = DlgLog{};
        script = Script{};
        WinTestSetDialogHook(on_dialog, nullptr);
        ASSERT_TRUE(make_main());
        // A child of the main window that holds the focus before each dialog, so a test can check
        // that the focus comes back to it. Its ID 401 is also used by a control in the dialog; the
        // two don't clash, because IDs are looked up under their own parent.
        list = CreateWindow("Listbox", nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 100, 100, main,
                            HMENU(401), inst, nullptr);
        ShowWindow(main, SW_SHOW);
        SetFocus(list);
        drain();
    }
    // Blocks until the dialog has ended and returns the value given to EndDialog. Steps may
    // therefore capture the caller's locals by reference.
    int run(const char* name, std::vector<std::function<void(HWND)>> steps)
    {
        script.steps = std::move(steps);
        FARPROC p = MakeProcInstance(reinterpret_cast<FARPROC>(TESTDLG), inst);
        int r = DialogBox(inst, name, main, p);
        // Freed only now, since the dialog calls the procedure through this pointer for as long as
        // it runs.
        FreeProcInstance(p);
        return r;
    }
    HWND list = 0;
};

// The key goes to whichever window has the focus at that moment, so a step that changes the focus
// also changes where the next key lands.
void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
{
    QTest::keyClick(WinTestWidget(GetFocus()), k, m);
}

TEST_F(DialogTest, LaidOutInDialogUnitsFromTheOwnersClientArea)
{
    int cx, cy;
    WinTestDialogBaseUnits(&cx, &cy);
    ASSERT_GT(cx, 3);
    ASSERT_GT(cy, 8);
    // A dialog unit is a quarter of the base width across and an eighth of the base height down;
    // the added half of the divisor rounds to the nearest pixel. With cx 7, px(10) is (70 + 2) / 4
    // = 18; with cy 13, py(10) is (130 + 4) / 8 = 16.
    auto px = [&](int du) { return (du * cx + 2) / 4; };
    auto py = [&](int du) { return (du * cy + 4) / 8; };
    QRect edit, dlgRect;
    QPoint origin;
    // Geometry is read inside the step, while the dialog's windows still exist. The lower-case
    // name also checks that templates are found without regard to case, as the other tests ask for
    // "Open".
    int r = run("open", {[&](HWND h) {
                    edit = WinTestWidget(GetDlgItem(h, 401))->geometry();
                    QWidget* d = WinTestWidget(h);
                    dlgRect = QRect(d->pos(), d->size());
                    origin = WinTestClientWidget(main)->mapToGlobal(QPoint(0, 0));
                    EndDialog(h, 5);
                }});
    EXPECT_EQ(r, 5);
    EXPECT_EQ(edit, QRect(px(4), py(16), px(100), py(12)));
    EXPECT_EQ(dlgRect.size(), QSize(px(148), py(112)));
    // The template's position counts from the owner's client area, not from the screen or the
    // window frame.
    EXPECT_EQ(dlgRect.topLeft(), origin + QPoint(px(10), py(10)));
}

TEST_F(DialogTest, ResultComesFromEndDialogAndOtherWindowsGoOnMeanwhile)
{
    dl.endOn = IDOK;
    bool mainWaited = false;
    // The message is posted in one step and counted in the next, which gives the dialog's loop a
    // turn to deliver it to the main window.
    int r = run(
        "Open",
        {
            [&](HWND) { PostMessage(main, WM_USER + 5, 0, 0); },
            [&](HWND) { mainWaited = count(WM_USER + 5) == 1; },
            [&](HWND h) { QTest::mouseClick(WinTestWidget(GetDlgItem(h, IDOK)), Qt::LeftButton); },
        });
    EXPECT_EQ(r, 100 + IDOK);
    EXPECT_TRUE(mainWaited);
    EXPECT_EQ(dl.commands, std::vector<WPARAM>{IDOK});
}

TEST_F(DialogTest, OwnerTakesNoInputWhileItRunsAndIsActiveAfter)
{
    // Both start at values that the checks below reject, so steps that never ran can't pass.
    bool enabledDuring = true;
    int keysDuring = -1;
    run("Open", {
                    [&](HWND) {
                        enabledDuring = IsWindowEnabled(main);
                        QTest::keyClick(WinTestClientWidget(main), Qt::Key_A);
                        WinTestWidget(main)->close();
                    },
                    [&](HWND h) {
                        // Counted one step later, when any key or close that got through would
                        // have been handled. The sum is zero only if neither arrived.
                        keysDuring = count(WM_KEYDOWN) + count(WM_CLOSE);
                        EndDialog(h, 1);
                    },
                });
    EXPECT_FALSE(enabledDuring);
    EXPECT_EQ(keysDuring, 0);
    EXPECT_TRUE(IsWindowEnabled(main));
    EXPECT_TRUE(IsWindow(main));
    EXPECT_EQ(QApplication::activeWindow(), WinTestWidget(main));
    EXPECT_EQ(GetFocus(), list);
    EXPECT_EQ(GetActiveWindow(), main);
}

TEST_F(DialogTest, TabMovesInTemplateOrderAndMnemonicsFindTheirControl)
{
    std::vector<int> at;
    // Marking is a step of its own, so that the focus change caused by the key before it is
    // complete.
    auto mark = [&](HWND) { at.push_back(GetDlgCtrlID(GetFocus())); };
    int r = run("Open",
                {
                    mark,  // WM_INITDIALOG said TRUE: the first control with a tab stop
                    [](HWND) { key(Qt::Key_Tab); },
                    mark,
                    [](HWND) { key(Qt::Key_Tab); },
                    mark,
                    [](HWND) { key(Qt::Key_Tab); },
                    mark,
                    [](HWND) { key(Qt::Key_Tab); },
                    mark,  // round to the start
                    [](HWND) { key(Qt::Key_Backtab, Qt::ShiftModifier); },
                    mark,
                    [](HWND) { key(Qt::Key_F, Qt::AltModifier); },
                    mark,  // "&Files in": the list after it
                    [](HWND) { key(Qt::Key_N, Qt::AltModifier); },
                    mark,                                           // "Open File &Name:"
                    [](HWND) { key(Qt::Key_O, Qt::AltModifier); },  // "&Open" presses the button
                    [](HWND h) { EndDialog(h, 3); },
                });
    EXPECT_EQ(r, 3);
    // In order: the start, three Tabs, a fourth that wraps to 401, Shift+Tab back to IDCANCEL,
    // then Alt+F to 404 and Alt+N to 401.
    EXPECT_EQ(at, (std::vector<int>{401, 404, IDOK, IDCANCEL, 401, IDCANCEL, 404, 401}));
    // Mnemonics of static texts only move the focus; the button's sends its command. dl.endOn is
    // still -1, so that command leaves the dialog open for the last step to end with 3.
    EXPECT_EQ(dl.commands, std::vector<WPARAM>{IDOK});
    EXPECT_EQ(dl.initFocusId, 401);
}

struct EndCase {
    const char* what;
    std::function<void(HWND)> act;
    // Serves both as the command to end on and as the only one expected.
    WPARAM command;
};

TEST_F(DialogTest, EnterEscAndCloseGiveTheirCommands)
{
    const EndCase cases[] = {
        {"Enter in the name field presses the default button", [](HWND) { key(Qt::Key_Return); },
         IDOK},
        {"Enter in the list too",
         [](HWND h) {
             SetFocus(GetDlgItem(h, 404));
             key(Qt::Key_Return);
         },
         IDOK},
        {"Enter on a focused button presses that one",
         [](HWND h) {
             SetFocus(GetDlgItem(h, IDCANCEL));
             key(Qt::Key_Return);
         },
         IDCANCEL},
        {"Esc", [](HWND) { key(Qt::Key_Escape); }, IDCANCEL},
        {"the Close command", [](HWND h) { WinTestWidget(h)->close(); }, IDCANCEL},
    };
    for (const EndCase& c : cases) {
        // SetUp runs once for the whole table, so commands of the previous case must be dropped
        // here.
        dl = DlgLog{};
        dl.endOn = int(c.command);
        int r = run("Open", {c.act});
        // If a different command arrives, nothing ends the dialog until the ten-second timer does,
        // and the result is -99.
        EXPECT_EQ(r, 100 + int(c.command)) << c.what;
        EXPECT_EQ(dl.commands, std::vector<WPARAM>{c.command}) << c.what;
    }
}

TEST_F(DialogTest, InitDialogFalseKeepsTheFocusTheProcedurePlaced)
{
    dl.initResult = FALSE;
    dl.placeFocusOn = IDCANCEL;
    int focused = 0;
    run("Open", {[&](HWND h) {
            focused = GetDlgCtrlID(GetFocus());
            EndDialog(h, 0);
        }});
    EXPECT_EQ(focused, IDCANCEL);
}

TEST_F(DialogTest, ItemTextsAndSelection)
{
    int got = -1, none = -1;
    char small[4] = "zz", untouched[4] = "zz";
    QString selected;
    run("Open", {[&](HWND h) {
            SetDlgItemText(h, 401, "abcdef");
            // Four bytes leave room for three characters and the terminator, so "abcdef" is cut to
            // "abc" and 3 is returned. With a size of 0, the next call must not write even a
            // terminator.
            got = GetDlgItemText(h, 401, small, sizeof small);
            none = GetDlgItemText(h, 401, untouched, 0);
            // The start is in the low word and the end in the high word. An end of 0x7FFF lies far
            // past the six characters and so selects them all.
            SendDlgItemMessage(h, 401, EM_SETSEL, 0, MAKELONG(0, 0x7FFF));
            selected = static_cast<QLineEdit*>(WinTestWidget(GetDlgItem(h, 401)))->selectedText();
            EndDialog(h, 0);
        }});
    EXPECT_EQ(got, 3);
    EXPECT_STREQ(small, "abc");
    EXPECT_EQ(none, 0);
    EXPECT_STREQ(untouched, "zz");
    EXPECT_EQ(selected, QString("abcdef"));
}

TEST_F(DialogTest, StaticsAndButtonsShowTheirStyles)
{
    QSize icon;
    int focused = 0;
    // Default-constructed alignments hold no flags, so the checks below fail if the label is never
    // found.
    Qt::Alignment centred, left;
    bool okDefault = false, cancelDefault = true;
    run("ABOUTBOX", {[&](HWND h) {
            auto* l = static_cast<QLabel*>(WinTestWidget(GetDlgItem(h, 108)));
            icon = l->pixmap().size();
            focused = GetDlgCtrlID(GetFocus());
            okDefault = static_cast<QPushButton*>(WinTestWidget(GetDlgItem(h, IDOK)))->isDefault();
            for (QLabel* x : WinTestWidget(h)->findChildren<QLabel*>())
                if (x->text() == QString("Test")) centred = x->alignment();
            EndDialog(h, 0);
        }});
    run("Open", {[&](HWND h) {
            left = static_cast<QLabel*>(WinTestWidget(GetDlgItem(h, 402)))->alignment();
            cancelDefault =
                static_cast<QPushButton*>(WinTestWidget(GetDlgItem(h, IDCANCEL)))->isDefault();
            EndDialog(h, 0);
        }});
    EXPECT_EQ(icon, QSize(32, 32));
    EXPECT_EQ(focused, IDOK);
    EXPECT_TRUE(okDefault);
    EXPECT_FALSE(cancelDefault);
    EXPECT_TRUE(centred & Qt::AlignHCenter);
    EXPECT_TRUE(left & Qt::AlignLeft);
}

// Looks for a visible message box and presses its first button, trying again every 10 ms. After
// 1000 retries, about ten seconds, it gives up.
void click_box_ok(int tries = 0)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* b = qobject_cast<QMessageBox*>(w); b && b->isVisible()) {
            b->buttons().first()->click();
            return;
        }
    if (tries < 1000) later(10, [tries] { click_box_ok(tries + 1); });
}

TEST_F(DialogTest, BoxOwnedByTheDialogGivesItBackItsFocus)
{
    int result = 0, focused = 0;
    bool dialogActive = false, ownerEnabled = true;
    run("Open", {
                    [&](HWND h) {
                        // Queued before MessageBox is called, because that call doesn't return
                        // until the box is closed; the click runs from the box's own loop.
                        later(0, [] { click_box_ok(); });
                        result =
                            MessageBox(h, "No filename specified.", nullptr, MB_OK | MB_ICONHAND);
                    },
                    [&](HWND h) {
                        focused = GetDlgCtrlID(GetFocus());
                        dialogActive = QApplication::activeWindow() == WinTestWidget(h);
                        // Closing the box must enable the dialog again but not the main window,
                        // which is still waiting for the dialog.
                        ownerEnabled = IsWindowEnabled(main);
                        EndDialog(h, 0);
                    },
                });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(focused, 401);
    EXPECT_TRUE(dialogActive);
    EXPECT_FALSE(ownerEnabled);
}

TEST_F(DialogTest, MissingTemplateOrOwnerGivesMinusOne)
{
    FARPROC p = reinterpret_cast<FARPROC>(TESTDLG);
    // Each call spoils one argument: the template name, the owner, then the instance.
    EXPECT_EQ(DialogBox(inst, "NoSuchDialog", main, p), -1);
    EXPECT_EQ(DialogBox(inst, "Open", HWND(0xFFF0), p), -1);
    EXPECT_EQ(DialogBox(0, "Open", main, p), -1);
}

TEST_F(DialogTest, QuitWhileRunningEndsItAndStaysQueued)
{
    // No step calls EndDialog here; the quit message alone ends the loop, and the result is 0.
    int r = run("Open", {[](HWND) { PostQuitMessage(4); }});
    EXPECT_EQ(r, 0);
    MSG m;
    // The dialog must leave WM_QUIT for the outer message loop, with the exit code 4 intact.
    ASSERT_TRUE(PeekMessage(&m, 0, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, WM_QUIT);
    EXPECT_EQ(m.wParam, 4);
}

}  // namespace
