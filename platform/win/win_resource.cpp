// Resources as program data: instances, menus, accelerators, icons, cursors.
#include "resource_table.h"
#include "win_internal.h"

#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>

#include <map>

using namespace winl;

namespace {

// Turns a program's resource tables into handles backed by toolkit objects. An instance handle
// leads to its table, find_resource picks an entry, and the loaders build a menu bar, pixmap or
// accelerator lookup from its data, recorded in the shared state r. A menu is built anew for each
// window, while found resources, accelerators and icons are made once and handed out again. Chosen
// menu items and matching keys both end as WM_COMMAND to the window, the first posted, the second
// sent. resources_reset gives the handles back and empties r.
enum Made { FOUND, ACCEL, ICON };

struct ResourceState {
    std::map<HINSTANCE, const RESOURCE_TABLE*> instances;
    // What was found or loaded once (from a resource or a number) keeps its handle.
    std::map<std::pair<const void*, Made>, HANDLE> made;
    std::map<HACCEL, const RESOURCE*> accels;
    // The bar belongs to its window's frame and is deleted with it; the QPointer then reads null,
    // which menu_command checks.
    std::map<HMENU, QPointer<QMenuBar>> menus;
    std::map<HICON, QPixmap> icons;
    HCURSOR arrow = 0, wait = 0;
    HCURSOR current = 0;
    // True while one override cursor of ours is on the toolkit's stack; SetCursor never puts a
    // second one there.
    bool overrideSet = false;
} r;

// The key is an address, so one resource can have separate handles as FOUND and as ICON. A failed
// make (0) is not stored, and the next call tries again.
template <class F> HANDLE once(const void* key, Made kind, F make)
{
    auto it = r.made.find({key, kind});
    if (it != r.made.end()) return it->second;
    HANDLE h = make();
    if (h) r.made[{key, kind}] = h;
    return h;
}

// A level of the menu, for menu_walk: the bar, or a pop-up below it; a
// command's action holds its id. The toolkit shows the text after a TAB as
// the hint.
struct MenuLevel {
    QMenuBar* bar;  // the top level, or null
    QMenu* menu;    // a pop-up's level, or null
    HWND owner;

    bool enabled(const MENUITEMDATA& e) const
    {
        return !(e.fItemFlags & (MF_GRAYED | MF_DISABLED));
    }
    void separator()
    {
        if (menu) menu->addSeparator();  // none in the bar
    }
    MenuLevel popup(const MENUITEMDATA& e)
    {
        QMenu* sub = bar ? bar->addMenu(qstr(e.pszText)) : menu->addMenu(qstr(e.pszText));
        sub->menuAction()->setEnabled(enabled(e));
        // With bar null, everything below this level is added to the pop-up.
        return {nullptr, sub, owner};
    }
    void popup_done(const MENUITEMDATA&, MenuLevel&) {}
    void command(const MENUITEMDATA& e)
    {
        QWidget* m = bar ? static_cast<QWidget*>(bar) : menu;
        QAction* a = bar ? bar->addAction(qstr(e.pszText)) : menu->addAction(qstr(e.pszText));
        // menu_command finds the action by this id; pop-ups and separators get none.
        a->setData(e.wID);
        a->setEnabled(enabled(e));
        // Owner and id are captured by value because the level objects are gone by the time an
        // item is chosen. Posting leaves the command to the message loop instead of running it
        // inside the menu's own handling.
        QObject::connect(a, &QAction::triggered, m,
                         [owner = owner, id = e.wID] { post(owner, WM_COMMAND, id, 0); });
    }
};

HICON new_icon(const QImage& img)
{
    HICON h = handle_new();
    if (h) r.icons[h] = QPixmap::fromImage(img);
    return h;
}

}  // namespace

HINSTANCE winl::register_instance(const RESOURCE_TABLE* res)
{
    HINSTANCE h = handle_new();
    if (h) r.instances[h] = res;
    return h;
}

const RESOURCE* winl::find_resource(HINSTANCE inst, LPCSTR name, LPCSTR type)
{
    auto it = r.instances.find(inst);
    return it == r.instances.end() ? nullptr : resource_find(it->second, name, type);
}

void winl::attach_menu(Wnd* w, HINSTANCE inst, LPCSTR name)
{
    const RESOURCE* e = find_resource(inst, name, RT_MENU);
    // The handle comes first, so that a failure leaves no half-attached bar behind.
    HMENU h = e && e->lpData ? handle_new() : 0;
    if (!h) return;
    auto* bar = new QMenuBar(w->frame);
    bar->setNativeMenuBar(false);
    size_t i = 0;
    const auto* items = static_cast<const MENUITEMDATA*>(e->lpData);
    MenuLevel top{bar, nullptr, w->h};
    menu_walk(items, e->cbData / sizeof(MENUITEMDATA), i, top);
    r.menus[h] = bar;
    w->menu = h;
}

QAction* winl::menu_command(HMENU h, WORD id)
{
    auto it = r.menus.find(h);
    if (it == r.menus.end() || !it->second) return nullptr;
    // The search goes down into the pop-ups, and the first match wins. Without the isValid test, a
    // separator's empty data would read as 0 and match id 0.
    for (QAction* a : it->second->findChildren<QAction*>())
        if (a->data().isValid() && a->data().toUInt() == id) return a;
    return nullptr;
}

QPixmap winl::icon_pixmap(HICON h)
{
    auto it = r.icons.find(h);
    return it == r.icons.end() ? QPixmap() : it->second;
}

void winl::menu_destroy(HMENU h)
{
    if (r.menus.erase(h)) handle_free(h);
}

void winl::resources_reset()
{
    // Accelerator and icon handles are all held in made, so they are freed here once and not again
    // through r.accels and r.icons.
    for (auto& [key, h] : r.made) handle_free(h);
    for (auto& [h, m] : r.menus) handle_free(h);
    for (auto& [h, t] : r.instances) handle_free(h);
    for (HCURSOR h : {r.arrow, r.wait})
        if (h) handle_free(h);
    if (r.overrideSet && have_app()) QGuiApplication::restoreOverrideCursor();
    r = ResourceState{};
}

HRSRC FindResource(HINSTANCE inst, LPCSTR name, LPCSTR type)
{
    const RESOURCE* e = find_resource(inst, name, type);
    return e ? once(e, FOUND, [] { return handle_new(); }) : 0;
}

HACCEL LoadAccelerators(HINSTANCE inst, LPCSTR name)
{
    const RESOURCE* e = find_resource(inst, name, RT_ACCELERATOR);
    if (!e || !e->lpData) return 0;
    return once(e, ACCEL, [e] {
        HACCEL h = handle_new();
        if (h) r.accels[h] = e;
        return h;
    });
}

int TranslateAccelerator(HWND hWnd, HACCEL hAcc, MSG* m)
{
    Wnd* w = wnd(hWnd);
    auto it = r.accels.find(hAcc);
    if (!w || it == r.accels.end()) return 0;
    bool virt = m->message == WM_KEYDOWN || m->message == WM_SYSKEYDOWN;
    if (!virt && m->message != WM_CHAR && m->message != WM_SYSCHAR) return 0;
    Mods k = key_mods(m->message, m->wParam, m->lParam);
    // For characters, Alt is told by the kind of message alone.
    if (!virt) k.alt = m->message == WM_SYSCHAR;
    int held = (k.shift ? FSHIFT : 0) | (k.ctrl ? FCONTROL : 0) | (k.alt ? FALT : 0);
    int mask = virt ? FSHIFT | FCONTROL | FALT : FALT;  // a character says Shift and Control
    const auto* entries = static_cast<const ACCELENTRY*>(it->second->lpData);
    for (size_t i = 0; i < it->second->cbData / sizeof(ACCELENTRY); ++i) {
        const ACCELENTRY& e = entries[i];
        if (bool(e.fFlags & FVIRTKEY) == virt && e.wEvent == m->wParam &&
            (e.fFlags & mask) == (held & mask)) {
            QAction* item = menu_command(w->menu, e.wId);
            // A disabled menu item swallows its key: nothing is sent, yet 1 is returned. An id
            // with no menu item is sent regardless. The high word 1 in lParam tells an accelerator
            // from a menu choice, which posts 0.
            if (!item || item->isEnabled()) SendMessage(hWnd, WM_COMMAND, e.wId, MAKELONG(0, 1));
            return 1;
        }
        // Tested after the comparison, so the entry carrying the flag can still match.
        if (e.fFlags & ACCEL_LAST) break;
    }
    return 0;
}

HICON LoadIcon(HINSTANCE inst, LPCSTR name)
{
    if (!name) return 0;
    if (inst == 0) {
        if (name != IDI_APPLICATION) return 0;
        return once(name, ICON, []() -> HICON {
            // Pixmaps need the application object; the 0 is not remembered, so a later call can
            // succeed.
            if (!have_app()) return 0;
            // A small window with a caption.
            QImage img(32, 32, QImage::Format_ARGB32);
            img.fill(Qt::transparent);
            QPainter p(&img);
            p.fillRect(2, 4, 28, 24, Qt::white);
            p.fillRect(2, 4, 28, 6, QColor(0, 0, 128));
            p.setPen(Qt::black);
            // A one-pixel outline covers one pixel more than the size given: 27 by 23 from (2, 4)
            // reaches (29, 27), the last pixel of the 28 by 24 fill.
            p.drawRect(2, 4, 27, 23);
            return new_icon(img);
        });
    }
    const RESOURCE* e = find_resource(inst, name, RT_ICON);
    if (!e || !e->lpData || e->cbData < sizeof(ICONDATA)) return 0;
    return once(e, ICON, [e] {
        DWORD pixels[32 * 32];
        WinIconPixels(static_cast<const ICONDATA*>(e->lpData), pixels);
        // QImage only borrows the buffer it is given, and pixels is gone when the lambda returns;
        // copy() gives the image its own memory.
        return new_icon(
            QImage(reinterpret_cast<const uchar*>(pixels), 32, 32, QImage::Format_ARGB32).copy());
    });
}

HCURSOR LoadCursor(HINSTANCE inst, LPCSTR name)
{
    if (inst != 0 || (name != IDC_ARROW && name != IDC_WAIT)) return 0;
    HCURSOR& h = name == IDC_ARROW ? r.arrow : r.wait;
    if (!h) h = handle_new();
    return h;
}

HCURSOR SetCursor(HCURSOR h)
{
    if (!r.current) r.current = LoadCursor(0, IDC_ARROW);
    HCURSOR old = r.current;
    if (h && h != r.arrow && h != r.wait) return old;  // not a cursor: nothing changes
    r.current = h;
    if (!have_app()) return old;
    // A null h hides the pointer and must not pass for the arrow, even if r.arrow is still 0.
    bool arrow = h && h == r.arrow;
    QCursor shape(h ? Qt::WaitCursor : Qt::BlankCursor);
    // The arrow means no override at all. Going arrow, wait, null, arrow runs set, change,
    // restore; arrow after arrow touches nothing.
    if (arrow && r.overrideSet)
        QGuiApplication::restoreOverrideCursor();
    else if (!arrow && r.overrideSet)
        QGuiApplication::changeOverrideCursor(shape);
    else if (!arrow)
        QGuiApplication::setOverrideCursor(shape);
    r.overrideSet = !arrow;
    return old;
}
