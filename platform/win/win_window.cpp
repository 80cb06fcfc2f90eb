// Handles, window classes and windows: creation, destruction, texts, class words.
#include "win_internal.h"

#include <QApplication>
#include <QScreen>

#include <map>
#include <unordered_map>

using namespace winl;

namespace {

// Owns the handle numbers, the registered classes and the windows. CreateWindow builds a Wnd with
// its widgets, call_proc routes each message by the window's type, and destroy_tree moves the dead
// to a graveyard that flush_deleted empties when no procedure is running. A procedure may destroy
// windows while it handles a message, so code that sends one keeps the HWND and asks wnd again
// afterwards.
std::vector<bool> handleUsed(65536);
WORD nextHandle = 1;  // handed out in turn, so a number is not soon reused

struct WindowState {
    std::vector<std::unique_ptr<WndClass>> classes;
    std::map<HWND, std::unique_ptr<Wnd>> windows;  // in handle order
    // Destroyed windows and their widgets, deleted once no procedure runs.
    std::vector<std::unique_ptr<Wnd>> graveyard;
    // Keyed by bare addresses, so entries must go with their window; a later widget at the same
    // address would otherwise lead to a dead handle.
    std::unordered_map<const QObject*, HWND> widgets;
    // How many call_proc calls are now nested; the graveyard is left alone until it is 0.
    int callDepth = 0;
    int cascade = 0;
} g;

// The default marker comes either as the unsigned 16-bit value or as the same bits sign-extended.
bool is_default(int v) { return v == 0x8000 || v == -32768; }

WndClass* find_class(const char* name)
{
    for (auto& c : g.classes)
        if (same_name(c->name.c_str(), name)) return c.get();
    return nullptr;
}

// The built-in control class of that name; Type::App for any other name.
Type builtin_type(const char* name)
{
    static const char* const builtins[] = {"listbox", "edit", "static", "button"};  // as in Type
    for (int i = 0; i < 4; ++i)
        if (same_name(name, builtins[i])) return Type(i + 1);
    return Type::App;
}

// A client area, in the class's brush (inside another window, the window).
QWidget* app_widget(QWidget* parent, const WndClass* cls)
{
    auto* c = new QWidget(parent);
    c->setFocusPolicy(Qt::ClickFocus);
    // The brush is a system colour's index plus one, which leaves 0 free to mean no brush.
    if (HBRUSH brush = cls->wc.hbrBackground) {
        QPalette p = c->palette();
        p.setColor(QPalette::Window, sys_color(int(brush) - 1));
        c->setPalette(p);
        c->setAutoFillBackground(true);
    }
    return c;
}

void destroy_tree(Wnd* w)
{
    // The list is taken by value, since each child destroyed removes itself from its parent's
    // list. Handles are looked up again because one window's handler may have destroyed the next.
    auto destroy_each = [](std::vector<HWND> hs) {
        for (HWND h : hs)
            if (Wnd* o = wnd(h); o && !o->destroying) destroy_tree(o);
    };
    // Set before any message goes out, so a DestroyWindow on this window from within its handlers
    // returns FALSE instead of starting over.
    w->destroying = true;
    std::vector<HWND> owned;
    // Owned top-level windows go first, while their owner is still whole. They are gathered before
    // any is destroyed, as destroying erases from the map being walked.
    for (auto& [h, o] : g.windows)
        if (!o->child && o->parent == w->h) owned.push_back(h);
    destroy_each(owned);
    if (w->frame) w->frame->hide();
    // Sent before the children go, so the procedure can still reach them.
    call_proc(w, WM_DESTROY, 0, 0);
    destroy_each(w->children);
    // Done after the handlers have run, so messages they posted to this window are dropped too and
    // cannot reach a later window with the same number.
    drop_queued(w->h);
    focus_forget(w->h);
    if (Wnd* p = wnd(w->parent)) std::erase(p->children, w->h);
    if (w->menu) menu_destroy(w->menu);
    std::erase_if(g.widgets, [w](const auto& e) { return e.second == w->h; });
    if (w->type == Type::Dialog) post(0, WM_NULL, 0, 0);  // wakes its loop
    handle_free(w->h);
    // Callers further up the stack may still hold this Wnd, so it is parked rather than deleted.
    g.graveyard.push_back(std::move(g.windows[w->h]));
    g.windows.erase(w->h);
}

}  // namespace

Wnd* winl::new_wnd(Type type, HWND parent, DWORD style, HINSTANCE inst, const char* text)
{
    HWND h = handle_new();
    if (!h) return nullptr;
    auto& w = g.windows[h];
    w.reset(new Wnd{.h = h, .type = type, .parent = parent, .style = style, .inst = inst});
    w->text = text ? text : "";
    return w.get();
}

void winl::own_widget(QWidget* w, HWND h) { g.widgets[w] = h; }

WORD winl::handle_new()
{
    for (int tries = 0; tries < 65535; ++tries) {
        // Cycles through 1 to 65535: 5 is followed by 6, and 65535 by 65535 % 65535 + 1, which is
        // 1. So 0 is never handed out and can mean failure.
        WORD h = std::exchange(nextHandle, WORD(nextHandle % 65535 + 1));
        if (handleUsed[h]) continue;
        handleUsed[h] = true;
        return h;
    }
    return 0;
}

void winl::handle_free(WORD h) { handleUsed[h] = false; }

Wnd* winl::wnd(HWND h)
{
    auto it = g.windows.find(h);
    return it == g.windows.end() ? nullptr : it->second.get();
}

HWND winl::hwnd_of(const QObject* o)
{
    // The nearest registered ancestor wins, so a widget inside a control resolves to that control.
    for (const QObject* p = o; p; p = p->parent()) {
        auto it = g.widgets.find(p);
        if (it != g.widgets.end()) return it->second;
        // A window not ours (a message box, a menu) ends the search.
        if (p->isWidgetType() && static_cast<const QWidget*>(p)->isWindow()) return 0;
    }
    return 0;
}

Wnd* winl::top_of(Wnd* w)
{
    while (w && w->child) w = wnd(w->parent);
    return w;
}

QWidget* winl::top_widget(HWND h)
{
    Wnd* t = top_of(wnd(h));
    return t ? t->frame.data() : nullptr;
}

bool winl::input_blocked(HWND h)
{
    // Climbs from child to parent and stops at the top-level window. An owned window is therefore
    // not blocked when its owner is disabled.
    for (Wnd* w = wnd(h); w; w = w->child ? wnd(w->parent) : nullptr)
        if (w->disabled) return true;
    return false;
}

bool winl::query_end_session()
{
    std::vector<HWND> tops;  // in handle order
    for (auto& [h, w] : g.windows)
        if (!w->child && w->type == Type::App) tops.push_back(h);
    bool all = true;
    // Every window still alive is asked, even after one has refused; then each is told the outcome
    // with WM_ENDSESSION.
    for (HWND h : tops)
        if (wnd(h) && !SendMessage(h, WM_QUERYENDSESSION, 0, 0)) all = false;
    for (HWND h : tops)
        if (wnd(h)) SendMessage(h, WM_ENDSESSION, WPARAM(all), 0);
    return all;
}

void winl::windows_reset()
{
    // Windows go without WM_DESTROY here, so no program code runs during the reset.
    for (auto& [h, w] : g.windows) {
        if (w->frame) w->frame->hide();
        handle_free(h);
        g.graveyard.push_back(std::move(w));
    }
    g.windows.clear();
    g.widgets.clear();
    g.classes.clear();
    focus_forget(0);
    // The depth is set to 0 so that flush_deleted acts even when the reset comes from inside a
    // procedure. It is put back afterwards because the calls still running will each count it
    // down.
    int depth = std::exchange(g.callDepth, 0);
    flush_deleted();
    g.callDepth = depth;
}

LONG winl::call_proc(Wnd* w, UINT msg, WPARAM wp, LPARAM lp)
{
    ++g.callDepth;
    LONG r;
    // A window procedure's result is returned as it is. A dialog procedure only says whether it
    // handled the message: nonzero becomes TRUE, and zero hands the message to DefWindowProc.
    if (w->type == Type::App)
        r = w->cls->wc.lpfnWndProc(w->h, msg, wp, lp);
    else if (w->type == Type::Dialog)
        r = w->dlgProc && w->dlgProc(w->h, msg, wp, lp) ? TRUE : DefWindowProc(w->h, msg, wp, lp);
    else
        r = control_proc(w, msg, wp, lp);
    --g.callDepth;
    return r;
}

void winl::flush_deleted()
{
    if (g.callDepth > 0) return;
    // Widgets are deleted through the toolkit's deferred deletion, which is then carried out at
    // once, before the Wnd records that refer to them are cleared.
    for (auto& w : g.graveyard)
        if (w->frame) w->frame->deleteLater();
    if (have_app()) QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    g.graveyard.clear();
}

BOOL RegisterClass(const WNDCLASS* wc)
{
    // A class must have a textual name and a procedure; one that asks for extra bytes is refused.
    if (!wc || IS_INTRESOURCE(wc->lpszClassName) || !*wc->lpszClassName || !wc->lpfnWndProc ||
        wc->cbClsExtra || wc->cbWndExtra)
        return FALSE;
    if (find_class(wc->lpszClassName) || builtin_type(wc->lpszClassName) != Type::App) return FALSE;
    auto c = std::make_unique<WndClass>();
    c->name = wc->lpszClassName;
    c->wc = *wc;
    // The text is copied, so creating a window later does not depend on the caller's string.
    if (wc->lpszMenuName && !IS_INTRESOURCE(wc->lpszMenuName)) c->menuName = wc->lpszMenuName;
    g.classes.push_back(std::move(c));
    return TRUE;
}

HWND CreateWindow(LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle, int X, int Y, int nWidth,
                  int nHeight, HWND hWndParent, HMENU hMenu, HINSTANCE hInstance, LPVOID)
{
    ensure_init();
    if (!have_app() || !lpClassName || IS_INTRESOURCE(lpClassName)) return 0;
    Type type = builtin_type(lpClassName);
    WndClass* cls = type == Type::App ? find_class(lpClassName) : nullptr;
    bool child = dwStyle & WS_CHILD;
    Wnd* parent = wnd(hWndParent);
    if (type == Type::App && !cls) return 0;
    if ((child || hWndParent) && !parent) return 0;
    if (type != Type::App && !child) return 0;  // controls live in a parent

    Wnd* w = new_wnd(type, hWndParent, dwStyle, hInstance, lpWindowName);
    if (!w) return 0;
    HWND h = w->h;
    w->cls = cls;
    w->child = child;
    // For a child window the menu argument carries its control id.
    w->id = child ? WORD(hMenu) : 0;
    if (!child) {
        QWidget* f = new_frame(h, parent ? top_widget(hWndParent) : nullptr, dwStyle, false);
        w->frame = f;
        w->client = app_widget(f, cls);
        if (!cls->menuName.empty()) attach_menu(w, cls->wc.hInstance, cls->menuName.c_str());
        if (cls->wc.hIcon) f->setWindowIcon(QIcon(icon_pixmap(cls->wc.hIcon)));
        QScreen* screen = QGuiApplication::primaryScreen();
        QRect avail = screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
        // Shifts default positions by 0, 24, up to 168 pixels, then starts again at 0.
        int step = 24 * (g.cascade++ % 8);
        QRect r(X, Y, nWidth, nHeight);
        // X alone decides whether the position is the default, and Y is then ignored; nWidth does
        // the same for the size.
        if (is_default(X))
            r.moveTo(avail.x() + avail.width() / 16 + step, avail.y() + avail.height() / 16 + step);
        if (is_default(nWidth)) r.setSize(QSize(avail.width() * 3 / 4, avail.height() * 3 / 4));
        f->setGeometry(r.x(), r.y(), std::max(r.width(), 1), std::max(r.height(), 1));
        layout_frame(w, false);
    } else {
        QWidget* c =
            type == Type::App ? app_widget(parent->client, cls) : make_control(w, parent->client);
        w->frame = w->client = c;
        c->setGeometry(X, Y, std::max(nWidth, 0), std::max(nHeight, 0));
        if (type == Type::Static && (dwStyle & 0x0F) == SS_ICON) c->resize(32, 32);
        c->hide();  // until WS_VISIBLE or ShowWindow shows it
        parent->children.push_back(h);
    }
    // Registered before WM_CREATE, so the handle can already be found from the widget while the
    // procedure handles it.
    g.widgets[w->client] = h;
    apply_text(w);

    if (SendMessage(h, WM_CREATE, 0, 0) == -1) {
        DestroyWindow(h);
        return 0;
    }
    // Each of these steps can run program code that destroys the window, so the handle is checked
    // before every use, and 0 is returned if it is gone.
    if (wnd(h)) size_changed(w);
    if (wnd(h) && (dwStyle & WS_VISIBLE)) ShowWindow(h, SW_SHOW);
    return wnd(h) ? h : 0;
}

BOOL DestroyWindow(HWND hWnd)
{
    Wnd* w = wnd(hWnd);
    if (!w || w->destroying) return FALSE;
    destroy_tree(w);
    return TRUE;
}

BOOL IsWindow(HWND hWnd) { return wnd(hWnd) != nullptr; }

void SetWindowText(HWND hWnd, LPCSTR s) { SendMessage(hWnd, WM_SETTEXT, 0, LPARAM(s)); }

int GetWindowTextLength(HWND hWnd) { return int(SendMessage(hWnd, WM_GETTEXTLENGTH, 0, 0)); }

WORD SetClassWord(HWND hWnd, int nIndex, WORD v)
{
    Wnd* w = wnd(hWnd);
    if (!w || !w->cls || nIndex != GCW_HICON) return 0;
    // The icon belongs to the class: it changes on the existing top-level windows of that class,
    // and CreateWindow gives it to later ones.
    WORD old = std::exchange(w->cls->wc.hIcon, v);
    for (auto& [h, o] : g.windows)
        if (o->cls == w->cls && !o->child && o->frame)
            o->frame->setWindowIcon(QIcon(icon_pixmap(v)));
    return old;
}
