// The message queue and loop, the default window procedure, the session's end.
#include "win_internal.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QSessionManager>

#include <deque>

using namespace winl;

// Two sources of work share one loop here: messages in the queue and the toolkit's own events.
// post adds a message, GetMessage takes the front one and turns to the toolkit only when the queue
// is empty, and DispatchMessage calls the window's procedure; SendMessage calls it at once, past
// the queue. What ends up in DefWindowProc gets the default answer.
const TestServices* winl::test_services = nullptr;

namespace {

std::deque<MSG> queue;
QElapsedTimer uptime;  // started with the layer

}  // namespace

bool winl::have_app() { return qobject_cast<QApplication*>(QCoreApplication::instance()); }

void winl::ensure_init()
{
    // The running clock doubles as the mark of setup done, so a call before the application object
    // exists changes nothing and a later one can still do the work.
    if (uptime.isValid() || !have_app()) return;
    uptime.start();
    install_input_filter();
    install_accessibility();
    QApplication::setQuitOnLastWindowClosed(false);
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, qApp, [](QSessionManager& m) {
        if (!query_end_session()) m.cancel();
    });
}

void winl::post(HWND h, UINT msg, WPARAM wp, LPARAM lp, bool first)
{
    MSG m{h, msg, wp, lp, uptime.isValid() ? DWORD(uptime.elapsed()) : 0, POINT{0, 0}};
    queue.insert(first ? queue.begin() : queue.end(), m);
    // Without this wake-up, GetMessage could stay blocked in WaitForMoreEvents with a message
    // already queued.
    if (auto* d = QAbstractEventDispatcher::instance()) d->wakeUp();
}

bool winl::take(MSG* m, bool remove)
{
    if (queue.empty()) return false;
    *m = queue.front();
    if (remove) queue.pop_front();
    return true;
}

void winl::drop_queued(HWND h)
{
    std::erase_if(queue, [h](const MSG& m) { return m.hwnd == h; });
}

void winl::reset_all()
{
    queue.clear();
    windows_reset();
    resources_reset();
    drops_reset();
}

BOOL GetMessage(MSG* m, HWND, UINT, UINT)
{
    for (;;) {
        flush_deleted();
        if (take(m, true)) return m->message != WM_QUIT;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        // Handling those events may have posted something, so the queue is tried again before
        // blocking.
        if (take(m, true)) return m->message != WM_QUIT;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

LONG DispatchMessage(const MSG* m)
{
    Wnd* w = wnd(m->hwnd);
    return w ? call_proc(w, m->message, m->wParam, m->lParam) : 0;
}

LONG SendMessage(HWND hWnd, UINT msg, WPARAM wp, LPARAM lp)
{
    Wnd* w = wnd(hWnd);
    return w ? call_proc(w, msg, wp, lp) : 0;
}

void PostQuitMessage(int nExitCode) { post(0, WM_QUIT, WPARAM(nExitCode), 0); }

LONG DefWindowProc(HWND hWnd, UINT msg, WPARAM wp, LPARAM lp)
{
    Wnd* w = wnd(hWnd);
    if (!w) return 0;
    switch (msg) {
    case WM_CLOSE:  // a dialog's Close is its Cancel
        // Posted as a command, so the dialog's own procedure decides what Cancel does; other
        // windows are destroyed right here.
        if (w->type == Type::Dialog)
            post(hWnd, WM_COMMAND, IDCANCEL, MAKELONG(GetDlgItem(hWnd, IDCANCEL), BN_CLICKED));
        else
            DestroyWindow(hWnd);
        return 0;
    case WM_QUERYENDSESSION:
        return TRUE;
    case WM_SYSKEYDOWN:
        if (wp == VK_F4 && (lp & KF_ALTDOWN_BIT)) post(top_of(w)->h, WM_CLOSE, 0, 0);
        return 0;
    case WM_SETTEXT:
        w->text = lp ? reinterpret_cast<const char*>(lp) : "";
        apply_text(w);
        return TRUE;
    case WM_GETTEXT:
        return copy_out(w->text, reinterpret_cast<char*>(lp), int(wp));
    case WM_GETTEXTLENGTH:
        return LONG(w->text.size());
    default:
        return 0;
    }
}
