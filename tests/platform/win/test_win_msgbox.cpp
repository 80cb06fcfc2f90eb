// Message boxes: the default title, the buttons and their results, Esc,
// line breaks, icons, and the owner during and after.
#include "win_fixture.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

using namespace fixture;

namespace {

// Walks the application's top-level widgets for a visible message box. A hidden box does not
// count, so null tells answer() to keep waiting and tells the hook test that nothing was shown.
QMessageBox* open_box()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* b = qobject_cast<QMessageBox*>(w); b && b->isVisible()) return b;
    return nullptr;
}

// Snapshot that answer() takes while the box is open, since the tests read it after MessageBox has
// returned. ownerEnabled starts true so that a check for a disabled owner fails if no snapshot was
// taken.
struct Seen {
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    bool ownerEnabled = true;
    bool iconsOnButtons = false;
};

// Once a box is up: records it, then acts on it (click a button by its text,
// or press a key, which may leave the box open for the next action).
void answer(Seen* seen, std::vector<std::function<bool(QMessageBox*)>> acts, HWND owner = 0,
            int tries = 0)
{
    QMessageBox* b = open_box();
    if (!b) {
        // Polls every 5 ms for up to 2000 tries, about ten seconds. The lambda copies its
        // arguments because this call has returned by then, but seen is a plain pointer and must
        // outlive the polling.
        if (tries < 2000) later(5, [=] { answer(seen, acts, owner, tries + 1); });
        return;
    }
    seen->title = b->windowTitle();
    seen->text = b->text();
    seen->icon = b->icon();
    // The snapshot is retaken before each action, so without this the labels of one box would pile
    // up.
    seen->buttons.clear();
    for (QAbstractButton* x : b->buttons()) {
        seen->buttons << x->text();
        seen->iconsOnButtons |= !x->icon().isNull();
    }
    if (owner) seen->ownerEnabled = IsWindowEnabled(owner);
    // Reached with an empty list only after a last action that returned false, such as a key
    // press.
    if (acts.empty()) {
        // Every action is done; a box still open now would wait for ever.
        QPointer<QMessageBox> box(b);
        // The box may be deleted before the timer fires, and the QPointer then reads as null.
        // Clicking a button ends the modal call, so one stuck box does not hang the whole run.
        later(2000, [box] {
            if (box && box->isVisible()) {
                ADD_FAILURE() << "the box stayed open";
                box->buttons().first()->click();
            }
        });
        return;
    }
    bool closed = acts.front()(b);
    acts.erase(acts.begin());
    // Only a closing action at the end of the list stops the chain. {click("OK")} returns true and
    // ends here; {press(Qt::Key_Escape)} returns false, so one more pass runs with an empty list.
    if (!closed || !acts.empty()) later(20, [=] { answer(seen, acts, owner, tries); });
}

// Makes an action that clicks the button whose whole label matches, ampersand included: "&Ignore",
// not "Ignore". Only the pointer is captured, so text must live as long as the action, as a
// literal does.
std::function<bool(QMessageBox*)> click(const char* text)
{
    return [text](QMessageBox* b) {
        for (QAbstractButton* x : b->buttons())
            if (x->text() == QString(text)) {
                x->click();
                return true;
            }
        // The test has failed here, but some button must still be clicked or MessageBox would not
        // return.
        ADD_FAILURE() << "no button " << text;
        b->buttons().first()->click();
        return true;
    };
}

// Returns false because the key may or may not close the box; answer() then looks again.
std::function<bool(QMessageBox*)> press(Qt::Key k)
{
    return [k](QMessageBox* b) {
        QTest::keyClick(b, k);
        return false;
    };
}

class MsgBoxTest : public WinTest {};

struct BoxCase {
    UINT type;
    const char* caption;
    const char* button;
    int result;
    const char* title;
    QMessageBox::Icon icon;
    QStringList buttons;
};

TEST_F(MsgBoxTest, TitleButtonsIconsAndResults)
{
    const QStringList ari{"&Abort", "&Retry", "&Ignore"};
    const BoxCase cases[] = {
        {MB_OK | MB_ICONHAND, nullptr, "OK", IDOK, "Error", QMessageBox::Critical, {"OK"}},
        {MB_OK | MB_ICONEXCLAMATION,
         "Varonel - Display MEM files",
         "OK",
         IDOK,
         "Varonel - Display MEM files",
         QMessageBox::Warning,
         {"OK"}},
        {MB_OK | MB_ICONASTERISK, "Info", "OK", IDOK, "Info", QMessageBox::Information, {"OK"}},
        {MB_ABORTRETRYIGNORE | MB_ICONHAND, "Assertion Error", "&Abort", IDABORT, "Assertion Error",
         QMessageBox::Critical, ari},
        {MB_ABORTRETRYIGNORE | MB_ICONHAND, "Assertion Error", "&Retry", IDRETRY, "Assertion Error",
         QMessageBox::Critical, ari},
        {MB_ABORTRETRYIGNORE | MB_ICONHAND, "Assertion Error", "&Ignore", IDIGNORE,
         "Assertion Error", QMessageBox::Critical, ari},
    };
    for (const BoxCase& c : cases) {
        Seen s;
        // Must be queued before MessageBox, which blocks until the box is answered; the timer
        // fires inside its modal loop. The references stay valid because s and c live until that
        // call is over.
        later(0, [&] { answer(&s, {click(c.button)}); });
        EXPECT_EQ(MessageBox(0, "Not enough memory to load A.MEM.\nA.MEM exceeds 32767 bytes.",
                             c.caption, c.type),
                  c.result)
            << c.button;
        EXPECT_EQ(s.title, QString(c.title));
        EXPECT_EQ(s.icon, c.icon);
        EXPECT_EQ(s.buttons, c.buttons);
        EXPECT_FALSE(s.iconsOnButtons);
        EXPECT_EQ(s.text, QString("Not enough memory to load A.MEM.\nA.MEM exceeds 32767 bytes."));
    }
}

TEST_F(MsgBoxTest, EscAnswersOkButNeverAbortRetryIgnore)
{
    Seen s;
    later(0, [&] { answer(&s, {press(Qt::Key_Escape)}); });
    EXPECT_EQ(MessageBox(0, "x", nullptr, MB_OK), IDOK);
    // Esc and the close button leave this box open; only a button ends it.
    later(0, [&] {
        // Each action runs only if a box is still visible at the next pass, so reaching the click
        // shows that Esc and close() left it open.
        answer(&s, {press(Qt::Key_Escape),
                    [](QMessageBox* b) {
                        b->close();
                        return false;
                    },
                    click("&Ignore")});
    });
    EXPECT_EQ(MessageBox(0, "x", "Assertion Error", MB_ABORTRETRYIGNORE | MB_ICONHAND), IDIGNORE);
}

TEST_F(MsgBoxTest, OwnerTakesNoInputWhileOpenAndIsActiveAfter)
{
    ASSERT_TRUE(make_main());
    HWND list = CreateWindow("Listbox", nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 100, 100, main,
                             HMENU(401), inst, nullptr);
    ShowWindow(main, SW_SHOW);
    SetFocus(list);
    drain();
    Seen s;
    later(0, [&] { answer(&s, {click("OK")}, main); });
    // The focused window is the child list, yet it is main that must be disabled: the box blocks
    // the top-level window above the handle it is given.
    EXPECT_EQ(MessageBox(GetFocus(), "Out of memory.", "Varonel - Display MEM files",
                         MB_OK | MB_ICONHAND),
              IDOK);
    EXPECT_FALSE(s.ownerEnabled);
    EXPECT_TRUE(IsWindowEnabled(main));
    EXPECT_EQ(QApplication::activeWindow(), WinTestWidget(main));
    EXPECT_EQ(GetFocus(), list);
}

// Stands in for the box. ctx is the string registered with the hook, and caption must not be null,
// since it is made into a std::string. IDRETRY is no answer an MB_OK box offers, so that result
// can only come from here.
int hooked(void* ctx, HWND, LPCSTR text, LPCSTR caption, UINT type)
{
    auto* log = static_cast<std::string*>(ctx);
    *log = std::string(caption) + "|" + text + "|" + std::to_string(type);
    return IDRETRY;
}

TEST_F(MsgBoxTest, HookAnswersWithoutShowing)
{
    std::string log;
    WinTestSetMessageBoxHook(hooked, &log);
    EXPECT_EQ(MessageBox(0, "No filename specified.", nullptr, MB_OK | MB_ICONHAND), IDRETRY);
    // The null caption has become "Error" before the hook is called, and 16 is MB_OK |
    // MB_ICONHAND.
    EXPECT_EQ(log, "Error|No filename specified.|16");
    EXPECT_EQ(open_box(), nullptr);
}

}  // namespace
