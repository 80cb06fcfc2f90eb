// Texts, and the keys: the toolkit's key events turned into key messages,
// the characters they produce, and their replay to the controls.
#include "win_internal.h"
#include "name_match.h"

#include <QApplication>
#include <QKeyEvent>

#include <algorithm>
#include <array>
#include <cstring>

namespace winl {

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

bool same_name(const char* a, const char* b) { return a && b && name_equal_any_case(a, b); }

int mnemonic_of(const std::string& text)
{
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&') continue;
        if (text[i + 1] == '&') {
            ++i;
            continue;
        }
        return fold(uint8_t(text[i + 1]));
    }
    return 0;
}

// ---------------------------------------------------------------------------
// Key messages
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
};

struct KeyState {
    // One slot per serial number (1 to 255), so a record stays until its
    // serial comes round again: 255 key events may wait in the queue.
    std::array<KeyRec, 255> keys;
    size_t next = 0;
    uint8_t serialNext = 1;
    int replaying = 0;
} ks;

uint8_t serial_of(LPARAM lp) { return uint8_t((DWORD(lp) >> 16) & 0xFF); }

KeyRec* key_rec(LPARAM lp, WORD vk)
{
    uint8_t serial = serial_of(lp);
    if (!serial) return nullptr;
    for (auto& k : ks.keys)
        if (k.serial == serial && k.vk == vk) return &k;
    return nullptr;
}

// Virtual-key code of a toolkit key; 0 for keys the programs do not name.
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
    case Qt::Key_Shift: return 0x10;
    case Qt::Key_Control: return 0x11;
    case Qt::Key_Alt: return 0x12;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return 0x20;
    case Qt::Key_PageUp: return 0x21;
    case Qt::Key_PageDown: return 0x22;
    case Qt::Key_End: return 0x23;
    case Qt::Key_Home: return 0x24;
    case Qt::Key_Left: return 0x25;
    case Qt::Key_Up: return 0x26;
    case Qt::Key_Right: return 0x27;
    case Qt::Key_Down: return 0x28;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    default: return 0;
    }
}

// The character a key message produces, 0 for none.
int char_of(const MSG* m)
{
    bool shift = false, ctrl = false, alt = false;
    key_mods(m->message, m->wParam, m->lParam, &shift, &ctrl, &alt);
    WORD vk = m->wParam;
    if (ctrl && !alt) return (vk >= 'A' && vk <= 'Z') ? vk - 'A' + 1 : 0;
    switch (vk) {  // the same on every keyboard, whatever text the toolkit gave
    case VK_BACK: return 0x08;
    case VK_TAB: return 0x09;
    case VK_RETURN: return 0x0D;
    case VK_ESCAPE: return 0x1B;
    default: break;
    }
    KeyRec* k = key_rec(m->lParam, vk);
    if (!k || k->text.isEmpty()) return 0;
    char16_t c = k->text.at(0).unicode();
    return (c >= 0x20 && c <= 0xFF && c != 0x7F) ? c : 0;
}

void post_key(HWND h, QObject* target, QKeyEvent* e)
{
    bool press = e->type() == QEvent::KeyPress;
    Qt::KeyboardModifiers mods = e->modifiers();
    bool alt = mods & Qt::AltModifier, ctrl = mods & Qt::ControlModifier;
    WORD vk = vk_of(e->key(), mods);
    bool sys = (alt && !ctrl) || vk == VK_F10;
    UINT msg = press ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);

    KeyRec& k = ks.keys[ks.next];
    ks.next = (ks.next + 1) % ks.keys.size();
    k.serial = ks.serialNext;
    ks.serialNext = uint8_t(ks.serialNext == 255 ? 1 : ks.serialNext + 1);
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

    DWORD lp = 1 | (DWORD(k.serial) << 16);
    if (alt) lp |= KF_ALTDOWN_BIT;
    if (!press)
        lp |= 0xC0000000u;  // previous state down, released
    else if (k.autorep)
        lp |= 0x40000000u;  // already down
    post(h, msg, vk, LPARAM(LONG(lp)));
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
        if (!is_input(t) || ks.replaying) return false;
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

}  // namespace

void install_input_filter() { qApp->installEventFilter(new InputFilter(qApp)); }

void replay_key(Wnd* w, WPARAM wp, LPARAM lp)
{
    KeyRec* k = key_rec(lp, wp);
    if (!w->frame || !k) return;
    QObject* to = k->target ? k->target.data() : w->frame.data();
    QKeyEvent e(k->type, k->key, k->mods, k->scan, k->nvk, k->nmods, k->text, k->autorep);
    ++ks.replaying;
    QCoreApplication::sendEvent(to, &e);
    --ks.replaying;
}

void key_mods(UINT msg, WPARAM wp, LPARAM lp, bool* shift, bool* ctrl, bool* alt)
{
    *shift = *ctrl = false;
    *alt = (lp & KF_ALTDOWN_BIT) != 0;
    KeyRec* k = nullptr;
    if (uint8_t serial = serial_of(lp))
        for (auto& r : ks.keys)
            if (r.serial == serial) k = &r;
    if (k && (msg == WM_CHAR || msg == WM_SYSCHAR || k->vk == wp)) {
        *shift = k->mods & Qt::ShiftModifier;
        *ctrl = k->mods & Qt::ControlModifier;
        *alt = k->mods & Qt::AltModifier;
    }
}

}  // namespace winl

BOOL TranslateMessage(const MSG* m)
{
    if (!m) return FALSE;
    switch (m->message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        if (int c = winl::char_of(m)) {
            // Read next, before any key message still waiting.
            winl::post(m->hwnd, m->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR, WPARAM(c),
                       m->lParam);
            winl::post_to_front();
        }
        return TRUE;
    case WM_KEYUP:
    case WM_SYSKEYUP: return TRUE;
    default: return FALSE;
    }
}
