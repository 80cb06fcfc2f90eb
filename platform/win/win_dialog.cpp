// Modal dialogs from templates: dialog units, the nested loop, the dialog
// keys (Tab, Enter, Esc, mnemonics) and the dialog item calls.
#include "win_internal.h"

#include <QApplication>
#include <QFontMetrics>

namespace winl {
namespace {

struct DialogState {
    QFont font;
    int cx = 0, cy = 0;  // base units of that font
} d;

bool inside(Wnd* x, Wnd* dlg)
{
    for (; x; x = x->child ? wnd(x->parent) : nullptr)
        if (x == dlg) return true;
    return false;
}

// The dialog's control that holds the focus (or holds the focused window).
int focus_index(Wnd* dlg)
{
    Wnd* f = wnd(GetFocus());
    while (f && f->child && f->parent != dlg->h) f = wnd(f->parent);
    if (!f) return -1;
    for (size_t i = 0; i < dlg->children.size(); ++i)
        if (dlg->children[i] == f->h) return int(i);
    return -1;
}

void focus_control(Wnd* c)
{
    SetFocus(c->h);
    if (c->type == Type::Edit) SendMessage(c->h, EM_SETSEL, 0, MAKELONG(0, 32767));
}

void move_focus(Wnd* dlg, int dir)
{
    int n = int(dlg->children.size());
    if (n == 0) return;
    int cur = focus_index(dlg);
    if (cur < 0) cur = dir > 0 ? n - 1 : 0;
    for (int step = 1; step <= n; ++step) {
        Wnd* c = wnd(dlg->children[size_t(((cur + dir * step) % n + n) % n)]);
        if (c && (c->style & WS_TABSTOP) && takes_focus(c)) {
            focus_control(c);
            return;
        }
    }
}

void press(Wnd* dlg, WORD id)
{
    HWND b = GetDlgItem(dlg->h, int(int16_t(id)));
    SendMessage(dlg->h, WM_COMMAND, id, MAKELONG(b, BN_CLICKED));
}

void press_default(Wnd* dlg)
{
    Wnd* f = wnd(GetFocus());
    if (f && f->type == Type::Button && f->parent == dlg->h) {
        press(dlg, f->id);
        return;
    }
    for (HWND c : dlg->children) {
        Wnd* b = wnd(c);
        if (b && b->type == Type::Button && (b->style & 0x0F) == BS_DEFPUSHBUTTON) {
            press(dlg, b->id);
            return;
        }
    }
    press(dlg, IDOK);
}

bool mnemonic(Wnd* dlg, int ch)
{
    int n = int(dlg->children.size());
    int start = focus_index(dlg) + 1;
    for (int i = 0; i < n; ++i) {
        int at = (start + i) % n;
        Wnd* c = wnd(dlg->children[size_t(at)]);
        if (!c || !c->frame || c->frame->isHidden()) continue;
        bool label = c->type == Type::Static && (c->style & 0x0F) != SS_ICON;
        if (!(label || c->type == Type::Button) || mnemonic_of(c->text) != fold(ch)) continue;
        if (c->type == Type::Button) {
            press(dlg, c->id);
            return true;
        }
        // A label's mnemonic goes to the next control that can take the focus.
        for (int j = 1; j < n; ++j) {
            Wnd* t = wnd(dlg->children[size_t((at + j) % n)]);
            if (takes_focus(t)) {
                focus_control(t);
                return true;
            }
        }
        return true;
    }
    return false;
}

// Handles the dialog keys for a message of the dialog or its controls;
// true when the message was used.
bool dialog_key(HWND hDlg, const MSG* m)
{
    Wnd* dlg = wnd(hDlg);
    if (!dlg || !m || !inside(wnd(m->hwnd), dlg)) return false;
    if (m->message != WM_KEYDOWN && m->message != WM_SYSKEYDOWN) return false;
    bool shift, ctrl, alt;
    key_mods(m->message, m->wParam, m->lParam, &shift, &ctrl, &alt);
    switch (m->wParam) {
    case VK_TAB:
        if (ctrl || alt) return false;
        move_focus(dlg, shift ? -1 : 1);
        return true;
    case VK_RETURN:
        if (alt) return false;
        press_default(dlg);
        return true;
    case VK_ESCAPE: press(dlg, IDCANCEL); return true;
    default: break;
    }
    int vk = m->wParam;
    bool letter = (vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9');
    if (!letter || ctrl) return false;
    // Without Alt only where typing means nothing else: on a push button.
    Wnd* f = wnd(GetFocus());
    if (!alt && !(f && f->type == Type::Button)) return false;
    return mnemonic(dlg, vk);
}

}  // namespace

void dialog_base_units(int* cx, int* cy)
{
    QFont f = have_app() ? QApplication::font() : QFont();
    if (d.cx == 0 || f != d.font) {
        // The average width over the letters, rounded: the usual measure of
        // a proportional font's character width.
        QFontMetrics fm(f);
        int w = fm.horizontalAdvance(
            QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
        d.cx = std::max(1, (w / 26 + 1) / 2);
        d.cy = std::max(1, fm.height());
        d.font = f;
    }
    *cx = d.cx;
    *cy = d.cy;
}

static int mul_div(int a, int b, int c)
{
    long long p = (long long)a * b;
    return int(p >= 0 ? (p + c / 2) / c : -((-p + c / 2) / c));
}

int du_x(int units)
{
    int cx, cy;
    dialog_base_units(&cx, &cy);
    return mul_div(units, cx, 4);
}

int du_y(int units)
{
    int cx, cy;
    dialog_base_units(&cx, &cy);
    return mul_div(units, cy, 8);
}

LONG dialog_default(Wnd* w, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_CLOSE:
        post(w->h, WM_COMMAND, IDCANCEL, MAKELONG(GetDlgItem(w->h, IDCANCEL), BN_CLICKED));
        return 0;
    case WM_INITDIALOG:
    case WM_COMMAND: return 0;
    default: return DefWindowProc(w->h, msg, wp, lp);
    }
}

}  // namespace winl

using namespace winl;

FARPROC MakeProcInstance(FARPROC lpProc, HINSTANCE) { return lpProc; }
void FreeProcInstance(FARPROC) {}

int DialogBox(HINSTANCE inst, LPCSTR name, HWND owner, FARPROC proc)
{
    ensure_init();
    if (!have_app()) return -1;
    const RESOURCE* res = find_resource(inst, name, RT_DIALOG);
    if (!res || !res->lpData || res->cbData < sizeof(DLGDATA)) return -1;
    const auto* t = static_cast<const DLGDATA*>(res->lpData);
    if (owner && !IsWindow(owner)) return -1;
    Wnd* ownerTop = top_of(wnd(owner));
    HWND top = ownerTop ? ownerTop->h : 0;
    HWND prevFocus = GetFocus();

    QPoint origin(0, 0);
    if (ownerTop && ownerTop->client) origin = ownerTop->client->mapToGlobal(QPoint(0, 0));
    QRect geom(origin + QPoint(du_x(t->x), du_y(t->y)), QSize(du_x(t->cx), du_y(t->cy)));
    HWND h =
        create_dialog(t->style, t->lpCaption, inst, top, reinterpret_cast<DLGPROC>(proc), geom);
    if (!h) return -1;
    for (int i = 0; t->lpItems && i < t->cItems; ++i) {
        const DLGITEMDATA& it = t->lpItems[i];
        HWND c = CreateWindow(it.lpClass, it.lpText, it.style | WS_CHILD, du_x(it.x), du_y(it.y),
                              du_x(it.cx), du_y(it.cy), h, HMENU(WORD(it.id)), inst, nullptr);
        if (!c) {
            DestroyWindow(h);
            return -1;
        }
    }
    Wnd* w = wnd(h);
    HWND first = 0;
    for (HWND c : w->children)
        if (Wnd* cw = wnd(c); cw && (cw->style & WS_TABSTOP) && takes_focus(cw)) {
            first = c;
            break;
        }
    if (call_proc(w, WM_INITDIALOG, first, 0) && first && IsWindow(first))
        if (Wnd* fw = wnd(first)) focus_control(fw);

    bool quit = false;
    if ((w = wnd(h)) && !w->dlgEnded) {
        if (ownerTop) ownerTop->disabled = true;
        QWidget* f = w->frame;
        f->setWindowModality(top ? Qt::WindowModal : Qt::ApplicationModal);
        f->show();
        raise_window(f);
        f->activateWindow();
        if (hooks.dialog) hooks.dialog(hooks.dialogCtx, h, name);
        MSG m;
        while ((w = wnd(h)) && !w->dlgEnded) {
            if (!GetMessage(&m, 0, 0, 0)) {
                PostQuitMessage(int(m.wParam));  // for the loop outside
                quit = true;
                break;
            }
            if (!dialog_key(h, &m)) {
                TranslateMessage(&m);
                DispatchMessage(&m);
            }
        }
    }
    w = wnd(h);
    int result = (w && w->dlgEnded && !quit) ? w->dlgResult : 0;
    if (Wnd* t = wnd(top)) t->disabled = false;
    if (w) DestroyWindow(h);
    reactivate(top, prevFocus);
    return result;
}

void EndDialog(HWND hDlg, int nResult)
{
    Wnd* w = wnd(hDlg);
    if (!w || w->type != Type::Dialog) return;
    w->dlgEnded = true;
    w->dlgResult = nResult;
    post(hDlg, WM_NULL, 0, 0);  // wakes the loop when called from outside it
}

HWND GetDlgItem(HWND hDlg, int id)
{
    Wnd* dlg = wnd(hDlg);
    if (!dlg) return 0;
    for (HWND c : dlg->children)
        if (Wnd* w = wnd(c); w && w->id == WORD(id)) return c;
    return 0;
}

int GetDlgItemText(HWND hDlg, int id, LPSTR s, int n)
{
    if (!s || n <= 0) return 0;
    HWND c = GetDlgItem(hDlg, id);
    if (!c) {
        s[0] = '\0';
        return 0;
    }
    return int(SendMessage(c, WM_GETTEXT, WPARAM(std::min(n, 0xFFFF)), LPARAM(s)));
}

void SetDlgItemText(HWND hDlg, int id, LPCSTR s)
{
    if (HWND c = GetDlgItem(hDlg, id)) SetWindowText(c, s);
}

LONG SendDlgItemMessage(HWND hDlg, int id, UINT msg, WPARAM wp, LPARAM lp)
{
    HWND c = GetDlgItem(hDlg, id);
    return c ? SendMessage(c, msg, wp, lp) : 0;
}
