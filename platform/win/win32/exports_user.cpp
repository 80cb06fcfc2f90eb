// The USER calls of winapi.h on Win32, under the names the edition calls:
// each passes its 16-bit handles and parameters to the system side; the
// resources (menus, accelerators, icons, dialog templates) are made here
// from the instance's tables.
#include <map>
#include <vector>

#include "resource_table.h"
#include "w32.h"
#include "winhost.h"

using w32::Kind;

namespace {

// A handle that is 0 or of another kind becomes a null table, which resource_find answers with
// null, so callers need only one test.
const RESOURCE* find_resource(HINSTANCE inst, LPCSTR name, LPCSTR type)
{
    return resource_find(static_cast<const RESOURCE_TABLE*>(w32::native_of(inst, Kind::Instance)),
                         name, type);
}

// What was made once from a resource keeps its handle.
std::map<const RESOURCE*, HANDLE> made;

// A level of the system's menu, for menu_walk: a pop-up is appended once
// its items are in it.
struct MenuLevel {
    void* menu;

    // MF_END only tells menu_walk where a level stops, so it is taken out before the flags reach
    // the system.
    static unsigned flags(const MENUITEMDATA& e) { return e.fItemFlags & ~unsigned(MF_END); }
    void separator() { w32::menu_append(menu, MF_SEPARATOR, 0, nullptr); }
    MenuLevel popup(const MENUITEMDATA&) { return {w32::menu_new(1)}; }
    void popup_done(const MENUITEMDATA& e, MenuLevel& sub)
    {
        // For a pop-up the system takes the submenu itself where a command has its id.
        w32::menu_append(menu, flags(e), reinterpret_cast<uintptr_t>(sub.menu), e.pszText);
    }
    void command(const MENUITEMDATA& e) { w32::menu_append(menu, flags(e), e.wID, e.pszText); }
};

// Null when the instance has no such menu. The division drops an incomplete last record, so the
// walk stays inside the data.
void* menu_from(HINSTANCE inst, LPCSTR name)
{
    const RESOURCE* e = name ? find_resource(inst, name, RT_MENU) : nullptr;
    if (!e) return nullptr;
    MenuLevel bar{w32::menu_new(0)};
    size_t i = 0;
    menu_walk(static_cast<const MENUITEMDATA*>(e->lpData), e->cbData / sizeof(MENUITEMDATA), i,
              bar);
    return bar.menu;
}

}  // namespace

BOOL RegisterClass(const WNDCLASS* wc)
{
    // The system side has no parameter for extra bytes, so a class that asks for them is refused
    // rather than registered without them.
    if (!wc || !wc->lpfnWndProc || !wc->lpszClassName || wc->cbClsExtra || wc->cbWndExtra)
        return FALSE;
    return w32::register_class(
        wc->lpszClassName, wc->style, wc->lpfnWndProc, w32::native_of(wc->hIcon, Kind::Icon),
        w32::native_of(wc->hCursor, Kind::Cursor), wc->hbrBackground, wc->lpszMenuName);
}

HWND CreateWindow(LPCSTR cls, LPCSTR text, DWORD style, int x, int y, int cx, int cy, HWND parent,
                  HMENU menu, HINSTANCE inst, LPVOID)
{
    if (!cls) return 0;
    void* bar = nullptr;
    // The menu argument has two meanings: for a child it is the control's id, passed on as it
    // stands, and for other windows a menu handle. Only a 0 there falls back to the menu named by
    // the class.
    if (!(style & WS_CHILD))
        bar = menu ? w32::native_of(menu, Kind::Menu) : menu_from(inst, w32::class_menu(cls));
    return w32::create_window(cls, text, style, x, y, cx, cy, parent, menu, bar);
}

BOOL DestroyWindow(HWND h) { return w32::destroy_window(h); }
BOOL IsWindow(HWND h) { return w32::is_window(h); }
BOOL ShowWindow(HWND h, int cmd) { return w32::show_window(h, cmd); }
void UpdateWindow(HWND h) { w32::update_window(h); }
void InvalidateRect(HWND h, const RECT*, BOOL erase) { w32::invalidate(h, erase); }
void MoveWindow(HWND h, int x, int y, int cx, int cy, BOOL repaint)
{
    w32::move_window(h, x, y, cx, cy, repaint);
}

void GetClientRect(HWND h, RECT* rc)
{
    // The RECT here is not the system's type, so four plain ints cross over, in the order of
    // RECT's fields.
    int r[4];
    w32::client_rect(h, r);
    *rc = RECT{r[0], r[1], r[2], r[3]};
}

void SetWindowText(HWND h, LPCSTR text) { w32::set_text(h, text); }
int GetWindowTextLength(HWND h) { return w32::text_length(h); }
HWND SetFocus(HWND h) { return w32::set_focus(h); }
HWND GetFocus(void) { return w32::get_focus(); }

// Only the class icon can be changed; with any other index nothing happens and the result is 0.
WORD SetClassWord(HWND h, int index, WORD value)
{
    return index == GCW_HICON ? w32::set_class_icon(h, value) : 0;
}

// Messages are copied field by field in both directions, so equal widths keep handles and
// parameters whole.
static_assert(sizeof(MSG::hwnd) == sizeof(w32::Msg16::hwnd) &&
              sizeof(MSG::message) == sizeof(w32::Msg16::message) &&
              sizeof(MSG::wParam) == sizeof(w32::Msg16::wParam));

static w32::Msg16 msg16(const MSG* m)
{
    return {m->hwnd, m->message, m->wParam, m->lParam, m->time, m->pt.x, m->pt.y};
}

// The window and message range are not used as a filter: whatever message comes next is returned.
BOOL GetMessage(MSG* m, HWND, UINT, UINT)
{
    // Zeroed first, because it is copied to the caller whatever the result is.
    w32::Msg16 n{};
    BOOL r = w32::get_message(&n);
    *m = MSG{n.hwnd, n.message, n.wParam, n.lParam, n.time, {n.x, n.y}};
    return r;
}

BOOL TranslateMessage(const MSG* m)
{
    w32::Msg16 n = msg16(m);
    return w32::translate_message(&n);
}

LONG DispatchMessage(const MSG* m)
{
    w32::Msg16 n = msg16(m);
    return w32::dispatch_message(&n);
}

LONG SendMessage(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    return w32::send_message(h, msg, wp, lp);
}
void PostQuitMessage(int code) { w32::post_quit(code); }
LONG DefWindowProc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    return w32::def_window_proc(h, msg, wp, lp);
}

// The handle stands for the table entry itself, so finding the same resource again gives the same
// handle; one not found gives 0.
HRSRC FindResource(HINSTANCE inst, LPCSTR name, LPCSTR type)
{
    return w32::handle_of(Kind::Resource, find_resource(inst, name, type));
}

HACCEL LoadAccelerators(HINSTANCE inst, LPCSTR name)
{
    const RESOURCE* e = find_resource(inst, name, RT_ACCELERATOR);
    if (!e) return 0;
    // This puts in a 0 on first use, and the reference fills it below. If the table cannot be made
    // the 0 stays, and the next call tries again.
    HANDLE& h = made[e];
    if (h) return h;
    std::vector<w32::Accel> table;
    const auto* d = static_cast<const ACCELENTRY*>(e->lpData);
    // Stops at the entry marked ACCEL_LAST or at the end of the data, whichever is first: with
    // three entries and the mark on the second, two are taken. The mark is the table's own and is
    // removed from the flags.
    for (size_t i = 0; i < e->cbData / sizeof(ACCELENTRY); ++i) {
        table.push_back({BYTE(d[i].fFlags & ~ACCEL_LAST), d[i].wEvent, d[i].wId});
        if (d[i].fFlags & ACCEL_LAST) break;
    }
    h = w32::handle_of(Kind::Accel, w32::accel_new(table.data(), int(table.size())));
    return h;
}

int TranslateAccelerator(HWND h, HACCEL accel, MSG* m)
{
    w32::Msg16 n = msg16(m);
    return w32::translate_accelerator(h, accel, &n);
}

HICON LoadIcon(HINSTANCE inst, LPCSTR name)
{
    if (!name) return 0;
    // No instance means the system's own icons, of which only the application icon is offered.
    if (inst == 0)
        return name == IDI_APPLICATION ? w32::handle_of(Kind::Icon, w32::system_icon(32512)) : 0;
    const RESOURCE* e = find_resource(inst, name, RT_ICON);
    // The data is read as one whole ICONDATA, so a shorter entry counts as no icon.
    if (!e || e->cbData < sizeof(ICONDATA)) return 0;
    HANDLE& h = made[e];
    if (h) return h;
    DWORD pixels[32 * 32];
    WinIconPixels(static_cast<const ICONDATA*>(e->lpData), pixels);
    h = w32::handle_of(Kind::Icon, w32::icon_new(pixels));
    return h;
}

HCURSOR LoadCursor(HINSTANCE inst, LPCSTR name)
{
    // Only these two system cursors exist here; their names are numbers held in a pointer, which
    // the cast below turns back into the id.
    if (inst != 0 || (name != IDC_ARROW && name != IDC_WAIT)) return 0;
    return w32::handle_of(Kind::Cursor, w32::system_cursor(int(uintptr_t(name))));
}

HCURSOR SetCursor(HCURSOR h) { return w32::set_cursor(h); }

// A procedure needs no thunk of its own here: data is reached directly.
FARPROC MakeProcInstance(FARPROC proc, HINSTANCE) { return proc; }
// Nothing to release, since MakeProcInstance returned the procedure itself.
void FreeProcInstance(FARPROC) {}

// Runs the dialog and returns its result, or -1 when the template is absent or too short or there
// is no procedure.
int DialogBox(HINSTANCE inst, LPCSTR name, HWND owner, FARPROC proc)
{
    const RESOURCE* e = find_resource(inst, name, RT_DIALOG);
    if (!e || !proc || e->cbData < sizeof(DLGDATA)) return -1;
    const auto* d = static_cast<const DLGDATA*>(e->lpData);
    std::vector<w32::DlgItem> items;
    for (int i = 0; i < d->cItems; ++i) {
        const DLGITEMDATA& it = d->lpItems[i];
        // The low four bits of a static's style give its type, 3 being an icon: 0x50000003 & 0x0F
        // is 3. An item without a class becomes a static below but is not treated as an icon.
        bool icon = (it.style & 0x0F) == 3 && it.lpClass && resource_id_equal(it.lpClass, "static");
        // For an icon the item's text names the icon resource. The handle travels beside the text
        // and is set once the control exists.
        void* native = icon ? w32::native_of(LoadIcon(inst, it.lpText), Kind::Icon) : nullptr;
        items.push_back({it.id, it.lpClass ? it.lpClass : "static", it.style, it.x, it.y, it.cx,
                         it.cy, it.lpText, native});
    }
    // Taken only after the last push_back, which could have moved the items. The items and this
    // record must live until dialog_box returns, as they are read again while the dialog starts.
    w32::Dlg dlg{d->style, d->x, d->y, d->cx, d->cy, d->lpCaption, items.data(), int(items.size())};
    // FARPROC says nothing of the parameters, so the caller must pass a procedure of exactly this
    // form.
    auto dlgproc = reinterpret_cast<BOOL (*)(HWND, UINT, WPARAM, LPARAM)>(proc);
    return w32::dialog_box(&dlg, owner, dlgproc);
}

void EndDialog(HWND h, int result) { w32::end_dialog(h, result); }
HWND GetDlgItem(HWND h, int id) { return w32::dlg_item(h, id); }
// With a usable buffer, the text is emptied first, so it is a valid string even when the dialog no
// longer exists.
int GetDlgItemText(HWND h, int id, LPSTR out, int cb) { return w32::dlg_item_text(h, id, out, cb); }
void SetDlgItemText(HWND h, int id, LPCSTR text) { w32::set_dlg_item_text(h, id, text); }
LONG SendDlgItemMessage(HWND h, int id, UINT msg, WPARAM wp, LPARAM lp)
{
    return SendMessage(GetDlgItem(h, id), msg, wp, lp);
}

int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    return w32::message_box(owner, text, caption, type);
}

int DlgDirList(HWND h, LPCSTR spec, int idList, int idPath, UINT type)
{
    // The system side works on its own copy of spec, with '/' turned into '\', so the caller's
    // text stays unchanged.
    return w32::dir_list(h, spec, idList, idPath, type);
}

BOOL DlgDirSelectEx(HWND h, LPSTR out, int cb, int idList)
{
    // True means a directory or drive was selected, false a file or a failure. A directory comes
    // back as "SUB/", so a pattern can be added directly.
    return w32::dir_select(h, out, cb, idList);
}
