// Runs the desktop edition as a user meets it: the real WinMain with its
// message loop, while a timer carries out a script of steps, each as soon as
// the step before it is done and its own condition holds. Every wait is
// bounded; a step that is never reached fails the test and ends the program
// (its dialogs and boxes are closed, then the main window).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "wintest.h"

class QWidget;

// One message box or dialog as the user saw it.
struct SEEN_BOX {
    std::string caption;
    std::string text;
    UINT icon = 0;                   // MB_ICONHAND, MB_ICONEXCLAMATION, MB_ICONASTERISK or 0
    const QWidget* owner = nullptr;  // the window it stands over (compared only)
};

class Session {
  public:
    // Forgets every earlier program and registers the resources anew; the
    // Open dialog's remembered state starts as at a fresh start.
    explicit Session(const RESOURCE_TABLE* resources = nullptr);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Waits until ready() holds.
    Session& Wait(const std::string& what, std::function<bool()> ready);
    // Runs act() (from a fresh timer event, so an act that opens a modal
    // loop does not stop the script).
    Session& Do(const std::string& what, std::function<void()> act);
    // Runs check() at once when its turn comes; for EXPECTs on the state.
    Session& Check(const std::string& what, std::function<void()> check);

    // Clicks the item of a pop-up of the main window's menu bar ("File",
    // "Open..."): texts without '&' and without the key hint.
    Session& ClickMenu(const std::string& popup, const std::string& item);
    // Waits for the modal dialog of the template, shown by DialogBox.
    Session& WaitDialog(const std::string& templateName);
    // Waits for a message box with this text, records it in boxes, checks
    // its caption and clicks the button labelled button ("OK", "Abort").
    Session& AnswerBox(const std::string& text, const std::string& caption,
                       const std::string& button = "OK");
    // The same with a check of its own instead of a fixed text and caption.
    Session& AnswerBoxWith(const std::string& button, std::function<void(const SEEN_BOX&)> check);
    // Lets the program handle what is queued: waits until the queue has been
    // empty for a few timer ticks.
    Session& Settle();
    // Replaces the text of an edit control as a user does (End, Shift+Home,
    // then the keys of the text).
    Session& Type(std::function<HWND()> target, const std::string& text);
    // Presses one key (a Qt key code and Qt modifiers) on a window's widget.
    Session& Key(std::function<HWND()> target, int key, int modifiers = 0);
    // Clicks (or double-clicks) the line of a list box that shows text.
    Session& ClickLine(std::function<HWND()> list, const std::string& text, bool twice = false);
    // File/Open, the name typed into the name field, Enter; waits until the
    // dialog has ended.
    Session& OpenByDialog(const std::string& name);
    // Closes the main window as its Close button does.
    Session& CloseMain();

    // Runs WinMain until it returns; its result. hPrevInstance nonzero
    // starts it as a later instance.
    int Run(HINSTANCE hPrevInstance = 0);

    HINSTANCE instance = 0;
    HWND dialog = 0;              // the dialog DialogBox showed last
    std::string dialogTemplate;   // its template's name
    std::vector<SEEN_BOX> boxes;  // the message boxes answered, in order

  private:
    struct STEP {
        std::string what;
        std::function<bool()> ready;
        std::function<void()> act;
        bool deferred;
    };
    void Tick();
    void Abandon();

    std::vector<STEP> steps_;
    size_t next_ = 0;
    long long stepStartMs_ = 0;
    long long abandonMs_ = 0;
    bool abandoned_ = false;
    int quietTicks_ = 0;
    const QWidget* answered_ = nullptr;  // compared only, never used
};

// The widget of a control of a dialog, or of a window.
QWidget* Widget(HWND hWnd);
QWidget* DlgItemWidget(HWND hDlg, int id);

// The lines of a list box, in list order.
std::vector<std::string> ListLines(HWND hList);

// The modal widget on top (a dialog or a message box), or nullptr.
QWidget* TopModal();
// What a modal widget shows: its title and the texts of its labels.
SEEN_BOX Describe(QWidget* w);

// A scratch directory made current for one test, restored and removed
// afterwards.
class ScratchDir {
  public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    // Writes a .MEM file made from a memgen description; returns its path.
    std::string MemFile(const std::string& name, const std::string& description);
    // Writes raw bytes.
    std::string RawFile(const std::string& name, const std::vector<unsigned char>& bytes);
    void SubDir(const std::string& name);
    const std::string& path() const { return path_; }

  private:
    std::string path_;
    std::string oldCwd_;
};
