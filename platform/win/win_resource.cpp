// Resources as data of the program: instances and their resource tables,
// menus, accelerator tables, icons and cursors.
#include "win_internal.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>

#include <map>

namespace winl {
namespace {

struct Menu {
    std::vector<MenuItem> items;
};

struct Icon {
    QIcon icon;
    QPixmap pixmap;
};

struct ResourceState {
    std::map<HINSTANCE, const RESOURCE_TABLE*> instances;
    std::map<const RESOURCE*, HRSRC> rsrc;  // found resources keep their handle
    std::map<const RESOURCE*, HACCEL> accelByRes;
    std::map<HACCEL, std::vector<ACCELENTRY>> accels;
    std::map<HMENU, Menu> menus;
    std::map<const void*, HICON> iconByKey;  // a resource, or a system icon's number
    std::map<HICON, Icon> icons;
    std::map<int, HCURSOR> cursorById;
    std::map<HCURSOR, Qt::CursorShape> cursors;
    HCURSOR current = 0;
    bool overrideSet = false;
} r;

bool same_id(LPCSTR a, LPCSTR b)
{
    if (IS_INTRESOURCE(a) || IS_INTRESOURCE(b)) return a == b;
    return same_name(a, b);
}

// Reads one level of menu data: items up to and including the one marked
// MF_END; a pop-up's items follow it. Never reads past n entries.
void parse_level(const MENUITEMDATA* d, size_t n, size_t& i, std::vector<MenuItem>& out, int depth)
{
    while (i < n) {
        const MENUITEMDATA& e = d[i++];
        MenuItem it;
        it.flags = WORD(e.fItemFlags & ~MF_END);
        it.id = e.wID;
        it.text = e.pszText ? e.pszText : "";
        if ((e.fItemFlags & MF_POPUP) && depth < 8) parse_level(d, n, i, it.sub, depth + 1);
        out.push_back(std::move(it));
        if (e.fItemFlags & MF_END) return;
    }
}

bool is_separator(const MenuItem& it) { return it.flags & MF_SEPARATOR; }

MenuItem* find_item(std::vector<MenuItem>& items, WORD id)
{
    for (auto& it : items) {
        if (it.flags & MF_POPUP) {
            if (MenuItem* s = find_item(it.sub, id)) return s;
        } else if (!is_separator(it) && it.id == id) {
            return &it;
        }
    }
    return nullptr;
}

void fill_menu(QMenu* m, std::vector<MenuItem>& items, HWND owner);

// One item of a menu bar or a pop-up: a pop-up holds its own items, a
// command posts WM_COMMAND with its id to the owner when chosen.
template <class Menu> void add_item(Menu* m, MenuItem& it, HWND owner)
{
    if (it.flags & MF_POPUP) {
        QMenu* sub = m->addMenu(qstr(it.text.c_str()));
        fill_menu(sub, it.sub, owner);
        it.action = sub->menuAction();
    } else {
        // The text after a TAB is shown at the right edge as the key hint.
        it.action = m->addAction(qstr(it.text.c_str()));
        WORD id = it.id;
        QObject::connect(it.action, &QAction::triggered, m,
                         [owner, id] { post(owner, WM_COMMAND, id, 0); });
    }
    it.action->setEnabled(!(it.flags & (MF_GRAYED | MF_DISABLED)));
}

void fill_menu(QMenu* m, std::vector<MenuItem>& items, HWND owner)
{
    for (auto& it : items) {
        if (is_separator(it))
            m->addSeparator();
        else
            add_item(m, it, owner);
    }
}

QImage icon_image(const ICONDATA& d)
{
    QImage img(32, 32, QImage::Format_ARGB32);
    DWORD pixels[32 * 32];
    WinIconPixels(&d, pixels);
    for (int y = 0; y < 32; ++y) memcpy(img.scanLine(y), pixels + y * 32, 32 * sizeof(DWORD));
    return img;
}

// The system's application icon: a small window with a caption.
QImage app_icon_image()
{
    QImage img(32, 32, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.fillRect(2, 4, 28, 24, Qt::white);
    p.fillRect(2, 4, 28, 6, QColor(0, 0, 128));
    p.setPen(Qt::black);
    p.drawRect(2, 4, 27, 23);
    return img;
}

HICON new_icon(const void* key, const QImage& img)
{
    HICON h = handle_new(Kind::Icon);
    if (!h) return 0;
    Icon ic;
    ic.pixmap = QPixmap::fromImage(img);
    ic.icon = QIcon(ic.pixmap);
    r.icons[h] = ic;
    r.iconByKey[key] = h;
    return h;
}

void apply_cursor(HCURSOR h)
{
    if (!have_app()) return;
    auto it = r.cursors.find(h);
    bool arrow = it != r.cursors.end() && it->second == Qt::ArrowCursor;
    if (arrow) {
        if (r.overrideSet) QGuiApplication::restoreOverrideCursor();
        r.overrideSet = false;
        return;
    }
    QCursor c(it == r.cursors.end() ? Qt::BlankCursor : it->second);
    if (r.overrideSet)
        QGuiApplication::changeOverrideCursor(c);
    else
        QGuiApplication::setOverrideCursor(c);
    r.overrideSet = true;
}

}  // namespace

HINSTANCE register_instance(const RESOURCE_TABLE* res)
{
    HINSTANCE h = handle_new(Kind::Instance);
    if (h) r.instances[h] = res;
    return h;
}

const RESOURCE* find_resource(HINSTANCE inst, LPCSTR name, LPCSTR type)
{
    auto it = r.instances.find(inst);
    if (!name || it == r.instances.end() || !it->second || !it->second->lpEntries) return nullptr;
    const RESOURCE_TABLE* t = it->second;
    for (int i = 0; i < t->cEntries; ++i) {
        const RESOURCE& e = t->lpEntries[i];
        if (e.lpName && e.lpType && same_id(e.lpType, type) && same_id(e.lpName, name)) return &e;
    }
    return nullptr;
}

HMENU load_menu(HINSTANCE inst, LPCSTR name)
{
    const RESOURCE* e = find_resource(inst, name, RT_MENU);
    if (!e || !e->lpData) return 0;
    Menu menu;
    size_t i = 0;
    parse_level(static_cast<const MENUITEMDATA*>(e->lpData), e->cbData / sizeof(MENUITEMDATA), i,
                menu.items, 0);
    HMENU h = handle_new(Kind::Menu);
    if (!h) return 0;
    r.menus[h] = std::move(menu);
    return h;
}

MenuItem* menu_item(HMENU h, WORD id)
{
    auto it = r.menus.find(h);
    return it == r.menus.end() ? nullptr : find_item(it->second.items, id);
}

QIcon icon_of(HICON h)
{
    auto it = r.icons.find(h);
    return it == r.icons.end() ? QIcon() : it->second.icon;
}

QPixmap icon_pixmap(HICON h)
{
    auto it = r.icons.find(h);
    return it == r.icons.end() ? QPixmap() : it->second.pixmap;
}

QMenuBar* menu_attach(HMENU h, QWidget* frame, HWND owner)
{
    auto it = r.menus.find(h);
    if (it == r.menus.end()) return nullptr;
    auto* bar = new QMenuBar(frame);
    bar->setNativeMenuBar(false);
    for (auto& top : it->second.items)
        if (!is_separator(top)) add_item(bar, top, owner);
    return bar;
}

void menu_destroy(HMENU h)
{
    if (r.menus.erase(h)) handle_free(h);
}

void resources_reset()
{
    for (auto& [h, m] : r.menus) handle_free(h);
    for (auto& [h, a] : r.accels) handle_free(h);
    for (auto& [h, i] : r.icons) handle_free(h);
    for (auto& [res, h] : r.rsrc) handle_free(h);
    for (auto& [h, t] : r.instances) handle_free(h);
    if (r.overrideSet && have_app()) QGuiApplication::restoreOverrideCursor();
    HCURSOR arrow = 0;
    for (auto& [id, c] : r.cursorById)
        if (id == 32512) arrow = c;
    auto cursors = r.cursors;
    auto cursorById = r.cursorById;
    r = ResourceState{};
    r.cursors = cursors;  // system cursors stay, like the system
    r.cursorById = cursorById;
    r.current = arrow;
}

}  // namespace winl

using namespace winl;

void WinIconPixels(const ICONDATA* d, DWORD out[32 * 32])
{
    static const DWORD palette[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                      0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                                      0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
    for (int p = 0; p < 32 * 32; ++p) {
        uint8_t b = d->abPixels[p / 2];
        int c = (p % 2) ? (b & 0x0F) : (b >> 4);
        bool clear = d->abMask[p / 8] & (0x80 >> (p % 8));
        out[p] = clear ? 0 : 0xFF000000u | palette[c];
    }
}

HRSRC FindResource(HINSTANCE inst, LPCSTR name, LPCSTR type)
{
    const RESOURCE* e = find_resource(inst, name, type);
    if (!e) return 0;
    auto it = r.rsrc.find(e);
    if (it != r.rsrc.end()) return it->second;
    HRSRC h = handle_new(Kind::Resource);
    if (!h) return 0;
    r.rsrc[e] = h;
    return h;
}

HACCEL LoadAccelerators(HINSTANCE inst, LPCSTR name)
{
    const RESOURCE* e = find_resource(inst, name, RT_ACCELERATOR);
    if (!e || !e->lpData) return 0;
    auto it = r.accelByRes.find(e);
    if (it != r.accelByRes.end()) return it->second;
    std::vector<ACCELENTRY> table;
    size_t n = e->cbData / sizeof(ACCELENTRY);
    const auto* d = static_cast<const ACCELENTRY*>(e->lpData);
    for (size_t i = 0; i < n; ++i) {
        table.push_back(d[i]);
        if (d[i].fFlags & ACCEL_LAST) break;
    }
    HACCEL h = handle_new(Kind::Accel);
    if (!h) return 0;
    r.accels[h] = std::move(table);
    r.accelByRes[e] = h;
    return h;
}

int TranslateAccelerator(HWND hWnd, HACCEL hAcc, LPMSG m)
{
    Wnd* w = wnd(hWnd);
    if (!m || !w) return 0;
    auto it = r.accels.find(hAcc);
    if (it == r.accels.end()) return 0;
    bool virt;
    switch (m->message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: virt = true; break;
    case WM_CHAR:
    case WM_SYSCHAR: virt = false; break;
    default: return 0;
    }
    bool shift, ctrl, alt;
    key_mods(m->message, m->wParam, m->lParam, &shift, &ctrl, &alt);
    if (!virt) alt = m->message == WM_SYSCHAR;
    for (const ACCELENTRY& e : it->second) {
        if (bool(e.fFlags & FVIRTKEY) != virt || e.wEvent != m->wParam) continue;
        if (alt != bool(e.fFlags & FALT)) continue;
        // A character already says whether Shift or Control made it.
        if (virt && (shift != bool(e.fFlags & FSHIFT) || ctrl != bool(e.fFlags & FCONTROL)))
            continue;
        MenuItem* item = menu_item(w->menu, e.wId);
        if (!(item && (item->flags & (MF_GRAYED | MF_DISABLED))))
            SendMessage(hWnd, WM_COMMAND, e.wId, MAKELONG(0, 1));
        return 1;
    }
    return 0;
}

HICON LoadIcon(HINSTANCE inst, LPCSTR name)
{
    if (!name) return 0;
    if (inst == 0) {
        if (!IS_INTRESOURCE(name)) return 0;
        int id = int(uintptr_t(name));
        const void* key = reinterpret_cast<const void*>(uintptr_t(id));
        auto it = r.iconByKey.find(key);
        if (it != r.iconByKey.end()) return it->second;
        if (!have_app() || id != 32512) return 0;
        return new_icon(key, app_icon_image());
    }
    const RESOURCE* e = find_resource(inst, name, RT_ICON);
    if (!e || !e->lpData || e->cbData < sizeof(ICONDATA)) return 0;
    auto it = r.iconByKey.find(e);
    if (it != r.iconByKey.end()) return it->second;
    return new_icon(e, icon_image(*static_cast<const ICONDATA*>(e->lpData)));
}

HCURSOR LoadCursor(HINSTANCE inst, LPCSTR name)
{
    if (inst != 0 || !IS_INTRESOURCE(name)) return 0;
    int id = int(uintptr_t(name));
    Qt::CursorShape shape;
    switch (id) {
    case 32512: shape = Qt::ArrowCursor; break;
    case 32514: shape = Qt::WaitCursor; break;
    default: return 0;
    }
    auto it = r.cursorById.find(id);
    if (it != r.cursorById.end()) return it->second;
    HCURSOR h = handle_new(Kind::Cursor);
    if (!h) return 0;
    r.cursorById[id] = h;
    r.cursors[h] = shape;
    return h;
}

HCURSOR SetCursor(HCURSOR h)
{
    if (!r.current) r.current = LoadCursor(0, IDC_ARROW);
    HCURSOR old = r.current;
    if (h && !r.cursors.count(h)) return old;  // not a cursor: nothing changes
    r.current = h;
    apply_cursor(h);
    return old;
}
