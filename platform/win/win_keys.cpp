// The keys: toolkit key events as key messages, their characters, replays.
#include "win_internal.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenuBar>

#include <array>
#include <cstring>

using namespace winl;

namespace {

// A key event as the toolkit gave it, found again by the serial number (1 to
// 255) its message carries where the scan code was (lParam's bits 16-23).
struct KeyRec {
    WORD vk = 0;
    std::unique_ptr<QKeyEvent> event;
    QPointer<QObject> target;
};

std::array<KeyRec, 255> keys;  // serial n in keys[n - 1]
uint8_t nextSerial = 1;
int replaying = 0;

KeyRec* key_rec(LPARAM lp)
{
    uint8_t serial = uint8_t(DWORD(lp) >> 16);
    KeyRec* k = serial ? &keys[serial - 1] : nullptr;
    return k && k->event ? k : nullptr;
}

// Virtual-key code of a toolkit key; 0 for keys the programs do not name.
WORD vk_of(int key, Qt::KeyboardModifiers mods)
{
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return WORD(key);
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return WORD((mods & Qt::KeypadModifier) ? 0x60 + (key - Qt::Key_0) : key);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return WORD(0x70 + (key - Qt::Key_F1));
    static const std::pair<int, WORD> named[] = {
        {Qt::Key_Backspace, VK_BACK}, {Qt::Key_Tab, VK_TAB},       {Qt::Key_Backtab, VK_TAB},
        {Qt::Key_Return, VK_RETURN},  {Qt::Key_Enter, VK_RETURN},  {Qt::Key_Shift, 0x10},
        {Qt::Key_Control, 0x11},      {Qt::Key_Alt, 0x12},         {Qt::Key_Escape, VK_ESCAPE},
        {Qt::Key_Space, 0x20},        {Qt::Key_PageUp, 0x21},      {Qt::Key_PageDown, 0x22},
        {Qt::Key_End, 0x23},          {Qt::Key_Home, 0x24},        {Qt::Key_Left, 0x25},
        {Qt::Key_Up, 0x26},           {Qt::Key_Right, 0x27},       {Qt::Key_Down, 0x28},
        {Qt::Key_Insert, VK_INSERT},  {Qt::Key_Delete, VK_DELETE},
    };
    for (const auto& [qtKey, vk] : named)
        if (qtKey == key) return vk;
    return 0;
}

// The character a key message produces, 0 for none.
int char_of(const MSG* m)
{
    Mods k = key_mods(m->message, m->wParam, m->lParam);
    WORD vk = m->wParam;
    if (k.ctrl && !k.alt) return (vk >= 'A' && vk <= 'Z') ? vk - 'A' + 1 : 0;
    // The same on every keyboard, whatever text the toolkit gave.
    if (vk == VK_BACK || vk == VK_TAB || vk == VK_RETURN || vk == VK_ESCAPE) return vk;
    KeyRec* r = key_rec(m->lParam);
    if (!r || r->vk != vk || r->event->text().isEmpty()) return 0;
    char16_t c = r->event->text().at(0).unicode();
    return (c >= 0x20 && c <= 0xFF && c != 0x7F) ? c : 0;
}

void post_key(HWND h, QObject* target, QKeyEvent* e)
{
    bool press = e->type() == QEvent::KeyPress;
    bool alt = e->modifiers() & Qt::AltModifier, ctrl = e->modifiers() & Qt::ControlModifier;
    WORD vk = vk_of(e->key(), e->modifiers());
    bool sys = (alt && !ctrl) || vk == VK_F10;
    UINT msg = press ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
    uint8_t serial = std::exchange(nextSerial, uint8_t(nextSerial % 255 + 1));
    keys[serial - 1] = KeyRec{vk, std::unique_ptr<QKeyEvent>(e->clone()), target};
    DWORD lp = 1 | (DWORD(serial) << 16) | (alt ? KF_ALTDOWN_BIT : 0);
    if (!press || e->isAutoRepeat()) lp |= 0x40000000u;  // it was down before
    if (!press) lp |= 0x80000000u;                       // it goes up
    post(h, msg, vk, LPARAM(LONG(lp)));
}

// Sees every event first: keys for our windows become messages, input for a
// disabled one is dropped, focus changes are told, drags decided.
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
        bool key = t == QEvent::KeyPress || t == QEvent::KeyRelease;
        bool mouse = t == QEvent::MouseButtonPress || t == QEvent::MouseButtonRelease ||
                     t == QEvent::MouseButtonDblClick || t == QEvent::Wheel;
        if (!(key || mouse || t == QEvent::ShortcutOverride) || replaying) return false;
        HWND h = hwnd_of(o);
        if (!h) return false;
        if (input_blocked(h)) return true;
        // An open menu hands Left and Right to its bar, which moves to the
        // next menu: the menu loop has the keys, as the system's does.
        if (key && qobject_cast<QMenuBar*>(o)) return false;
        if (key) post_key(h, o, static_cast<QKeyEvent*>(e));
        return key;
    }
};

}  // namespace

void winl::install_input_filter() { qApp->installEventFilter(new InputFilter(qApp)); }

void winl::replay_key(Wnd* w, WPARAM wp, LPARAM lp)
{
    KeyRec* k = key_rec(lp);
    if (!w->frame || !k || k->vk != wp) return;
    k->event->setAccepted(true);  // as a new event starts
    ++replaying;
    QCoreApplication::sendEvent(k->target ? k->target.data() : w->frame.data(), k->event.get());
    --replaying;
}

Mods winl::key_mods(UINT msg, WPARAM wp, LPARAM lp)
{
    KeyRec* k = key_rec(lp);
    if (!k || (msg != WM_CHAR && msg != WM_SYSCHAR && k->vk != wp))
        return Mods{false, false, (lp & KF_ALTDOWN_BIT) != 0};
    Qt::KeyboardModifiers mods = k->event->modifiers();
    return Mods{bool(mods & Qt::ShiftModifier), bool(mods & Qt::ControlModifier),
                bool(mods & Qt::AltModifier)};
}

BOOL TranslateMessage(const MSG* m)
{
    bool down = m->message == WM_KEYDOWN || m->message == WM_SYSKEYDOWN;
    if (int c = down ? char_of(m) : 0) {
        // Read next, before any key message still waiting.
        post(m->hwnd, m->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR, WPARAM(c), m->lParam, true);
    }
    return down || m->message == WM_KEYUP || m->message == WM_SYSKEYUP;
}
