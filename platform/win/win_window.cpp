// Window classes, windows, the message queue and the loop: the toolkit's
// widgets behind window handles, and its input and window events turned
// into messages.
#include "win_internal.h"
#include "wintest.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPalette>
#include <QScreen>
#include <QSessionManager>

#include <algorithm>
#include <array>
#include <cstring>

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
// Texts
// ---------------------------------------------------------------------------

QString qstr(const char* s) { return s ? QString::fromLatin1(s) : QString(); }

std::string bytes(const QString& s)
{
    QByteArray b = s.toLatin1();
    return std::string(b.constData(), size_t(b.size()));
}

int copy_out(const std::string& text, char* buf, int cb)
{
    if (!buf || cb <= 0) return 0;
    int n = int(std::min(text.size(), size_t(cb - 1)));
    memcpy(buf, text.data(), size_t(n));
    buf[n] = '\0';
    return n;
}

static int fold(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; }

bool same_name(const char* a, const char* b)
{
    if (!a || !b) return false;
    for (; *a && *b; ++a, ++b)
        if (fold(uint8_t(*a)) != fold(uint8_t(*b))) return false;
    return *a == *b;
}

int mnemonic_of(const std::string& text)
{
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&') continue;
        if (text[i + 1] == '&') {
            ++i;
            continue;
        }
        int c = uint8_t(text[i + 1]);
        return (c >= 'a' && c <= 'z') ? c - 32 : c;
    }
    return 0;
}

// ---------------------------------------------------------------------------
// State
// ---------------------------------------------------------------------------

namespace {

// One key event as the toolkit gave it; the key message carries its serial
// number in lParam's bits 16-23 (where the scan code once was), so that the
// character and the modifiers can be found again.
struct KeyRec {
    uint8_t serial = 0;
    WORD vk = 0;
    QEvent::Type type = QEvent::None;
    int key = 0;
    Qt::KeyboardModifiers mods;
    QString text;
    bool autorep = false;
    quint32 scan = 0, nvk = 0, nmods = 0;
    QPointer<QObject> target;
    bool delivered = false;  // replayed to a control
};

struct WindowState {
    std::vector<std::unique_ptr<WndClass>> classes;
    std::unordered_map<HWND, std::unique_ptr<Wnd>> windows;
    std::vector<std::unique_ptr<Wnd>> graveyard;  // destroyed, freed when no call runs
    std::vector<QPointer<QWidget>> dying;         // widgets to delete
    std::unordered_map<const QObject*, HWND> widgets;
    std::deque<MSG> queue;
    HWND focus = 0;
    int callDepth = 0;
    int replaying = 0;
    int cascade = 0;
    bool initialised = false;
    QElapsedTimer clock;
    // One slot per serial number (1 to 255), so a record stays until its
    // serial comes round again: 255 key events may wait in the queue.
    std::array<KeyRec, 255> keys;
    size_t keyNext = 0;
    uint8_t serialNext = 1;
} g;

Wnd* find_wnd(HWND h)
{
    if (!h) return nullptr;
    auto it = g.windows.find(h);
    return it == g.windows.end() ? nullptr : it->second.get();
}

KeyRec* key_rec(LPARAM lp, WORD vk)
{
    uint8_t serial = uint8_t((DWORD(lp) >> 16) & 0xFF);
    if (!serial) return nullptr;
    for (auto& k : g.keys)
        if (k.serial == serial && k.vk == vk) return &k;
    return nullptr;
}

// Virtual-key code of a toolkit key; shifted symbols give their key's code
// as on a US keyboard.
WORD vk_of(int key, Qt::KeyboardModifiers mods)
{
    bool pad = mods & Qt::KeypadModifier;
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return WORD(key);
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return WORD(pad ? 0x60 + (key - Qt::Key_0) : key);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return WORD(0x70 + (key - Qt::Key_F1));
    switch (key) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_Pause: return 0x13;
    case Qt::Key_CapsLock: return 0x14;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Help: return 0x2F;
    case Qt::Key_NumLock: return 0x90;
    case Qt::Key_ScrollLock: return 0x91;
    case Qt::Key_Asterisk: return pad ? 0x6A : '8';
    case Qt::Key_Plus: return pad ? 0x6B : 0xBB;
    case Qt::Key_Minus: return pad ? 0x6D : 0xBD;
    case Qt::Key_Period: return pad ? 0x6E : 0xBE;
    case Qt::Key_Slash: return pad ? 0x6F : 0xBF;
    case Qt::Key_Exclam: return '1';
    case Qt::Key_At: return '2';
    case Qt::Key_NumberSign: return '3';
    case Qt::Key_Dollar: return '4';
    case Qt::Key_Percent: return '5';
    case Qt::Key_AsciiCircum: return '6';
    case Qt::Key_Ampersand: return '7';
    case Qt::Key_ParenLeft: return '9';
    case Qt::Key_ParenRight: return '0';
    case Qt::Key_Semicolon:
    case Qt::Key_Colon: return 0xBA;
    case Qt::Key_Equal: return 0xBB;
    case Qt::Key_Comma:
    case Qt::Key_Less: return 0xBC;
    case Qt::Key_Underscore: return 0xBD;
    case Qt::Key_Greater: return 0xBE;
    case Qt::Key_Question: return 0xBF;
    case Qt::Key_QuoteLeft:
    case Qt::Key_AsciiTilde: return 0xC0;
    case Qt::Key_BracketLeft:
    case Qt::Key_BraceLeft: return 0xDB;
    case Qt::Key_Backslash:
    case Qt::Key_Bar: return 0xDC;
    case Qt::Key_BracketRight:
    case Qt::Key_BraceRight: return 0xDD;
    case Qt::Key_Apostrophe:
    case Qt::Key_QuoteDbl: return 0xDE;
    default: return 0;
    }
}

// The character a key message produces, 0 for none.
int char_of(const MSG* m)
{
    bool shift = false, ctrl = false, alt = false;
    key_mods(m->message, m->wParam, m->lParam, &shift, &ctrl, &alt);
    WORD vk = m->wParam;
    if (ctrl && !alt) {
        if (vk >= 'A' && vk <= 'Z') return vk - 'A' + 1;
        switch (vk) {
        case VK_BACK: return 0x7F;
        case VK_RETURN: return 0x0A;
        case 0xDB: return 0x1B;
        case 0xDC: return 0x1C;
        case 0xDD: return 0x1D;
        default: return 0;
        }
    }
    switch (vk) {  // the same on every keyboard, whatever text the toolkit gave
    case VK_BACK: return 0x08;
    case VK_TAB: return 0x09;
    case VK_RETURN: return 0x0D;
    case VK_ESCAPE: return 0x1B;
    default: break;
    }
    if (KeyRec* k = key_rec(m->lParam, vk)) {
        if (k->text.isEmpty()) return 0;
        char16_t c = k->text.at(0).unicode();
        if (c >= 0x20 && c <= 0xFF && c != 0x7F) return c;
        return 0;
    }
    if (vk >= 'A' && vk <= 'Z') return shift ? vk : vk + 32;
    if (vk >= '0' && vk <= '9' && !shift) return vk;
    if (vk >= 0x60 && vk <= 0x69) return '0' + (vk - 0x60);
    if (vk == VK_SPACE) return ' ';
    return 0;
}

void post_key(HWND h, QObject* target, QKeyEvent* e)
{
    bool press = e->type() == QEvent::KeyPress;
    Qt::KeyboardModifiers mods = e->modifiers();
    bool alt = mods & Qt::AltModifier, ctrl = mods & Qt::ControlModifier;
    WORD vk = vk_of(e->key(), mods);
    bool sys = (alt && !ctrl) || vk == VK_F10;
    UINT msg = press ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);

    KeyRec& k = g.keys[g.keyNext];
    g.keyNext = (g.keyNext + 1) % g.keys.size();
    k.serial = g.serialNext;
    g.serialNext = uint8_t(g.serialNext == 255 ? 1 : g.serialNext + 1);
    k.vk = vk;
    k.type = e->type();
    k.key = e->key();
    k.mods = mods;
    k.text = e->text();
    k.autorep = e->isAutoRepeat();
    k.scan = e->nativeScanCode();
    k.nvk = e->nativeVirtualKey();
    k.nmods = e->nativeModifiers();
    k.target = target;
    k.delivered = false;

    DWORD lp = 1 | (DWORD(k.serial) << 16);
    if (alt) lp |= KF_ALTDOWN_BIT;
    if (!press)
        lp |= 0xC0000000u;  // previous state down, released
    else if (k.autorep)
        lp |= 0x40000000u;  // already down
    post(h, msg, vk, LPARAM(LONG(lp)));
}

void focus_changed(HWND h)
{
    if (h == g.focus) return;
    HWND old = g.focus;
    g.focus = h;
    if (find_wnd(old)) SendMessage(old, WM_KILLFOCUS, h, 0);
    if (find_wnd(h)) SendMessage(h, WM_SETFOCUS, old, 0);
}

bool is_input(QEvent::Type t)
{
    switch (t) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel: return true;
    default: return false;
    }
}

// Sees every event of the program first: keys for our windows become
// messages, input for disabled windows is dropped, focus changes are told,
// drags over our windows are decided.
class InputFilter : public QObject {
  public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        QEvent::Type t = e->type();
        if (t == QEvent::FocusIn) {
            if (HWND h = hwnd_of(o)) focus_changed(h);
            return false;
        }
        if (t == QEvent::DragEnter || t == QEvent::DragMove || t == QEvent::Drop)
            return drag_event(o, e);
        if (!is_input(t)) return false;
        if (g.replaying) return false;
        HWND h = hwnd_of(o);
        if (!h) return false;
        if (input_blocked(h)) return true;
        if (t == QEvent::KeyPress || t == QEvent::KeyRelease) {
            post_key(h, o, static_cast<QKeyEvent*>(e));
            return true;
        }
        return false;
    }
};

int size_type(QWidget* f)
{
    if (f->isMinimized()) return SIZE_MINIMIZED;
    if (f->isMaximized()) return SIZE_MAXIMIZED;
    return SIZE_RESTORED;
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

// Puts the menu bar at the top of a top-level window and the client area
// below it; tells the window when its client area changed.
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
        if (find_wnd(h) && !input_blocked(h)) post(h, WM_CLOSE, 0, 0);
    }
    void resizeEvent(QResizeEvent* e) override
    {
        QWidget::resizeEvent(e);
        Wnd* w = find_wnd(h);
        if (w && w->type == Type::App) layout_frame(w, true);
    }
    void changeEvent(QEvent* e) override
    {
        QWidget::changeEvent(e);
        Wnd* w = find_wnd(h);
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
            Wnd* w = find_wnd(h);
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
    if ((style & WS_CAPTION) != WS_CAPTION && (style & WS_POPUP)) f |= Qt::FramelessWindowHint;
    return f;
}

bool is_default(int v) { return v == 0x8000 || v == -32768; }

void fill_background(QWidget* wdg, HBRUSH brush)
{
    if (!brush) return;
    QPalette p = wdg->palette();
    p.setColor(QPalette::Window, sys_color(int(brush) - 1));
    wdg->setPalette(p);
    wdg->setAutoFillBackground(true);
}

WndClass* find_class(const char* name)
{
    for (auto& c : g.classes)
        if (same_name(c->name.c_str(), name)) return c.get();
    return nullptr;
}

bool builtin_class(const char* name, Type* t)
{
    if (same_name(name, "listbox"))
        *t = Type::ListBox;
    else if (same_name(name, "edit"))
        *t = Type::Edit;
    else if (same_name(name, "static"))
        *t = Type::Static;
    else if (same_name(name, "button"))
        *t = Type::Button;
    else
        return false;
    return true;
}

void release(Wnd* w)
{
    for (auto it = g.queue.begin(); it != g.queue.end();)
        it = (it->hwnd == w->h) ? g.queue.erase(it) : it + 1;
    if (g.focus == w->h) g.focus = 0;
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

bool take(MSG* m, HWND h, UINT lo, UINT hi, bool remove)
{
    for (auto it = g.queue.begin(); it != g.queue.end(); ++it) {
        if (it->message != WM_QUIT) {
            if (h && it->hwnd != h) continue;
            if ((lo || hi) && (it->message < lo || it->message > hi)) continue;
        }
        *m = *it;
        if (remove) g.queue.erase(it);
        return true;
    }
    return false;
}

}  // namespace

// ---------------------------------------------------------------------------
// Shared with the other modules
// ---------------------------------------------------------------------------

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

void register_widget(QWidget* w, HWND h) { g.widgets[w] = h; }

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

bool have_app() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

void ensure_init()
{
    if (g.initialised || !have_app()) return;
    g.initialised = true;
    g.clock.start();
    qApp->installEventFilter(new InputFilter(qApp));
    QApplication::setQuitOnLastWindowClosed(false);
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, qApp, [](QSessionManager& m) {
        if (!WinTestQueryEndSession()) m.cancel();
    });
}

void post(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    MSG m{};
    m.hwnd = h;
    m.message = msg;
    m.wParam = wp;
    m.lParam = lp;
    m.time = g.clock.isValid() ? DWORD(g.clock.elapsed()) : 0;
    g.queue.push_back(m);
    if (auto* d = QAbstractEventDispatcher::instance()) d->wakeUp();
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

void replay_key(Wnd* w, UINT msg, WPARAM wp, LPARAM lp)
{
    QWidget* target = w->frame;
    if (!target) return;
    bool release = msg == WM_KEYUP || msg == WM_SYSKEYUP;
    if (KeyRec* k = key_rec(lp, wp)) {
        QObject* to = k->target ? k->target.data() : target;
        QKeyEvent e(k->type, k->key, k->mods, k->scan, k->nvk, k->nmods, k->text, k->autorep);
        k->delivered = !release;
        ++g.replaying;
        QCoreApplication::sendEvent(to, &e);
        --g.replaying;
        return;
    }
    // A key message the program made up: the nearest toolkit key.
    int key = 0;
    if ((wp >= 'A' && wp <= 'Z') || (wp >= '0' && wp <= '9'))
        key = wp;
    else if (wp >= VK_F1 && wp <= VK_F12)
        key = Qt::Key_F1 + (wp - VK_F1);
    else
        switch (wp) {
        case VK_BACK: key = Qt::Key_Backspace; break;
        case VK_TAB: key = Qt::Key_Tab; break;
        case VK_RETURN: key = Qt::Key_Return; break;
        case VK_ESCAPE: key = Qt::Key_Escape; break;
        case VK_SPACE: key = Qt::Key_Space; break;
        case VK_PRIOR: key = Qt::Key_PageUp; break;
        case VK_NEXT: key = Qt::Key_PageDown; break;
        case VK_END: key = Qt::Key_End; break;
        case VK_HOME: key = Qt::Key_Home; break;
        case VK_LEFT: key = Qt::Key_Left; break;
        case VK_UP: key = Qt::Key_Up; break;
        case VK_RIGHT: key = Qt::Key_Right; break;
        case VK_DOWN: key = Qt::Key_Down; break;
        case VK_INSERT: key = Qt::Key_Insert; break;
        case VK_DELETE: key = Qt::Key_Delete; break;
        default: return;
        }
    Qt::KeyboardModifiers mods;
    if (lp & KF_ALTDOWN_BIT) mods |= Qt::AltModifier;
    QKeyEvent e(release ? QEvent::KeyRelease : QEvent::KeyPress, key, mods);
    ++g.replaying;
    QCoreApplication::sendEvent(target, &e);
    --g.replaying;
}

void key_mods(UINT msg, WPARAM wp, LPARAM lp, bool* shift, bool* ctrl, bool* alt)
{
    (void)msg;
    *shift = *ctrl = false;
    *alt = (lp & KF_ALTDOWN_BIT) != 0;
    KeyRec* k = nullptr;
    uint8_t serial = uint8_t((DWORD(lp) >> 16) & 0xFF);
    if (serial)
        for (auto& r : g.keys)
            if (r.serial == serial) k = &r;
    if (k && (msg == WM_CHAR || msg == WM_SYSCHAR || k->vk == wp)) {
        *shift = k->mods & Qt::ShiftModifier;
        *ctrl = k->mods & Qt::ControlModifier;
        *alt = k->mods & Qt::AltModifier;
    }
}

bool char_delivered(LPARAM lp)
{
    uint8_t serial = uint8_t((DWORD(lp) >> 16) & 0xFF);
    if (!serial) return false;
    for (auto& r : g.keys)
        if (r.serial == serial) return r.delivered;
    return false;
}

QColor sys_color(int index)
{
    QPalette p = have_app() ? QApplication::palette() : QPalette();
    switch (index) {
    case 0: return p.color(QPalette::Button);           // scroll bar
    case 1: return p.color(QPalette::Dark);             // desktop
    case 2: return p.color(QPalette::Highlight);        // active caption
    case 3: return p.color(QPalette::Mid);              // inactive caption
    case 4: return p.color(QPalette::Window);           // menu
    case 5: return p.color(QPalette::Base);             // window
    case 6: return p.color(QPalette::Shadow);           // window frame
    case 7: return p.color(QPalette::WindowText);       // menu text
    case 8: return p.color(QPalette::Text);             // window text
    case 9: return p.color(QPalette::HighlightedText);  // caption text
    case 12: return p.color(QPalette::Mid);             // application workspace
    case 13: return p.color(QPalette::Highlight);
    case 14: return p.color(QPalette::HighlightedText);
    case 15: return p.color(QPalette::Button);
    case 16: return p.color(QPalette::Dark);
    case 17: return p.color(QPalette::Disabled, QPalette::Text);
    case 18: return p.color(QPalette::ButtonText);
    default: return p.color(QPalette::Window);
    }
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
    if (find_wnd(focus) && top_widget(focus) == top) SetFocus(focus);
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
    w->dlgInst = inst;
    w->dlgProc = proc;
    w->text = caption ? caption : "";
    auto* f = new TopFrame(top_widget(ownerTop), frame_flags(style, true));
    f->h = h;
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
    c->menuByNumber = wc->lpszMenuName && IS_INTRESOURCE(wc->lpszMenuName);
    if (wc->lpszMenuName && !c->menuByNumber) c->menuName = wc->lpszMenuName;
    c->wc.lpszClassName = nullptr;  // the copies above stand for the texts
    c->wc.lpszMenuName = nullptr;
    if (c->menuByNumber) c->wc.lpszMenuName = wc->lpszMenuName;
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
    w->style = dwStyle & ~WS_VISIBLE;
    w->inst = hInstance;
    w->disabled = dwStyle & WS_DISABLED;
    w->text = lpWindowName ? lpWindowName : "";
    g.windows[h] = std::move(owned);

    if (type == Type::App && !child) {
        QWidget* ownerTop = parent ? top_widget(hWndParent) : nullptr;
        auto* f = new TopFrame(ownerTop, frame_flags(dwStyle, false));
        f->h = h;
        w->frame = f;
        auto* client = new QWidget(f);
        client->setFocusPolicy(Qt::ClickFocus);
        w->client = client;
        fill_background(client, cls->wc.hbrBackground);
        HMENU menu = hMenu;
        if (!menu && cls->menuByNumber)
            menu = LoadMenu(cls->wc.hInstance, cls->wc.lpszMenuName);
        else if (!menu && !cls->menuName.empty())
            menu = LoadMenu(cls->wc.hInstance, cls->menuName.c_str());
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
    } else if (type == Type::App) {
        auto* c = new QWidget(parent->client);
        c->setFocusPolicy(Qt::ClickFocus);
        fill_background(c, cls->wc.hbrBackground);
        w->frame = w->client = c;
        c->setGeometry(X, Y, std::max(nWidth, 0), std::max(nHeight, 0));
        register_widget(c, h);
    } else {
        QWidget* c = make_control(w, parent->client, lpWindowName);
        w->frame = w->client = c;
        c->setGeometry(X, Y, std::max(nWidth, 0), std::max(nHeight, 0));
        if (type == Type::Static && (dwStyle & 0x0F) == SS_ICON) c->resize(32, 32);
        register_widget(c, h);
    }
    if (child) w->frame->hide();  // until WS_VISIBLE or ShowWindow shows it
    if (parent && child) parent->children.push_back(h);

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

BOOL IsWindowVisible(HWND hWnd)
{
    Wnd* w = find_wnd(hWnd);
    return w && w->frame && w->frame->isVisible();
}

BOOL IsWindowEnabled(HWND hWnd)
{
    Wnd* w = find_wnd(hWnd);
    return w && !w->disabled;
}

BOOL EnableWindow(HWND hWnd, BOOL bEnable)
{
    Wnd* w = find_wnd(hWnd);
    if (!w) return FALSE;
    BOOL was = w->disabled;
    w->disabled = !bEnable;
    if (w->type != Type::App && w->type != Type::Dialog && w->frame)
        w->frame->setEnabled(bEnable);  // a control shows it is disabled
    if (was != w->disabled) SendMessage(hWnd, WM_ENABLE, WPARAM(bEnable ? 1 : 0), 0);
    return was;
}

BOOL ShowWindow(HWND hWnd, int nCmdShow)
{
    Wnd* w = find_wnd(hWnd);
    if (!w || !w->frame) return FALSE;
    QWidget* f = w->frame;
    BOOL was = !f->isHidden();
    bool show = nCmdShow != SW_HIDE;
    if (show != bool(was)) SendMessage(hWnd, WM_SHOWWINDOW, WPARAM(show), 0);
    if (!find_wnd(hWnd)) return was;
    if (show)
        w->style |= WS_VISIBLE;
    else
        w->style &= ~WS_VISIBLE;
    if (w->child) {
        f->setVisible(show);
        return was;
    }
    bool activate = false;
    switch (nCmdShow) {
    case SW_HIDE: f->hide(); break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE: f->showMinimized(); break;
    case SW_SHOWMAXIMIZED:
        f->showMaximized();
        activate = true;
        break;
    case SW_SHOWNOACTIVATE:
    case SW_SHOWNA: f->show(); break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
        f->showNormal();
        activate = true;
        break;
    default:
        f->show();
        activate = true;
        break;
    }
    if (activate) {
        raise_window(f);
        f->activateWindow();
    }
    if (Wnd* again = find_wnd(hWnd)) layout_frame(again, true);
    return was;
}

void UpdateWindow(HWND hWnd)
{
    Wnd* w = find_wnd(hWnd);
    if (w && w->frame && w->frame->isVisible()) w->frame->repaint();
}

void InvalidateRect(HWND hWnd, const RECT* r, BOOL bErase)
{
    (void)bErase;  // the toolkit always paints the background first
    Wnd* w = find_wnd(hWnd);
    if (!w || !w->client) return;
    if (r)
        w->client->update(QRect(r->left, r->top, r->right - r->left, r->bottom - r->top));
    else
        w->client->update();
}

void MoveWindow(HWND hWnd, int X, int Y, int nWidth, int nHeight, BOOL bRepaint)
{
    Wnd* w = find_wnd(hWnd);
    if (!w || !w->frame) return;
    w->frame->setGeometry(X, Y, std::max(nWidth, 0), std::max(nHeight, 0));
    if (!find_wnd(hWnd)) return;
    if (w->type == Type::App) {
        if (w->child)
            size_changed(w);
        else
            layout_frame(w, true);
    }
    if (bRepaint && find_wnd(hWnd) && w->frame) w->frame->update();
}

void GetClientRect(HWND hWnd, LPRECT r)
{
    if (!r) return;
    *r = RECT{0, 0, 0, 0};
    Wnd* w = find_wnd(hWnd);
    if (!w || !w->client) return;
    r->right = w->client->width();
    r->bottom = w->client->height();
}

void SetWindowText(HWND hWnd, LPCSTR s) { SendMessage(hWnd, WM_SETTEXT, 0, LPARAM(s)); }

int GetWindowText(HWND hWnd, LPSTR s, int n)
{
    if (!s || n <= 0) return 0;
    if (!find_wnd(hWnd)) {
        s[0] = '\0';
        return 0;
    }
    return int(SendMessage(hWnd, WM_GETTEXT, WPARAM(std::min(n, 0xFFFF)), LPARAM(s)));
}

int GetWindowTextLength(HWND hWnd) { return int(SendMessage(hWnd, WM_GETTEXTLENGTH, 0, 0)); }

HWND SetFocus(HWND hWnd)
{
    HWND old = GetFocus();
    if (hWnd == 0) {
        g.focus = 0;
        if (find_wnd(old)) SendMessage(old, WM_KILLFOCUS, 0, 0);
        return old;
    }
    Wnd* w = find_wnd(hWnd);
    if (!w) return 0;
    bool changed = g.focus != hWnd;
    g.focus = hWnd;  // first, so the toolkit's focus event tells nothing twice
    if (QWidget* fw = w->client ? w->client.data() : w->frame.data())
        fw->setFocus(Qt::OtherFocusReason);
    if (changed) {
        if (find_wnd(old)) SendMessage(old, WM_KILLFOCUS, hWnd, 0);
        if (find_wnd(hWnd)) SendMessage(hWnd, WM_SETFOCUS, old, 0);
    }
    return old;
}

HWND GetFocus(void) { return find_wnd(g.focus) ? g.focus : 0; }

HWND GetParent(HWND hWnd)
{
    Wnd* w = find_wnd(hWnd);
    return w && find_wnd(w->parent) ? w->parent : 0;
}

HWND GetActiveWindow(void)
{
    if (!have_app()) return 0;
    QWidget* a = QApplication::activeWindow();
    return a ? hwnd_of(a) : 0;
}

WORD SetClassWord(HWND hWnd, int nIndex, WORD v)
{
    Wnd* w = find_wnd(hWnd);
    if (!w || !w->cls) return 0;
    WndClass* c = w->cls;
    WORD old = 0;
    switch (nIndex) {
    case GCW_HICON:
        old = c->wc.hIcon;
        c->wc.hIcon = v;
        for (auto& [h, o] : g.windows)
            if (o->cls == c && !o->child && o->frame) o->frame->setWindowIcon(icon_of(v));
        break;
    case GCW_HCURSOR:
        old = c->wc.hCursor;
        c->wc.hCursor = v;
        break;
    case GCW_HBRBACKGROUND:
        old = c->wc.hbrBackground;
        c->wc.hbrBackground = v;
        for (auto& [h, o] : g.windows)
            if (o->cls == c && o->client) fill_background(o->client, v);
        break;
    case GCW_STYLE:
        old = c->wc.style;
        c->wc.style = v;
        break;
    default: break;
    }
    return old;
}

WORD GetClassWord(HWND hWnd, int nIndex)
{
    Wnd* w = find_wnd(hWnd);
    if (!w || !w->cls) return 0;
    switch (nIndex) {
    case GCW_HICON: return w->cls->wc.hIcon;
    case GCW_HCURSOR: return w->cls->wc.hCursor;
    case GCW_HBRBACKGROUND: return w->cls->wc.hbrBackground;
    case GCW_STYLE: return w->cls->wc.style;
    default: return 0;
    }
}

DWORD GetSysColor(int nIndex)
{
    QColor c = sys_color(nIndex);
    return RGB(c.red(), c.green(), c.blue());
}

// ---------------------------------------------------------------------------
// Messages and the loop
// ---------------------------------------------------------------------------

BOOL GetMessage(LPMSG m, HWND h, UINT lo, UINT hi)
{
    if (!m) return FALSE;
    for (;;) {
        flush_deleted();
        if (take(m, h, lo, hi, true)) return m->message != WM_QUIT;
        if (!have_app()) {  // nothing could ever arrive
            *m = MSG{};
            m->message = WM_QUIT;
            return FALSE;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (take(m, h, lo, hi, true)) return m->message != WM_QUIT;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

BOOL PeekMessage(LPMSG m, HWND h, UINT lo, UINT hi, UINT remove)
{
    if (!m) return FALSE;
    if (have_app()) QCoreApplication::processEvents(QEventLoop::AllEvents);
    return take(m, h, lo, hi, remove & PM_REMOVE);
}

BOOL TranslateMessage(const MSG* m)
{
    if (!m) return FALSE;
    switch (m->message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
        int c = char_of(m);
        if (c) {
            // Read next, before any key message still waiting.
            post(m->hwnd, m->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR, WPARAM(c), m->lParam);
            g.queue.push_front(g.queue.back());
            g.queue.pop_back();
        }
        return TRUE;
    }
    case WM_KEYUP:
    case WM_SYSKEYUP: return TRUE;
    default: return FALSE;
    }
}

LONG DispatchMessage(const MSG* m)
{
    if (!m) return 0;
    Wnd* w = find_wnd(m->hwnd);
    return w ? call_proc(w, m->message, m->wParam, m->lParam) : 0;
}

LONG SendMessage(HWND hWnd, UINT msg, WPARAM wp, LPARAM lp)
{
    Wnd* w = find_wnd(hWnd);
    return w ? call_proc(w, msg, wp, lp) : 0;
}

BOOL PostMessage(HWND hWnd, UINT msg, WPARAM wp, LPARAM lp)
{
    if (hWnd && !find_wnd(hWnd)) return FALSE;
    post(hWnd, msg, wp, lp);
    return TRUE;
}

void PostQuitMessage(int nExitCode) { post(0, WM_QUIT, WPARAM(nExitCode), 0); }

LONG DefWindowProc(HWND hWnd, UINT msg, WPARAM wp, LPARAM lp)
{
    Wnd* w = find_wnd(hWnd);
    if (!w) return 0;
    switch (msg) {
    case WM_CLOSE: DestroyWindow(hWnd); return 0;
    case WM_QUERYENDSESSION: return TRUE;
    case WM_SYSKEYDOWN:
        if (wp == VK_F4 && (lp & KF_ALTDOWN_BIT))
            if (Wnd* t = top_of(w)) post(t->h, WM_CLOSE, 0, 0);
        return 0;
    case WM_SETTEXT:
        w->text = lp ? reinterpret_cast<const char*>(lp) : "";
        apply_text(w);
        return TRUE;
    case WM_GETTEXT: return copy_out(w->text, reinterpret_cast<char*>(lp), int(wp));
    case WM_GETTEXTLENGTH: return LONG(w->text.size());
    case WM_SETREDRAW:
        if (w->frame) w->frame->setUpdatesEnabled(wp != 0);
        return 0;
    default: return 0;
    }
}

// ---------------------------------------------------------------------------
// Test hooks
// ---------------------------------------------------------------------------

int WinTestDrain(int nMax)
{
    int n = 0;
    if (have_app()) QCoreApplication::processEvents(QEventLoop::AllEvents);
    MSG m;
    while (n < nMax) {
        flush_deleted();
        if (!take(&m, 0, 0, 0, false) || m.message == WM_QUIT) break;
        take(&m, 0, 0, 0, true);
        TranslateMessage(&m);
        DispatchMessage(&m);
        ++n;
        if (have_app()) QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    flush_deleted();
    return n;
}

BOOL WinTestQueryEndSession(void)
{
    std::vector<HWND> tops;
    for (auto& [h, w] : g.windows)
        if (!w->child && w->type == Type::App) tops.push_back(h);
    std::sort(tops.begin(), tops.end());
    bool all = true;
    for (HWND h : tops)
        if (find_wnd(h) && !SendMessage(h, WM_QUERYENDSESSION, 0, 0)) all = false;
    for (HWND h : tops)
        if (find_wnd(h)) SendMessage(h, WM_ENDSESSION, WPARAM(all), 0);
    return all;
}

QWidget* WinTestWidget(HWND hWnd)
{
    Wnd* w = find_wnd(hWnd);
    return w ? w->frame.data() : nullptr;
}

QWidget* WinTestClientWidget(HWND hWnd)
{
    Wnd* w = find_wnd(hWnd);
    return w ? w->client.data() : nullptr;
}

void WinTestReset(void)
{
    for (auto& [h, w] : g.windows) {
        if (w->frame) {
            w->frame->hide();
            g.dying.push_back(w->frame);
        }
        handle_free(h);
    }
    for (auto& [h, w] : g.windows) w->menu = 0;  // menus go with the resources
    for (auto& [h, w] : g.windows) g.graveyard.push_back(std::move(w));
    g.windows.clear();
    g.widgets.clear();
    g.classes.clear();
    g.queue.clear();
    g.focus = 0;
    int depth = g.callDepth;
    g.callDepth = 0;
    flush_deleted();
    g.callDepth = depth;
    resources_reset();
    dialogs_reset();
    msgbox_reset();
    kernel_reset();
    drops_reset();
    list_set_limit(-1);
}
