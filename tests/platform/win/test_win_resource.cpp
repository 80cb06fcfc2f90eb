// Resources: lookup by name, menus built from data, the accelerator rules,
// icons from data, cursors.
#include "win_fixture.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>

using namespace fixture;

namespace {

class ResourceTest : public WinTest {
  protected:
    // Runs the program's loop over what is queued: accelerators first.
    std::vector<WPARAM> commands_after_keys(HACCEL acc)
    {
        MSG m;
        std::vector<WPARAM> cmds;
        // PeekMessage returns false on an empty queue instead of waiting, so the loop ends once
        // the keys are used up.
        while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) {
            // A key taken as an accelerator must go no further, or the window would receive it as
            // ordinary input as well as the command.
            if (!TranslateAccelerator(main, acc, &m)) {
                TranslateMessage(&m);
                DispatchMessage(&m);
            }
        }
        // Reads what the window procedure recorded, so the caller has to clear seen before sending
        // its key. The whole wParam is kept and must equal the bare command number.
        for (auto& s : seen)
            if (s.msg == WM_COMMAND) cmds.push_back(s.wp);
        return cmds;
    }
};

TEST_F(ResourceTest, FoundByNameWithoutRegardToCase)
{
    EXPECT_NE(FindResource(inst, "TESTACC", RT_ACCELERATOR), 0);
    EXPECT_EQ(FindResource(inst, "testacc", RT_ACCELERATOR),
              FindResource(inst, "TestAcc", RT_ACCELERATOR));
    // Type and instance are part of the lookup: the right name under the wrong type, or with a
    // null instance, finds nothing.
    EXPECT_EQ(FindResource(inst, "TestAcc", RT_MENU), 0);
    EXPECT_EQ(FindResource(inst, "NoSuch", RT_ACCELERATOR), 0);
    EXPECT_EQ(FindResource(0, "TestAcc", RT_ACCELERATOR), 0);
    EXPECT_NE(LoadAccelerators(inst, "testACC"), 0);
    EXPECT_EQ(LoadAccelerators(inst, "NoSuch"), 0);
}

// One key stroke and the WM_COMMAND numbers it must produce, in order. An empty list means that no
// command may arrive.
struct KeyCase {
    const char* what;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    const char* text;  // what a keyboard gives with the key
    std::vector<WPARAM> commands;
};

TEST_F(ResourceTest, AcceleratorRules)
{
    // The expectations follow the order of the fixture's accel table. Shift+Del matches the entry
    // for CMD_CUT before the later one for 204; the search stops at the grayed item, so neither
    // number is sent.
    const KeyCase cases[] = {
        {"Ctrl+O: character entry with Control",
         Qt::Key_O,
         Qt::ControlModifier,
         "\x0f",
         {CMD_OPEN}},
        {"O alone", Qt::Key_O, Qt::NoModifier, "o", {}},
        {"Shift+Del: first match, grayed, no command",
         Qt::Key_Delete,
         Qt::ShiftModifier,
         "\x7f",
         {}},
        {"Del alone: the entry after the last one is never read",
         Qt::Key_Delete,
         Qt::NoModifier,
         "\x7f",
         {}},
        {"Alt+Backspace: no menu item, command sent",
         Qt::Key_Backspace,
         Qt::AltModifier,
         "\b",
         {200}},
        {"Ctrl+Ins: enabled item", Qt::Key_Insert, Qt::ControlModifier, "", {202}},
        {"Shift+Ins: no entry", Qt::Key_Insert, Qt::ShiftModifier, "", {}},
        {"x: character entry", Qt::Key_X, Qt::NoModifier, "x", {300}},
        {"Shift+X gives 'X', not 'x'", Qt::Key_X, Qt::ShiftModifier, "X", {}},
        {"F2: virtual-key entry", Qt::Key_F2, Qt::NoModifier, "", {301}},
        {"Shift+F2: modifiers must match", Qt::Key_F2, Qt::ShiftModifier, "", {}},
        {"F9 is key code 0x78, which only a character entry has",
         Qt::Key_F9,
         Qt::NoModifier,
         "",
         {}},
    };
    ASSERT_TRUE(make_main());
    ShowWindow(main, SW_SHOW);
    HACCEL acc = LoadAccelerators(inst, "TestAcc");
    ASSERT_NE(acc, 0);
    QWidget* client = WinTestClientWidget(main);
    for (const KeyCase& c : cases) {
        // Commands recorded for the previous row would otherwise count for this one.
        seen.clear();
        // The text is passed explicitly because character entries are matched by the character,
        // not the key: Ctrl+O has to arrive as 0x0F to meet its entry, and Shift+X as 'X' misses
        // the one for 'x'.
        QTest::sendKeyEvent(QTest::Click, client, c.key, QString::fromLatin1(c.text), c.mods);
        EXPECT_EQ(commands_after_keys(acc), c.commands) << c.what;
    }
    // Once the item is enabled, its key gives its command.
    EnableMenuItem(GetMenu(main), CMD_CUT, MF_ENABLED);
    seen.clear();
    // The same key gave nothing in the table above, and acc has not been loaded again, so the
    // item's state is looked up when the key arrives.
    QTest::keyClick(client, Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_EQ(commands_after_keys(acc), std::vector<WPARAM>{CMD_CUT});
}

TEST_F(ResourceTest, MenuFromDataWithPopupsSeparatorsGrayedItemsAndKeyHints)
{
    ASSERT_TRUE(make_main());
    HMENU menu = GetMenu(main);
    ASSERT_NE(menu, 0);
    // The state is compared as a whole value: grayed gives MF_GRAYED and no other bit, enabled
    // gives 0, and an unknown number gives all bits set.
    EXPECT_EQ(GetMenuState(menu, CMD_GRAYED, MF_BYCOMMAND), UINT(MF_GRAYED));
    EXPECT_EQ(GetMenuState(menu, CMD_OPEN, MF_BYCOMMAND), 0u);
    EXPECT_EQ(GetMenuState(menu, 999, MF_BYCOMMAND), UINT(-1));

    // Checks the real menu bar behind the handle, so the data must have become Qt actions and not
    // just an HMENU.
    auto* bar = WinTestWidget(main)->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->actions().size(), 2);
    EXPECT_EQ(bar->actions()[0]->text(), QString("&File"));
    QMenu* file = bar->actions()[0]->menu();
    ASSERT_NE(file, nullptr);
    auto items = file->actions();
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(items[0]->text(), QString("&Open...\t^O"));  // the hint after the TAB
    EXPECT_FALSE(items[1]->isEnabled());
    EXPECT_TRUE(items[2]->isSeparator());

    // Triggering a disabled QAction does nothing, so the three calls leave two commands, 101 and
    // then 105.
    items[1]->trigger();  // grayed: cannot be chosen
    items[0]->trigger();
    items[3]->trigger();
    drain();
    std::vector<WPARAM> cmds;
    for (auto& m : only(WM_COMMAND)) cmds.push_back(m.wp);
    EXPECT_EQ(cmds, (std::vector<WPARAM>{CMD_OPEN, CMD_EXIT}));
}

TEST_F(ResourceTest, AltAndTheMnemonicOpenThePopup)
{
    ASSERT_TRUE(make_main());
    ShowWindow(main, SW_SHOW);
    // Qt matches a mnemonic only in the active window, so the key must not be sent before
    // activation has come through.
    ASSERT_TRUE(pump_until([&] { return QApplication::activeWindow() == WinTestWidget(main); }));
    QTest::keyClick(WinTestClientWidget(main), Qt::Key_E, Qt::AltModifier);
    ASSERT_TRUE(pump_until([] { return QApplication::activePopupWidget() != nullptr; }));
    auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->title(), QString("&Edit"));
    // An open popup holds the keyboard and mouse and would disturb the tests that follow.
    popup->close();
}

TEST_F(ResourceTest, IconFromPixelsAndMask)
{
    HICON h = LoadIcon(inst, "TestIcon");
    ASSERT_NE(h, 0);
    // Another spelling of the name gives the same handle, not a second icon.
    EXPECT_EQ(LoadIcon(inst, "testicon"), h);
    EXPECT_EQ(LoadIcon(inst, "NoIcon"), 0);
    EXPECT_NE(LoadIcon(0, IDI_APPLICATION), 0);
    EXPECT_NE(LoadIcon(0, IDI_APPLICATION), h);
    ASSERT_TRUE(make_main());
    // The class icon is changed after the window exists, and the window has to pick it up.
    SetClassWord(main, GCW_HICON, h);
    // Asks for 32 by 32, the size of the icon data, so that no scaling blurs the single pixels
    // read below.
    QImage img = WinTestWidget(main)->windowIcon().pixmap(32, 32).toImage();
    // The first mask byte is 0x80, whose top bit belongs to the leftmost pixel of the top row. Its
    // neighbour at (1, 0) has a clear bit and shows its colour.
    EXPECT_EQ(qAlpha(img.pixel(0, 0)), 0);  // masked
    EXPECT_EQ(img.pixelColor(1, 0), QColor(0, 0, 255));
    EXPECT_EQ(img.pixelColor(31, 31), QColor(0, 0, 255));
}

TEST_F(ResourceTest, CursorsAreSystemCursorsAndSetCursorGivesThePreviousOne)
{
    HCURSOR arrow = LoadCursor(0, IDC_ARROW), wait = LoadCursor(0, IDC_WAIT);
    ASSERT_NE(arrow, 0);
    ASSERT_NE(wait, 0);
    EXPECT_NE(arrow, wait);
    EXPECT_EQ(LoadCursor(inst, "Mine"), 0);
    // The arrow counts as the current cursor before any call has set one.
    EXPECT_EQ(SetCursor(wait), arrow);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    EXPECT_EQ(SetCursor(arrow), wait);
    // The arrow is shown by having no override cursor at all, which lets each widget use its own
    // cursor again.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

}  // namespace
