// Frames and client areas, WM_SIZE, showing, the focus, activation, system colours.
#include "win_internal.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMenuBar>

using namespace winl;

namespace {

HWND focused = 0;  // the window told of the focus last; 0 once it is gone

// The outer widget of a top-level window or dialog.
class TopFrame : public QWidget {
  public:
    TopFrame(QWidget* parent, Qt::WindowFlags f) : QWidget(parent, f) {}
    HWND h = 0;

  protected:
    bool event(QEvent* e) override
    {
        QEvent::Type t = e->type();
        if (t == QEvent::Close) {
            // The close button asks; the window procedure decides.
            e->ignore();
            if (wnd(h) && !input_blocked(h)) post(h, WM_CLOSE, 0, 0);
            return true;
        }
        bool r = QWidget::event(e);  // may have deleted this frame
        bool layout = t == QEvent::Resize || t == QEvent::WindowStateChange;
        Wnd* w = layout || t == QEvent::WindowActivate ? wnd(h) : nullptr;
        if (!w || w->type != Type::App) return r;
        if (layout) layout_frame(w, true);
        // Without a focused child, an activated window takes the focus itself
        // (the toolkit gives it back to a child that had it).
        if (t == QEvent::WindowActivate && !focusWidget()) SetFocus(h);
        return r;
    }
};

void tell_focus(HWND old, HWND now)
{
    if (wnd(old)) SendMessage(old, WM_KILLFOCUS, now, 0);
    if (wnd(now)) SendMessage(now, WM_SETFOCUS, old, 0);
}

}  // namespace

QColor winl::sys_color(int index)
{
    QPalette p = have_app() ? QApplication::palette() : QPalette();
    return p.color(index == COLOR_WINDOW ? QPalette::Base : QPalette::Mid);
}

void winl::size_changed(Wnd* w)
{
    int type = SIZE_RESTORED;
    if (!w->child && w->frame->isMaximized()) type = SIZE_MAXIMIZED;
    if (!w->child && w->frame->isMinimized()) type = SIZE_MINIMIZED;
    std::array<int, 3> size = {w->client->width(), w->client->height(), type};
    if (size == w->lastSize) return;
    w->lastSize = size;
    SendMessage(w->h, WM_SIZE, WPARAM(type), MAKELONG(size[0], size[1]));
}

void winl::layout_frame(Wnd* w, bool tell)
{
    QWidget* f = w->frame;
    int mh = 0;
    if (auto* bar = f->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly)) {
        mh = bar->hasHeightForWidth() ? bar->heightForWidth(f->width()) : bar->sizeHint().height();
        bar->setGeometry(0, 0, f->width(), mh);
    }
    if (w->client != f) w->client->setGeometry(0, mh, f->width(), std::max(0, f->height() - mh));
    if (tell) size_changed(w);
}

QWidget* winl::new_frame(HWND h, QWidget* parent, DWORD style, bool dialog)
{
    Qt::WindowFlags flags = (dialog ? Qt::Dialog : Qt::Window) | Qt::CustomizeWindowHint;
    if ((style & WS_CAPTION) == WS_CAPTION) flags |= Qt::WindowTitleHint;
    if (style & WS_SYSMENU) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (!dialog && (style & WS_MINIMIZEBOX)) flags |= Qt::WindowMinimizeButtonHint;
    if (!dialog && (style & WS_MAXIMIZEBOX)) flags |= Qt::WindowMaximizeButtonHint;
    auto* f = new TopFrame(parent, flags);
    f->h = h;
    set_frame_role(f, dialog);
    own_widget(f, h);
    return f;
}

void winl::focus_forget(HWND h)
{
    if (!h || focused == h) focused = 0;
}

void winl::focus_changed(HWND h)
{
    if (h == focused) return;
    tell_focus(std::exchange(focused, h), h);
}

void winl::raise_window(QWidget* w)
{
    // The offscreen platform has no stacking order, and says so each time.
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) w->raise();
    w->activateWindow();
}

void winl::reactivate(HWND owner, HWND focus)
{
    QWidget* top = top_widget(owner);
    if (!top || !top->isVisible()) return;
    raise_window(top);
    // Activation arrives as a window-system event; let it land, briefly.
    QElapsedTimer t;
    t.start();
    while (!top->isActiveWindow() && t.elapsed() < 200)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (wnd(focus) && top_widget(focus) == top) SetFocus(focus);
}

BOOL ShowWindow(HWND hWnd, int nCmdShow)
{
    Wnd* w = wnd(hWnd);
    if (!w || !w->frame) return FALSE;
    QWidget* f = w->frame;
    BOOL was = !f->isHidden();
    // The program only ever shows: SW_SHOWNORMAL from WinStart for the main
    // window, SW_SHOW for a control.
    if (w->child) {
        f->setVisible(true);
        return was;
    }
    if (nCmdShow == SW_SHOWNORMAL)
        f->showNormal();
    else
        f->show();
    raise_window(f);
    if (Wnd* again = wnd(hWnd)) layout_frame(again, true);
    return was;
}

void UpdateWindow(HWND hWnd)
{
    Wnd* w = wnd(hWnd);
    if (w && w->frame && w->frame->isVisible()) w->frame->repaint();
}

// The toolkit always paints the background first.
void InvalidateRect(HWND hWnd, const RECT*, BOOL)
{
    Wnd* w = wnd(hWnd);
    if (w && w->client) w->client->update();
}

void MoveWindow(HWND hWnd, int X, int Y, int nWidth, int nHeight, BOOL bRepaint)
{
    Wnd* w = wnd(hWnd);
    if (!w || !w->frame) return;
    w->frame->setGeometry(X, Y, std::max(nWidth, 0), std::max(nHeight, 0));
    if (bRepaint && wnd(hWnd) && w->frame) w->frame->update();
}

void GetClientRect(HWND hWnd, RECT* r)
{
    Wnd* w = wnd(hWnd);
    *r = w && w->client ? RECT{0, 0, w->client->width(), w->client->height()} : RECT{0, 0, 0, 0};
}

HWND SetFocus(HWND hWnd)
{
    Wnd* w = wnd(hWnd);
    if (!w) return 0;
    HWND old = std::exchange(focused, hWnd);  // first, so the toolkit's focus event tells nothing
    if (QWidget* fw = w->client ? w->client.data() : w->frame.data())
        fw->setFocus(Qt::OtherFocusReason);
    if (old != hWnd) tell_focus(old, hWnd);
    return old;
}

HWND GetFocus(void) { return focused; }
