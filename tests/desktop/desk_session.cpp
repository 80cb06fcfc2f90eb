/*
 * Drives the program from inside its own event loop by a prepared script. The builder calls only
 * append to steps_; nothing happens until Run starts a repeating timer and enters WinMain, whose
 * message loop then delivers the ticks. A tick polls the condition of the current step and, once
 * it holds, passes the step and starts its action. The longer builders are put together from Wait
 * and Do, so they obey the same time limit. The free functions read what the widgets show, and
 * ScratchDir gives a test a current directory of its own for its files.
 */
#include "desk_session.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QDateTime>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "memgen.h"
#include "opendlg.h"
#include "resources.h"
#include "varonel.h"
#include "windmain.h"
#include "wintest.h"

namespace {

// Generous: sanitizer builds on a loaded machine are slow, and a step that
// is reached at all is reached far sooner.
constexpr long long STEP_TIMEOUT_MS = 15000;
// Counted from the moment a step timed out, not from the start of the run.
constexpr long long ABANDON_TIMEOUT_MS = 10000;
constexpr int TICK_MS = 5;
// Four empty looks at the queue in a row, so about 20 ms at 5 ms a tick.
constexpr int QUIET_TICKS = 4;

long long NowMs() { return QDateTime::currentMSecsSinceEpoch(); }

// A menu or button text without its '&' marks and its key hint.
QString Plain(QString text)
{
    // The key hint follows a tab: "&Open...\tCtrl+O" becomes "Open...". Without a tab indexOf
    // gives -1 and the text stays whole.
    int tab = text.indexOf('\t');
    if (tab >= 0) text.truncate(tab);
    return text.remove('&');
}

// Called by the window layer with the Session registered as ctx. Only the latest dialog is kept,
// and the handle stays set after the dialog has ended, which is why the waits below ask IsWindow
// as well.
void DialogShown(void* ctx, HWND hDlg, LPCSTR lpTemplateName)
{
    auto* s = static_cast<Session*>(ctx);
    s->dialog = hDlg;
    // A template named by number is no pointer to a string and must not be read as one; such
    // dialogs are all recorded as "#".
    s->dialogTemplate = IS_INTRESOURCE(lpTemplateName) ? "#" : lpTemplateName;
}

}  // namespace

// The hook keeps the address of this object, so it must be taken back before the object goes. The
// program's globals outlive a call of WinMain, so they are assigned here instead of relying on
// their initial values.
Session::Session(const RESOURCE_TABLE* resources)
{
    WinTestReset();
    WinTestSetListBoxLimit(-1);
    WinTestFailLocalAlloc(0);
    instance = WinRegisterInstance(resources ? resources : &VaronelResources);
    WinTestSetDialogHook(DialogShown, this);

    // What a fresh start of the program has.
    lstrcpy(szListDir, "");
    lstrcpy(szListSpec, "*.mem");
    lstrcpy(szOpenExt, ".MEM");
    lstrcpy(szCurrentFile, "");
    hMemFile = 0;
    hFileData = 0;
}

// Besides the hook, the list box limit and the allocation setting go back to the constructor's
// values, so a test that changed them does not affect the next one.
Session::~Session()
{
    WinTestSetDialogHook(nullptr, nullptr);
    WinTestSetListBoxLimit(-1);
    WinTestFailLocalAlloc(0);
}

// Has no action: when ready() holds, the script just moves on. ready() may be called on many ticks
// before that, so it must return quickly.
Session& Session::Wait(const std::string& what, std::function<bool()> ready)
{
    steps_.push_back({what, std::move(ready), nullptr, false});
    return *this;
}

// Deferred: the step counts as passed before act() has run, so a Wait after it is polled while
// act() is still inside a modal loop.
Session& Session::Do(const std::string& what, std::function<void()> act)
{
    steps_.push_back({what, nullptr, std::move(act), true});
    return *this;
}

// Not deferred, so it runs inside Tick itself and must not open a modal loop.
Session& Session::Check(const std::string& what, std::function<void()> check)
{
    steps_.push_back({what, nullptr, std::move(check), false});
    return *this;
}

// Three steps, so that the event loop can show the pop-up between the two clicks. The lambdas hold
// copies of the strings, because they run during Run, when the arguments may be gone.
Session& Session::ClickMenu(const std::string& popup, const std::string& item)
{
    Do("open the " + popup + " menu", [popup] {
        QMenuBar* bar = Widget(hWndMain) ? Widget(hWndMain)->findChild<QMenuBar*>() : nullptr;
        // A fatal assertion leaves only this lambda, not the script; the Wait that follows then
        // runs into its time limit and ends the program.
        ASSERT_NE(bar, nullptr) << "the main window has no menu bar";
        for (QAction* a : bar->actions()) {
            if (Plain(a->text()) == QString::fromStdString(popup)) {
                QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(a).center());
                return;
            }
        }
        ADD_FAILURE() << "no menu " << popup;
    });
    Wait("the " + popup + " menu shows", [] {
        QWidget* w = QApplication::activePopupWidget();
        return w && w->isVisible() && qobject_cast<QMenu*>(w);
    });
    Do("choose " + item, [item] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        for (QAction* a : menu->actions()) {
            if (!a->isSeparator() && Plain(a->text()) == QString::fromStdString(item)) {
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
                // A grayed item does nothing and leaves its menu open.
                if (menu->isVisible()) menu->close();
                return;
            }
        }
        ADD_FAILURE() << "no menu item " << item;
        // A pop-up left open would be taken by the next ClickMenu for the one it has just opened.
        menu->close();
    });
    return *this;
}

Session& Session::WaitDialog(const std::string& templateName)
{
    // The handle may be left from an ended dialog, and a message box may stand over a live one.
    // Only a live window of the right template that is also the top modal widget can take input.
    return Wait("the dialog " + templateName, [this, templateName] {
        QWidget* top = TopModal();
        return dialog && IsWindow(dialog) && dialogTemplate == templateName && top &&
               top == Widget(dialog);
    });
}

Session& Session::AnswerBox(const std::string& text, const std::string& caption,
                            const std::string& button)
{
    return AnswerBoxWith(button, [text, caption](const SEEN_BOX& seen) {
        EXPECT_EQ(seen.text, text);
        EXPECT_EQ(seen.caption, caption);
    });
}

Session& Session::AnswerBoxWith(const std::string& button,
                                std::function<void(const SEEN_BOX&)> check)
{
    // Any visible modal widget other than the recorded dialog counts as a message box. The dialog
    // has to be left out, since it is on top itself while no box stands over it.
    Wait("a message box", [this] {
        QWidget* top = TopModal();
        return top && top->isVisible() && !(dialog && top == Widget(dialog));
    });
    Do("answer the box with " + button, [this, button, check] {
        QWidget* top = TopModal();
        ASSERT_NE(top, nullptr);
        // Described, recorded and remembered before the click, since the click may end the box and
        // its widget with it.
        SEEN_BOX seen = Describe(top);
        boxes.push_back(seen);
        answered_ = top;
        check(seen);
        for (QAbstractButton* b : top->findChildren<QAbstractButton*>()) {
            if (Plain(b->text()) == QString::fromStdString(button)) {
                QTest::mouseClick(b, Qt::LeftButton);
                return;
            }
        }
        ADD_FAILURE() << "the box has no button " << button;
        top->close();
    });
    // The next step must not take this box for a later one (a later box may
    // well have the same address).
    return Wait("the box is gone", [this] {
        if (TopModal() == answered_) return false;
        answered_ = nullptr;
        return true;
    });
}

Session& Session::Settle()
{
    return Wait("the program is idle", [this] {
        MSG msg;
        // PM_NOREMOVE only looks, so the message stays for the program's own loop. The count is a
        // member because this runs once a tick: empty, empty, message, then four empty looks pass
        // at the seventh.
        if (PeekMessage(&msg, 0, 0, 0, PM_NOREMOVE)) {
            quietTicks_ = 0;
            return false;
        }
        if (++quietTicks_ < QUIET_TICKS) return false;
        quietTicks_ = 0;
        return true;
    });
}

// target is called when a step runs, not when the script is written, because the control usually
// does not exist until then.
Session& Session::Type(std::function<HWND()> target, const std::string& text)
{
    Do("select the text of the field", [target] {
        QWidget* w = Widget(target());
        ASSERT_NE(w, nullptr);
        QTest::keyClick(w, Qt::Key_End);
        QTest::keyClick(w, Qt::Key_Home, Qt::ShiftModifier);
        // Deleting here clears the field even for an empty text, for which the loop below adds no
        // steps.
        QTest::keyClick(w, Qt::Key_Delete);
    });
    // In bursts a typist could give: the layer holds a bounded number of
    // keys that are not yet handled.
    constexpr size_t BURST = 16;
    // A text of 40 characters gives bursts of 16, 16 and 8, each followed by a Settle.
    for (size_t at = 0; at < text.size(); at += BURST) {
        std::string part = text.substr(at, BURST);
        Do("type \"" + part + "\"", [target, part] {
            QWidget* w = Widget(target());
            ASSERT_NE(w, nullptr);
            QTest::keyClicks(w, QString::fromStdString(part));
        });
        Settle();
    }
    return *this;
}

Session& Session::Key(std::function<HWND()> target, int key, int modifiers)
{
    // The key sequence only gives the step a readable name for failure messages.
    return Do("press " + QKeySequence(key | modifiers).toString().toStdString(),
              [target, key, modifiers] {
                  QWidget* w = Widget(target());
                  ASSERT_NE(w, nullptr);
                  QTest::keyClick(w, (Qt::Key)key, (Qt::KeyboardModifiers)modifiers);
              });
}

// Lines are compared whole and with case; of several equal lines the first is clicked.
Session& Session::ClickLine(std::function<HWND()> list, const std::string& text, bool twice)
{
    return Do((twice ? "double-click " : "click ") + text, [list, text, twice] {
        auto* view = qobject_cast<QAbstractItemView*>(Widget(list()));
        ASSERT_NE(view, nullptr) << "the list box is no item view";
        QAbstractItemModel* model = view->model();
        for (int row = 0; row < model->rowCount(view->rootIndex()); ++row) {
            QModelIndex index = model->index(row, 0, view->rootIndex());
            if (index.data().toString().toStdString() != text) continue;
            // The rectangle of a line scrolled out of view lies outside the viewport, where a
            // click would miss it.
            view->scrollTo(index);
            QPoint at = view->visualRect(index).center();
            if (twice) {
                // As a real mouse gives it: a click, then a second press that
                // the system reports as a double click.
                QWidget* vp = view->viewport();
                QTest::mouseClick(vp, Qt::LeftButton, {}, at);
                QMouseEvent dbl(QEvent::MouseButtonDblClick, at, vp->mapToGlobal(at),
                                Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
                // sendEvent has the event handled before it returns, so an event on the stack will
                // do.
                QApplication::sendEvent(vp, &dbl);
                QTest::mouseRelease(vp, Qt::LeftButton, {}, at);
            } else
                QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
            return;
        }
        ADD_FAILURE() << "no line " << text;
    });
}

Session& Session::OpenByDialog(const std::string& name)
{
    ClickMenu("File", "Open...");
    WaitDialog("Open");
    Type([this] { return GetDlgItem(dialog, IDC_NAMEEDIT); }, name);
    Key([this] { return GetDlgItem(dialog, IDC_NAMEEDIT); }, Qt::Key_Return);
    // Says only that the dialog's window is gone, not that a file was loaded. A name that leaves
    // the dialog open runs into the time limit.
    return Wait("the Open dialog has ended", [this] { return !IsWindow(dialog); });
}

Session& Session::CloseMain()
{
    return Do("close the main window", [] {
        QWidget* w = Widget(hWndMain);
        ASSERT_NE(w, nullptr);
        w->close();
    });
}

void Session::Tick()
{
    if (abandoned_) {
        Abandon();
        return;
    }
    // After the last step nothing is timed any more, so the script itself has to end the program,
    // for example with CloseMain.
    if (next_ >= steps_.size()) return;
    // Refers into steps_, so a check run directly below must not add steps: a growing vector would
    // move the function being run.
    STEP& step = steps_[next_];
    if (step.ready && !step.ready()) {
        // Measured from the passing of the step before, so the time its action takes is included.
        if (NowMs() - stepStartMs_ > STEP_TIMEOUT_MS) {
            QWidget* top = TopModal();
            SEEN_BOX seen = top ? Describe(top) : SEEN_BOX{};
            ADD_FAILURE() << "step " << next_ << " never came: " << step.what
                          << (top ? "; on top: \"" + seen.caption + "\" " + seen.text : "");
            // The failure is reported once; from the next tick on Abandon takes over.
            abandoned_ = true;
            abandonMs_ = NowMs();
        }
        return;
    }
    ++next_;
    stepStartMs_ = NowMs();
    if (step.act) {
        // A modal loop opened directly from here would keep Tick from returning, and Qt does not
        // fire a timer again while its handler runs, so the script would stand still.
        if (step.deferred)
            QTimer::singleShot(0, step.act);
        else
            step.act();
    }
}

// Ends whatever runs: the box or dialog on top first, then the main window.
void Session::Abandon()
{
    if (NowMs() - abandonMs_ > ABANDON_TIMEOUT_MS) {
        fprintf(stderr, "the program does not end; giving up\n");
        // WinMain cannot be made to return from here. _Exit skips destructors and exit handlers,
        // which could hang in turn, and its nonzero status fails the run.
        std::_Exit(1);
    }
    if (QWidget* top = TopModal()) {
        // One window a tick: the modal loop below must handle the close before the next window can
        // be on top.
        top->close();
        return;
    }
    // Posted, so the program handles it in its own loop after this tick; a box it opens in answer
    // is closed by a later tick.
    if (IsWindow(hWndMain)) PostMessage(hWndMain, WM_CLOSE, 0, 0);
}

int Session::Run(HINSTANCE hPrevInstance)
{
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [this] { Tick(); });
    stepStartMs_ = NowMs();
    timer.start(TICK_MS);
    char szCmdLine[] = "";
    int rc = WinMain(instance, hPrevInstance, szCmdLine, SW_SHOWNORMAL);
    timer.stop();
    // An abandoned run has already reported its failure.
    if (!abandoned_ && next_ < steps_.size())
        ADD_FAILURE() << "the program ended before step " << next_ << ": " << steps_[next_].what;
    return rc;
}

QWidget* Widget(HWND hWnd) { return WinTestWidget(hWnd); }

QWidget* DlgItemWidget(HWND hDlg, int id) { return WinTestWidget(GetDlgItem(hDlg, id)); }

std::vector<std::string> ListLines(HWND hList)
{
    std::vector<std::string> lines;
    int n = WinTestListCount(hList);
    for (int i = 0; i < n; ++i) lines.push_back(WinTestListText(hList, i));
    return lines;
}

QWidget* TopModal() { return QApplication::activeModalWidget(); }

SEEN_BOX Describe(QWidget* w)
{
    SEEN_BOX seen;
    seen.caption = w->windowTitle().toStdString();
    // The parent may be a control inside a window, so window() climbs to the top-level window
    // around it.
    seen.owner = w->parentWidget() ? w->parentWidget()->window() : nullptr;
    if (auto* box = qobject_cast<QMessageBox*>(w)) {
        switch (box->icon()) {
        case QMessageBox::Critical:
            seen.icon = MB_ICONHAND;
            break;
        case QMessageBox::Warning:
            seen.icon = MB_ICONEXCLAMATION;
            break;
        case QMessageBox::Information:
            seen.icon = MB_ICONASTERISK;
            break;
        default:
            break;
        }
    }
    // The icon of a QMessageBox sits in a QLabel too, one without text, so empty labels are
    // skipped. The other visible texts are joined by line ends.
    for (QLabel* label : w->findChildren<QLabel*>()) {
        if (label->text().isEmpty() || !label->isVisible()) continue;
        if (!seen.text.empty()) seen.text += "\n";
        seen.text += label->text().toStdString();
    }
    return seen;
}

ScratchDir::ScratchDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "varonel-desk-XXXXXX").string();
    // mkdtemp writes the chosen name over the X marks, so it needs the string's own writable
    // buffer.
    char* made = mkdtemp(pattern.data());
    EXPECT_NE(made, nullptr);
    path_ = made ? made : "";
    oldCwd_ = std::filesystem::current_path().string();
    std::filesystem::current_path(path_);
}

ScratchDir::~ScratchDir()
{
    // Leaves the directory before removing it, so that the process is not left in one that no
    // longer exists. The error_code forms do not throw, as an exception leaving a destructor would
    // end the process.
    std::error_code ec;
    std::filesystem::current_path(oldCwd_, ec);
    std::filesystem::remove_all(path_, ec);
}

std::string ScratchDir::MemFile(const std::string& name, const std::string& description)
{
    std::vector<unsigned char> bytes;
    std::string error;
    // EXPECT, since an ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(memgen(description, bytes, error)) << error;
    return RawFile(name, bytes);
}

// Replaces a file of the same name. The stream closes on return, so the bytes are written out
// before the caller uses the path.
std::string ScratchDir::RawFile(const std::string& name, const std::vector<unsigned char>& bytes)
{
    std::string file = path_ + "/" + name;
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), (std::streamsize)bytes.size());
    return file;
}

void ScratchDir::SubDir(const std::string& name)
{
    std::filesystem::create_directory(path_ + "/" + name);
}
