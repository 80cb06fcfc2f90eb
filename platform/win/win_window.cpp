// Handles, window classes and windows: the table behind window handles,
// creation and destruction, window texts and class words.
#include "win_internal.h"

#include <QApplication>
#include <QIcon>
#include <QScreen>

#include <algorithm>
#include <unordered_map>

namespace winl {

// ---------------------------------------------------------------------------
// Handles
// ---------------------------------------------------------------------------

namespace {
struct HandlePool {
    std::vector<uint8_t> kind = std::vector<uint8_t>(65536, 0);  // 0 free, else Kind + 1
    WORD next = 1;
} pool;
}  // namespace

WORD handle_new(Kind k)
{
    for (int tries = 0; tries < 65535; ++tries) {
        WORD h = pool.next++;
        if (pool.next == 0) pool.next = 1;
        if (h != 0 && pool.kind[h] == 0) {
            pool.kind[h] = uint8_t(uint8_t(k) + 1);
            return h;
        }
    }
    return 0;
}

void handle_free(WORD h) { pool.kind[h] = 0; }
bool handle_is(WORD h, Kind k) { return h != 0 && pool.kind[h] == uint8_t(k) + 1; }

// ---------------------------------------------------------------------------
// Windows
// ---------------------------------------------------------------------------

namespace {

struct WindowState {
    std::vector<std::unique_ptr<WndClass>> classes;
    std::unordered_map<HWND, std::unique_ptr<Wnd>> windows;
    std::vector<std::unique_ptr<Wnd>> graveyard;  // destroyed, freed when no call runs
    std::vector<QPointer<QWidget>> dying;         // widgets to delete
    std::unordered_map<const QObject*, HWND> widgets;
    int callDepth = 0;
    int cascade = 0;
} g;

Wnd* find_wnd(HWND h)
{
    if (!h) return nullptr;
    auto it = g.windows.find(h);
    return it == g.windows.end() ? nullptr : it->second.get();
}

void register_widget(QWidget* w, HWND h) { g.widgets[w] = h; }

bool is_default(int v) { return v == 0x8000 || v == -32768; }

WndClass* find_class(const char* name)
{
    for (auto& c : g.classes)
        if (same_name(c->name.c_str(), name)) return c.get();
    return nullptr;
}

bool builtin_class(const char* name, Type* t)
{
    static const struct {
        const char* name;
        Type type;
    } builtins[] = {{"listbox", Type::ListBox},
                    {"edit", Type::Edit},
                    {"static", Type::Static},
                    {"button", Type::Button}};
    for (const auto& b : builtins)
        if (same_name(name, b.name)) {
            *t = b.type;
            return true;
        }
    return false;
}

void release(Wnd* w)
{
    drop_queued(w->h);
    focus_forget(w->h);
    if (Wnd* p = find_wnd(w->parent)) {
        auto& c = p->children;
        c.erase(std::remove(c.begin(), c.end(), w->h), c.end());
    }
    if (w->menu) {
        menu_destroy(w->menu);
        w->menu = 0;
    }
    for (auto it = g.widgets.begin(); it != g.widgets.end();)
        it = (it->second == w->h) ? g.widgets.erase(it) : std::next(it);
    if (w->frame) g.dying.push_back(w->frame);
    if (w->type == Type::Dialog) post(0, WM_NULL, 0, 0);  // wakes its loop
    auto it = g.windows.find(w->h);
    handle_free(w->h);
    g.graveyard.push_back(std::move(it->second));
    g.windows.erase(it);
}

void destroy_tree(Wnd* w)
{
    w->destroying = true;
    HWND h = w->h;
    std::vector<HWND> owned;
    for (auto& [oh, o] : g.windows)
        if (!o->child && o->parent == h && !o->destroying) owned.push_back(oh);
    for (HWND oh : owned)
        if (Wnd* o = find_wnd(oh); o && !o->destroying) destroy_tree(o);
    if (w->frame) w->frame->hide();
    call_proc(w, WM_DESTROY, 0, 0);
    std::vector<HWND> kids = w->children;
    for (HWND k : kids)
        if (Wnd* c = find_wnd(k); c && !c->destroying) destroy_tree(c);
    release(w);
}

}  // namespace

Wnd* wnd(HWND h) { return find_wnd(h); }

HWND hwnd_of(const QObject* o)
{
    for (const QObject* p = o; p; p = p->parent()) {
        auto it = g.widgets.find(p);
        if (it != g.widgets.end()) return it->second;
        // A window that is not ours (a message box, a menu) ends the search,
        // even when it belongs to one of ours.
        if (p->isWidgetType() && static_cast<const QWidget*>(p)->isWindow()) return 0;
    }
    return 0;
}

Wnd* top_of(Wnd* w)
{
    while (w && w->child) w = find_wnd(w->parent);
    return w;
}

QWidget* top_widget(HWND h)
{
    Wnd* t = top_of(find_wnd(h));
    return t ? t->frame.data() : nullptr;
}

bool input_blocked(HWND h)
{
    for (Wnd* w = find_wnd(h); w; w = w->child ? find_wnd(w->parent) : nullptr)
        if (w->disabled) return true;
    return false;
}

std::vector<HWND> top_windows()
{
    std::vector<HWND> tops;
    for (auto& [h, w] : g.windows)
        if (!w->child && w->type == Type::App) tops.push_back(h);
    std::sort(tops.begin(), tops.end());
    return tops;
}

void windows_reset()
{
    for (auto& [h, w] : g.windows) {
        if (w->frame) {
            w->frame->hide();
            g.dying.push_back(w->frame);
        }
        handle_free(h);
        w->menu = 0;  // menus go with the resources
    }
    for (auto& [h, w] : g.windows) g.graveyard.push_back(std::move(w));
    g.windows.clear();
    g.widgets.clear();
    g.classes.clear();
    focus_forget(0);
    int depth = g.callDepth;
    g.callDepth = 0;
    flush_deleted();
    g.callDepth = depth;
}

LONG call_proc(Wnd* w, UINT msg, WPARAM wp, LPARAM lp)
{
    ++g.callDepth;
    LONG r = 0;
    switch (w->type) {
    case Type::App:
        r = w->cls->wc.lpfnWndProc ? w->cls->wc.lpfnWndProc(w->h, msg, wp, lp)
                                   : DefWindowProc(w->h, msg, wp, lp);
        break;
    case Type::Dialog:
        if (!w->dlgProc || !w->dlgProc(w->h, msg, wp, lp))
            r = dialog_default(w, msg, wp, lp);
        else
            r = TRUE;
        break;
    default: r = control_proc(w, msg, wp, lp); break;
    }
    --g.callDepth;
    return r;
}

void flush_deleted()
{
    if (g.callDepth > 0) return;
    for (auto& p : g.dying)
        if (p) p->deleteLater();
    g.dying.clear();
    if (have_app()) QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    g.graveyard.clear();
}

HWND create_dialog(DWORD style, const char* caption, HINSTANCE inst, HWND ownerTop, DLGPROC proc,
                   const QRect& geometry)
{
    HWND h = handle_new(Kind::Window);
    if (!h) return 0;
    auto owned = std::make_unique<Wnd>();
    Wnd* w = owned.get();
    w->h = h;
    w->type = Type::Dialog;
    w->parent = ownerTop;
    w->style = style;
    w->inst = inst;
    w->dlgProc = proc;
    w->text = caption ? caption : "";
    QWidget* f = new_frame(h, top_widget(ownerTop), style, true);
    w->frame = w->client = f;
    f->setWindowTitle(qstr(w->text.c_str()));
    f->setFixedSize(geometry.size());
    f->move(geometry.topLeft());
    register_widget(f, h);
    g.windows[h] = std::move(owned);
    return h;
}

}  // namespace winl

using namespace winl;

// ---------------------------------------------------------------------------
// Window classes and windows
// ---------------------------------------------------------------------------

BOOL RegisterClass(const WNDCLASS* wc)
{
    if (!wc || !wc->lpszClassName || !*wc->lpszClassName || IS_INTRESOURCE(wc->lpszClassName))
        return FALSE;
    if (wc->cbClsExtra || wc->cbWndExtra) return FALSE;
    Type t;
    if (find_class(wc->lpszClassName) || builtin_class(wc->lpszClassName, &t)) return FALSE;
    auto c = std::make_unique<WndClass>();
    c->name = wc->lpszClassName;
    c->wc = *wc;
    if (wc->lpszMenuName && !IS_INTRESOURCE(wc->lpszMenuName)) c->menuName = wc->lpszMenuName;
    c->wc.lpszClassName = nullptr;  // the copies above stand for the texts
    c->wc.lpszMenuName = nullptr;
    g.classes.push_back(std::move(c));
    return TRUE;
}

HWND CreateWindow(LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle, int X, int Y, int nWidth,
                  int nHeight, HWND hWndParent, HMENU hMenu, HINSTANCE hInstance, LPVOID lpParam)
{
    (void)lpParam;
    ensure_init();
    if (!have_app() || !lpClassName || IS_INTRESOURCE(lpClassName)) return 0;
    Type type = Type::App;
    WndClass* cls = nullptr;
    if (!builtin_class(lpClassName, &type)) {
        cls = find_class(lpClassName);
        if (!cls) return 0;
    }
    bool child = dwStyle & WS_CHILD;
    Wnd* parent = find_wnd(hWndParent);
    if (child && !parent) return 0;
    if (hWndParent && !parent) return 0;
    if (type != Type::App && !child) return 0;  // controls live in a parent

    HWND h = handle_new(Kind::Window);
    if (!h) return 0;
    auto owned = std::make_unique<Wnd>();
    Wnd* w = owned.get();
    w->h = h;
    w->type = type;
    w->cls = cls;
    w->parent = hWndParent;
    w->child = child;
    w->id = child ? WORD(hMenu) : 0;
    w->style = dwStyle;
    w->inst = hInstance;
    w->text = lpWindowName ? lpWindowName : "";
    g.windows[h] = std::move(owned);

    if (type == Type::App && !child) {
        QWidget* ownerTop = parent ? top_widget(hWndParent) : nullptr;
        QWidget* f = new_frame(h, ownerTop, dwStyle, false);
        w->frame = f;
        auto* client = new QWidget(f);
        client->setFocusPolicy(Qt::ClickFocus);
        w->client = client;
        fill_background(client, cls->wc.hbrBackground);
        HMENU menu =
            cls->menuName.empty() ? 0 : load_menu(cls->wc.hInstance, cls->menuName.c_str());
        if (menu) {
            w->menu = menu;
            w->menuBar = menu_attach(menu, f, h);
        }
        if (cls->wc.hIcon) f->setWindowIcon(icon_of(cls->wc.hIcon));
        f->setWindowTitle(qstr(w->text.c_str()));
        QRect avail = QGuiApplication::primaryScreen()
                          ? QGuiApplication::primaryScreen()->availableGeometry()
                          : QRect(0, 0, 800, 600);
        int step = 24 * (g.cascade++ % 8);
        int x = is_default(X) ? avail.x() + avail.width() / 16 + step : X;
        int y = is_default(X) ? avail.y() + avail.height() / 16 + step : Y;
        int cx = is_default(nWidth) ? avail.width() * 3 / 4 : nWidth;
        int cy = is_default(nWidth) ? avail.height() * 3 / 4 : nHeight;
        f->setGeometry(x, y, std::max(cx, 1), std::max(cy, 1));
        layout_frame(w, false);
        register_widget(f, h);
        register_widget(client, h);
    } else {
        QWidget* c;
        if (type == Type::App) {
            c = new QWidget(parent->client);
            c->setFocusPolicy(Qt::ClickFocus);
            fill_background(c, cls->wc.hbrBackground);
        } else {
            c = make_control(w, parent->client, lpWindowName);
        }
        w->frame = w->client = c;
        c->setGeometry(X, Y, std::max(nWidth, 0), std::max(nHeight, 0));
        if (type == Type::Static && (dwStyle & 0x0F) == SS_ICON) c->resize(32, 32);
        register_widget(c, h);
        c->hide();  // until WS_VISIBLE or ShowWindow shows it
        parent->children.push_back(h);
    }

    if (SendMessage(h, WM_CREATE, 0, 0) == -1) {
        DestroyWindow(h);
        return 0;
    }
    if (!find_wnd(h)) return 0;
    size_changed(w);
    if (find_wnd(h) && (dwStyle & WS_VISIBLE)) ShowWindow(h, SW_SHOW);
    return find_wnd(h) ? h : 0;
}

BOOL DestroyWindow(HWND hWnd)
{
    Wnd* w = find_wnd(hWnd);
    if (!w || w->destroying) return FALSE;
    destroy_tree(w);
    return TRUE;
}

BOOL IsWindow(HWND hWnd) { return find_wnd(hWnd) != nullptr; }

void SetWindowText(HWND hWnd, LPCSTR s) { SendMessage(hWnd, WM_SETTEXT, 0, LPARAM(s)); }

int GetWindowTextLength(HWND hWnd) { return int(SendMessage(hWnd, WM_GETTEXTLENGTH, 0, 0)); }

WORD SetClassWord(HWND hWnd, int nIndex, WORD v)
{
    Wnd* w = find_wnd(hWnd);
    if (!w || !w->cls || nIndex != GCW_HICON) return 0;
    WndClass* c = w->cls;
    WORD old = c->wc.hIcon;
    c->wc.hIcon = v;
    for (auto& [h, o] : g.windows)
        if (o->cls == c && !o->child && o->frame) o->frame->setWindowIcon(icon_of(v));
    return old;
}
