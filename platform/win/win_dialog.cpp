// Modal dialogs from templates: dialog units, the nested loop, the dialog keys.
#include "win_internal.h"

#include <QApplication>
#include <QFontMetrics>

#include <algorithm>

using namespace winl;

namespace {

// The font that the cached units were measured with; a different application font makes base_units
// measure again.
QFont unitsFont;
QSize units;  // the base units of unitsFont

// The dialog's control that holds the focus (or holds the focused window).
int focus_index(Wnd* dlg)
{
    // Climbs from the focused window to the dialog's direct child that contains it. Focus on the
    // dialog itself, outside it or nowhere gives -1.
    Wnd* f = wnd(GetFocus());
    while (f && f->child && f->parent != dlg->h) f = wnd(f->parent);
    auto& kids = dlg->children;
    auto it = f ? std::find(kids.begin(), kids.end(), f->h) : kids.end();
    return it == kids.end() ? -1 : int(it - kids.begin());
}

bool tab_stop(Wnd* c) { return c && (c->style & WS_TABSTOP) && takes_focus(c); }

void focus_control(Wnd* c)
{
    SetFocus(c->h);
    // Moved by a key: the style then draws the focus on every control (the
    // toolkit clears the mark at a focus change of no key's).
    if (Wnd* now = wnd(c->h); now && now->frame) {
        now->frame->window()->setAttribute(Qt::WA_KeyboardFocusChange);
        now->frame->update();
    }
    // Selects the whole text: edit_proc cuts the end, 32767, down to the text's length.
    if (c->type == Type::Edit) SendMessage(c->h, EM_SETSEL, 0, MAKELONG(0, 32767));
}

void move_focus(Wnd* dlg, int dir)
{
    int n = int(dlg->children.size());
    int cur = focus_index(dlg);
    // With no control focused, start where the first step lands on an end of the list: forward (n
    // - 1 + 1) % n is 0, backward 0 - 1 wraps to n - 1.
    if (cur < 0) cur = dir > 0 ? n - 1 : 0;
    for (int step = 1; step <= n; ++step) {
        // The added n is needed because % keeps a negative sign: with n = 3, cur = 0, dir = -1 and
        // step 2, -2 % 3 is -2, which becomes 1. The last step returns to cur, so a lone tab stop
        // is focused again.
        Wnd* c = wnd(dlg->children[size_t(((cur + dir * step) % n + n) % n)]);
        if (tab_stop(c)) return focus_control(c);
    }
}

// Sent at once, where a mouse click on a button posts its WM_COMMAND. The dialog procedure gets
// the command even if no control has this id, as Escape may find; the handle part is then 0.
void press(Wnd* dlg, WORD id)
{
    HWND b = GetDlgItem(dlg->h, int(int16_t(id)));
    SendMessage(dlg->h, WM_COMMAND, id, MAKELONG(b, BN_CLICKED));
}

// A focused button wins over the one styled as default. With neither, nothing is sent, yet
// dialog_key still uses up the Enter.
void press_default(Wnd* dlg)
{
    Wnd* f = wnd(GetFocus());
    if (f && f->type == Type::Button && f->parent == dlg->h) return press(dlg, f->id);
    for (HWND c : dlg->children) {
        Wnd* b = wnd(c);
        if (b && b->type == Type::Button && (b->style & 0x0F) == BS_DEFPUSHBUTTON)
            return press(dlg, b->id);
    }
}

bool mnemonic(Wnd* dlg, int ch)
{
    int n = int(dlg->children.size());
    // The search begins after the focused control and wraps, so controls sharing a letter are
    // tried in turn: with five controls and focus on index 3 the order is 4, 0, 1, 2, 3. No focus
    // (-1) begins at 0.
    int start = focus_index(dlg) + 1;
    for (int i = 0; i < n; ++i) {
        int at = (start + i) % n;
        Wnd* c = wnd(dlg->children[size_t(at)]);
        if (!c || !c->frame || c->frame->isHidden()) continue;
        bool label = c->type == Type::Static && (c->style & 0x0F) != SS_ICON;
        if (!(label || c->type == Type::Button) || mnemonic_of(c->text) != ascii_lower(ch))
            continue;
        if (c->type == Type::Button) {
            press(dlg, c->id);
            return true;
        }
        // A label's mnemonic goes to the next control that can take the focus.
        for (int j = 1; j < n; ++j) {
            // Needs no WS_TABSTOP, unlike Tab: a label can lead to a control that Tab skips.
            Wnd* t = wnd(dlg->children[size_t((at + j) % n)]);
            if (takes_focus(t)) {
                focus_control(t);
                break;
            }
        }
        return true;
    }
    return false;
}

// The dialog keys for a message to the dialog or its controls; true: used up.
bool dialog_key(HWND hDlg, const MSG* m)
{
    Wnd* dlg = wnd(hDlg);
    // Messages for windows outside this dialog go on to normal dispatch.
    if (!dlg || top_of(wnd(m->hwnd)) != dlg) return false;
    if (m->message != WM_KEYDOWN && m->message != WM_SYSKEYDOWN) return false;
    Mods k = key_mods(m->message, m->wParam, m->lParam);
    switch (m->wParam) {
    case VK_TAB:
        if (k.ctrl || k.alt) return false;
        move_focus(dlg, k.shift ? -1 : 1);
        return true;
    case VK_RETURN:
        if (k.alt) return false;
        press_default(dlg);
        return true;
    case VK_ESCAPE:
        press(dlg, IDCANCEL);
        return true;
    default:
        break;
    }
    // Virtual key codes of letters and digits equal their ASCII capitals and digits, so vk can
    // serve as the character.
    int vk = m->wParam;
    bool letter = (vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9');
    if (!letter || k.ctrl) return false;
    // Without Alt only where typing means nothing else: on a push button.
    Wnd* f = wnd(GetFocus());
    if (!k.alt && !(f && f->type == Type::Button)) return false;
    return mnemonic(dlg, vk);
}

// Eighths of the font height, rounded to nearest: 14 units at height 13 give (182 + 4) / 8 = 23.
int du_y(int units) { return (units * base_units().height() + 4) / 8; }

}  // namespace

QSize winl::base_units()
{
    QFont f = have_app() ? QApplication::font() : QFont();
    if (units.isEmpty() || f != unitsFont) {
        // The average width over the letters: a proportional font's width.
        QFontMetrics fm(f);
        int w = fm.horizontalAdvance(
            QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
        // w covers 52 letters, so w / 26 is twice the average, and adding 1 before halving rounds
        // it: 338 gives 13, then 7. The minimum of 1 keeps the sizes from becoming zero.
        units = QSize(std::max(1, (w / 26 + 1) / 2), std::max(1, fm.height()));
        unitsFont = f;
    }
    return units;
}

// Quarters of the average width, rounded to nearest: 50 units at width 7 give (350 + 2) / 4 = 88.
int winl::du_x(int units) { return (units * base_units().width() + 2) / 4; }

FARPROC MakeProcInstance(FARPROC lpProc, HINSTANCE) { return lpProc; }
void FreeProcInstance(FARPROC) {}

// Returns -1 if the dialog can't be made, the EndDialog value when it ends normally, and 0 if it
// was destroyed or the program is quitting.
int DialogBox(HINSTANCE inst, LPCSTR name, HWND owner, FARPROC proc)
{
    ensure_init();
    const RESOURCE* res = find_resource(inst, name, RT_DIALOG);
    if (!have_app() || !res || !res->lpData || res->cbData < sizeof(DLGDATA)) return -1;
    if (owner && !IsWindow(owner)) return -1;
    const auto* t = static_cast<const DLGDATA*>(res->lpData);
    Wnd* ownerTop = top_of(wnd(owner));
    HWND top = ownerTop ? ownerTop->h : 0;
    HWND prevFocus = GetFocus();

    QPoint origin;
    if (ownerTop && ownerTop->client) origin = ownerTop->client->mapToGlobal(QPoint(0, 0));
    Wnd* w = new_wnd(Type::Dialog, top, t->style, inst, t->lpCaption);
    if (!w) return -1;
    // The handle outlives the pointer: the edition's code may destroy the window whenever it runs,
    // so w is looked up again from h after such calls.
    HWND h = w->h;
    w->dlgProc = reinterpret_cast<DLGPROC>(proc);
    w->frame = w->client = new_frame(h, top_widget(top), t->style, true);
    apply_text(w);
    w->frame->setFixedSize(du_x(t->cx), du_y(t->cy));
    w->frame->move(origin + QPoint(du_x(t->x), du_y(t->y)));
    for (int i = 0; t->lpItems && i < t->cItems; ++i) {
        const DLGITEMDATA& it = t->lpItems[i];
        if (!CreateWindow(it.lpClass, it.lpText, it.style | WS_CHILD, du_x(it.x), du_y(it.y),
                          du_x(it.cx), du_y(it.cy), h, HMENU(WORD(it.id)), inst, nullptr)) {
            DestroyWindow(h);
            return -1;
        }
    }
    // Needs all the items in place, since a label names a control that comes after it.
    label_controls(w);
    auto& kids = w->children;
    auto first = std::find_if(kids.begin(), kids.end(), [](HWND c) { return tab_stop(wnd(c)); });
    HWND firstTab = first == kids.end() ? 0 : *first;
    // A nonzero answer to WM_INITDIALOG asks for the focus on the first tab stop; zero leaves it
    // where the procedure put it. The handle is checked again because the procedure may have
    // destroyed that control.
    if (call_proc(w, WM_INITDIALOG, firstTab, 0) && wnd(firstTab)) focus_control(wnd(firstTab));

    bool quit = false;
    // If the procedure called EndDialog during WM_INITDIALOG, the dialog is never shown and the
    // loop is skipped, but its result still counts.
    if ((w = wnd(h)) && !w->dlgEnded) {
        if (Wnd* o = wnd(top)) o->disabled = true;
        QWidget* f = w->frame;
        f->setWindowModality(top ? Qt::WindowModal : Qt::ApplicationModal);
        f->show();
        raise_window(f);
        if (test_services && test_services->dialog_shown) test_services->dialog_shown(h, name);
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
    if (Wnd* o = wnd(top)) o->disabled = false;
    if (w) DestroyWindow(h);
    reactivate(top, prevFocus);
    return result;
}

// Only marks the dialog as ended. DialogBox destroys the window once its loop sees the mark, so
// the calling procedure can go on using the dialog and its controls until it returns.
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
    // Ids are compared as 16 bits, so -1 finds 0xFFFF. Of controls with the same id, the first in
    // template order is found.
    for (HWND c : dlg->children)
        if (Wnd* w = wnd(c); w && w->id == WORD(id)) return c;
    return 0;
}

int GetDlgItemText(HWND hDlg, int id, LPSTR s, int n)
{
    if (!s || n <= 0) return 0;
    s[0] = '\0';  // for no such control
    // The size is capped at what 16 bits hold: 70000 is passed as 65535.
    return int(
        SendMessage(GetDlgItem(hDlg, id), WM_GETTEXT, WPARAM(std::min(n, 0xFFFF)), LPARAM(s)));
}

void SetDlgItemText(HWND hDlg, int id, LPCSTR s) { SetWindowText(GetDlgItem(hDlg, id), s); }

LONG SendDlgItemMessage(HWND hDlg, int id, UINT msg, WPARAM wp, LPARAM lp)
{
    return SendMessage(GetDlgItem(hDlg, id), msg, wp, lp);
}
