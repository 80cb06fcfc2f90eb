// Frames, sizes and showing: the outer widget of a top-level window, where
// its menu bar and client area go, WM_SIZE, visibility and input, the focus,
// activation, and the system colours that classes paint with.
#include "win_internal.h"

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QMenuBar>
#include <QPalette>

#include <algorithm>

namespace winl {
QColor sys_color(int index)
{
    QPalette p = have_app() ? QApplication::palette() : QPalette();
    switch (index) {
    case COLOR_WINDOW: return p.color(QPalette::Base);
    case COLOR_APPWORKSPACE: return p.color(QPalette::Mid);
    default: return p.color(QPalette::Window);
    }
}

namespace {

HWND focused = 0;  // the window told of the focus last

int size_type(QWidget* f)
{
    if (f->isMinimized()) return SIZE_MINIMIZED;
    if (f->isMaximized()) return SIZE_MAXIMIZED;
    return SIZE_RESTORED;
}

// The outer widget of a top-level window or dialog.
class TopFrame : public QWidget {
  public:
    TopFrame(QWidget* parent, Qt::WindowFlags f) : QWidget(parent, f) {}
    HWND h = 0;

  protected:
    void closeEvent(QCloseEvent* e) override
    {
        // The close button asks; the window procedure decides.
        e->ignore();
        if (wnd(h) && !input_blocked(h)) post(h, WM_CLOSE, 0, 0);
    }
    void resizeEvent(QResizeEvent* e) override
    {
        QWidget::resizeEvent(e);
        Wnd* w = wnd(h);
        if (w && w->type == Type::App) layout_frame(w, true);
    }
    void changeEvent(QEvent* e) override
    {
        QWidget::changeEvent(e);
        Wnd* w = wnd(h);
        if (e->type() == QEvent::WindowStateChange && w && w->type == Type::App)
            layout_frame(w, true);
    }
    bool event(QEvent* e) override
    {
        bool r = QWidget::event(e);
        if (e->type() == QEvent::WindowActivate) {
            // An activated window that never had a focused child gets the
            // focus itself, and with it WM_SETFOCUS; otherwise the toolkit
            // gives it back to the child that had it.
            Wnd* w = wnd(h);
            if (w && w->type == Type::App && !focusWidget()) SetFocus(h);
        }
        return r;
    }
};

Qt::WindowFlags frame_flags(DWORD style, bool dialog)
{
    Qt::WindowFlags f = dialog ? Qt::Dialog : Qt::Window;
    f |= Qt::CustomizeWindowHint;
    if ((style & WS_CAPTION) == WS_CAPTION) f |= Qt::WindowTitleHint;
    if (style & WS_SYSMENU) f |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (!dialog && (style & WS_MINIMIZEBOX)) f |= Qt::WindowMinimizeButtonHint;
    if (!dialog && (style & WS_MAXIMIZEBOX)) f |= Qt::WindowMaximizeButtonHint;
    return f;
}

}  // namespace

void fill_background(QWidget* wdg, HBRUSH brush)
{
    if (!brush) return;
    QPalette p = wdg->palette();
    p.setColor(QPalette::Window, sys_color(int(brush) - 1));
    wdg->setPalette(p);
    wdg->setAutoFillBackground(true);
}

void size_changed(Wnd* w)
{
    if (!w->client) return;
    int cx = w->client->width(), cy = w->client->height();
    int type = w->child ? SIZE_RESTORED : size_type(w->frame);
    if (cx == w->lastCx && cy == w->lastCy && type == w->lastSizeType) return;
    w->lastCx = cx;
    w->lastCy = cy;
    w->lastSizeType = type;
    SendMessage(w->h, WM_SIZE, WPARAM(type), MAKELONG(cx, cy));
}

void layout_frame(Wnd* w, bool tell)
{
    QWidget* f = w->frame;
    if (!f || !w->client || w->child) return;
    int W = f->width(), H = f->height();
    int mh = 0;
    if (w->menuBar) {
        mh = w->menuBar->hasHeightForWidth() ? w->menuBar->heightForWidth(W)
                                             : w->menuBar->sizeHint().height();
        w->menuBar->setGeometry(0, 0, W, mh);
    }
    if (w->client != f) w->client->setGeometry(0, mh, W, std::max(0, H - mh));
    if (tell) size_changed(w);
}

QWidget* new_frame(HWND h, QWidget* parent, DWORD style, bool dialog)
{
    auto* f = new TopFrame(parent, frame_flags(style, dialog));
    f->h = h;
    return f;
}

void focus_forget(HWND h)
{
    if (!h || focused == h) focused = 0;
}

void focus_changed(HWND h)
{
    if (h == focused) return;
    HWND old = focused;
    focused = h;
    if (wnd(old)) SendMessage(old, WM_KILLFOCUS, h, 0);
    if (wnd(h)) SendMessage(h, WM_SETFOCUS, old, 0);
}

void raise_window(QWidget* w)
{
    // The offscreen platform has no stacking order, and says so each time.
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) w->raise();
}

void reactivate(HWND owner, HWND focus)
{
    QWidget* top = top_widget(owner);
    if (!top || !top->isVisible()) return;
    raise_window(top);
    top->activateWindow();
    // Activation arrives as a window-system event; let it land, briefly.
    QElapsedTimer t;
    t.start();
    while (!top->isActiveWindow() && t.elapsed() < 200)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (wnd(focus) && top_widget(focus) == top) SetFocus(focus);
}

}  // namespace winl

using namespace winl;

BOOL ShowWindow(HWND hWnd, int nCmdShow)
{
    Wnd* w = wnd(hWnd);
    if (!w || !w->frame) return FALSE;
    QWidget* f = w->frame;
    BOOL was = !f->isHidden();
    bool show = nCmdShow != SW_HIDE;
    if (w->child) {
        f->setVisible(show);
        return was;
    }
    switch (nCmdShow) {
    case SW_HIDE: f->hide(); break;
    case SW_MINIMIZE: f->showMinimized(); break;
    case SW_MAXIMIZE: f->showMaximized(); break;
    case SW_SHOWNORMAL:
    case SW_RESTORE: f->showNormal(); break;
    default: f->show(); break;
    }
    if (show && nCmdShow != SW_MINIMIZE) {
        raise_window(f);
        f->activateWindow();
    }
    if (Wnd* again = wnd(hWnd)) layout_frame(again, true);
    return was;
}

void UpdateWindow(HWND hWnd)
{
    Wnd* w = wnd(hWnd);
    if (w && w->frame && w->frame->isVisible()) w->frame->repaint();
}

void InvalidateRect(HWND hWnd, const RECT* lpRect, BOOL bErase)
{
    (void)lpRect;  // the whole client area, all the edition ever marks
    (void)bErase;  // the toolkit always paints the background first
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

void GetClientRect(HWND hWnd, LPRECT r)
{
    if (!r) return;
    *r = RECT{0, 0, 0, 0};
    Wnd* w = wnd(hWnd);
    if (!w || !w->client) return;
    r->right = w->client->width();
    r->bottom = w->client->height();
}

HWND SetFocus(HWND hWnd)
{
    HWND old = GetFocus();
    Wnd* w = wnd(hWnd);
    if (!w) return 0;
    bool changed = focused != hWnd;
    focused = hWnd;  // first, so the toolkit's focus event tells nothing twice
    if (QWidget* fw = w->client ? w->client.data() : w->frame.data())
        fw->setFocus(Qt::OtherFocusReason);
    if (changed) {
        if (wnd(old)) SendMessage(old, WM_KILLFOCUS, hWnd, 0);
        if (wnd(hWnd)) SendMessage(hWnd, WM_SETFOCUS, old, 0);
    }
    return old;
}

HWND GetFocus(void) { return wnd(focused) ? focused : 0; }
