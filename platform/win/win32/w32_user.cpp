// USER on Win32: classes and windows of the edition behind one window
// procedure of ours, messages between the 16-bit form and the system's,
// the queue, accelerators, focus, cursors and message boxes.

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "name_match.h"
#include "list_order.h"
#include "w32.h"
#include "w32_system.h"

namespace w32 {

namespace {

// The first of the 16-bit system's control messages.
constexpr UINT USER16 = 0x0400;
// create_window tests for this value with both signs, because 0x8000 held in a signed 16-bit
// number reads as -32768 once widened to int.
constexpr int CW_USEDEFAULT16 = 0x8000;

struct ClassInfo {
    EditionProc proc;
    std::string menu;
};
std::map<ATOM, ClassInfo> classes;
std::set<HWND> sorted_lists;  // LBS_SORT, kept by us in the one order
// LBS_USETABSTOPS: the widest text before each TAB of any line, so that a
// column starts at the same stop in every line (the default stops leave a
// short name's or value's next column a stop early).
std::map<HWND, std::vector<int>> tab_lists;

// A message of the system as the edition's procedure got it, so that the
// edition's DefWindowProc passes the system's own parameters on.
struct Flight {
    // The first four fields are what the edition saw and are compared in def_window_proc; the last
    // four are what the system sent and are passed on.
    uint16_t h, msg, wp;
    intptr_t lp;
    HWND hwnd;
    UINT nmsg;
    WPARAM nwp;
    LPARAM nlp;
};
// A stack, because a procedure can send messages that enter call_edition again. The last entry
// belongs to the innermost call still running.
std::vector<Flight> flights;

MSG current{};  // the last message GetMessage took, and its 16-bit form
Msg16 current16{};
HHOOK cbt_hook = nullptr;

bool class_is(HWND hwnd, const char* name)
{
    char cls[32];
    return GetClassNameA(hwnd, cls, sizeof cls) && lstrcmpiA(cls, name) == 0;
}

// Time and position are left out, so a copy of the message with other values there still counts as
// the one GetMessage took.
bool same(const Msg16& a, const Msg16& b)
{
    return a.hwnd == b.hwnd && a.message == b.message && a.wParam == b.wParam &&
           a.lParam == b.lParam;
}

LRESULT CALLBACK cbt_proc(int code, WPARAM wp, LPARAM lp)
{
    if (code == HCBT_DESTROYWND) window_gone(reinterpret_cast<HWND>(wp));
    return CallNextHookEx(cbt_hook, code, wp, lp);
}

// A sorted add: after every line not greater in the one order.
LRESULT sorted_add(HWND list, const char* text)
{
    // A binary search for the first line greater than the text. Adding "b" to a, b, b, c: mid 2 is
    // "b", so lo becomes 3; mid 3 is "c", so hi becomes 3, and the line goes in at 3, after its
    // equals.
    size_t n = text ? strlen(text) : 0;
    LRESULT lo = 0, hi = SendMessageA(list, LB_GETCOUNT, 0, 0);
    if (hi < 0) return LB_ERR;
    std::vector<char> line;
    while (lo < hi) {
        LRESULT mid = lo + (hi - lo) / 2;
        LRESULT len = SendMessageA(list, LB_GETTEXTLEN, WPARAM(mid), 0);
        if (len < 0) return LB_ERR;
        // One byte more for the terminator LB_GETTEXT writes. The comparison then measures the
        // line with strlen, since LB_GETTEXTLEN may report more than the text really has.
        line.assign(size_t(len) + 1, '\0');
        SendMessageA(list, LB_GETTEXT, WPARAM(mid), reinterpret_cast<LPARAM>(line.data()));
        if (list_order_less(text ? text : "", n, line.data(), strlen(line.data())))
            hi = mid;
        else
            lo = mid + 1;
    }
    return SendMessageA(list, LB_INSERTSTRING, WPARAM(lo), reinterpret_cast<LPARAM>(text));
}

// The list's tab stops after a line is added: each column at the first
// multiple of the default stop (32 dialog units) past the widest text of the
// column before it. The list converts dialog units with the average width of
// its font's letters, as measured here.
void tab_columns_add(HWND list, const char* text)
{
    auto it = tab_lists.find(list);
    if (it == tab_lists.end() || !text || !strchr(text, '\t')) return;
    std::vector<int>& widest = it->second;
    HDC dc = GetDC(list);
    if (!dc) return;
    HFONT font = reinterpret_cast<HFONT>(SendMessageA(list, WM_GETFONT, 0, 0));
    HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    SIZE size{};
    GetTextExtentPoint32A(dc, letters, 52, &size);
    int tab = std::max(1, (int(size.cx) / 26 + 1) / 2) * 8;  // 32 dialog units
    bool grew = false;
    size_t column = 0;
    for (const char* p = text; const char* end = strchr(p, '\t'); p = end + 1, ++column) {
        SIZE part{};
        GetTextExtentPoint32A(dc, p, int(end - p), &part);
        if (widest.size() <= column) widest.resize(column + 1);
        if (part.cx > widest[column]) {
            widest[column] = int(part.cx);
            grew = true;
        }
    }
    if (old) SelectObject(dc, old);
    ReleaseDC(list, dc);
    if (!grew) return;
    std::vector<INT> stops;
    int at = 0;
    for (int w : widest) {
        int k = (at + w) / tab + 1;
        at = k * tab;
        stops.push_back(k * 32);
    }
    SendMessageA(list, LB_SETTABSTOPS, WPARAM(stops.size()),
                 reinterpret_cast<LPARAM>(stops.data()));
    InvalidateRect(list, nullptr, TRUE);
}

}  // namespace

void window_gone(HWND hwnd)
{
    sorted_lists.erase(hwnd);
    tab_lists.erase(hwnd);
    dialog_gone(hwnd);
    handle_forget(Kind::Window, hwnd);
}

HWND hwnd_of(uint16_t h)
{
    // The IsWindow test catches a handle whose table entry outlived its window, so callers need to
    // test for null alone.
    HWND w = static_cast<HWND>(native_of(h, Kind::Window));
    return w && IsWindow(w) ? w : nullptr;
}

uint16_t handle_of(HWND hwnd) { return handle_of(Kind::Window, hwnd); }

// The message and wParam are cut to 16 bits, while lParam stays at full width so that pointers in
// it survive. Where wParam carries a system handle, cutting it would make it useless, so those
// cases replace it with a handle from our table.
void to16(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, Msg16* m)
{
    m->hwnd = handle_of(hwnd);
    m->message = uint16_t(msg);
    m->wParam = uint16_t(wp);
    m->lParam = lp;
    switch (msg) {
    // The id is already in wParam, from the low word. With id 5, code 2 and control handle 0x0012,
    // the edition gets wParam 5 and lParam 0x00020012.
    case WM_COMMAND:
        // The control's handle and the notification share lParam.
        m->lParam = MAKELONG(handle_of(reinterpret_cast<HWND>(lp)), HIWORD(wp));
        break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_INITDIALOG:
        m->wParam = handle_of(reinterpret_cast<HWND>(wp));
        break;
    case WM_DROPFILES:
        m->wParam = handle_of(Kind::Drop, reinterpret_cast<void*>(wp));
        break;
    default:
        break;
    }
}

bool to_native(uint16_t h, uint16_t msg, uint16_t wp, intptr_t lp, MSG* out)
{
    HWND hwnd = hwnd_of(h);
    if (!hwnd) return false;
    *out = MSG{hwnd, msg, wp, lp, 0, {}};
    if (msg == WM_COMMAND) {
        // The reverse of to16: wParam 5 with lParam 0x00020012 becomes wParam 0x00020005, and
        // lParam the HWND behind 0x0012.
        out->wParam = MAKEWPARAM(wp, HIWORD(lp));
        out->lParam = reinterpret_cast<LPARAM>(hwnd_of(LOWORD(lp)));
    } else if (msg >= USER16 && msg < USER16 + 0x40) {
        // The controls' messages were numbered from WM_USER in each class.
        UINT n = msg - USER16;
        // The class must be known first, as the same number means different things to different
        // controls. Number 0x0401 gives n = 1 and LB_ADDSTRING; 0x040C gives n = 12 and
        // LB_GETCOUNT.
        if (class_is(hwnd, "ListBox") && n >= 1 && n <= 12) {
            out->message = LB_ADDSTRING - 1 + n;
        } else if (class_is(hwnd, "Edit") && n <= 1) {
            // The 16-bit EM_SETSEL packs both ends into lParam, the system's takes them apart:
            // 0x7FFF0000 becomes start 0 and end 32767.
            out->message = EM_GETSEL + n;
            if (out->message == EM_SETSEL) {
                out->wParam = LOWORD(lp);
                out->lParam = HIWORD(lp);
            }
        }
    }
    return true;
}

LRESULT call_edition(EditionProc proc, HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    Msg16 m;
    to16(hwnd, msg, wp, lp, &m);
    // Pushed before the call and popped after it, so def_window_proc finds this message on top for
    // as long as the procedure handles it, once any nested calls have returned.
    flights.push_back({m.hwnd, m.message, m.wParam, m.lParam, hwnd, msg, wp, lp});
    LRESULT r = proc(m.hwnd, m.message, m.wParam, m.lParam);
    flights.pop_back();
    return r;
}

namespace {

LRESULT CALLBACK edition_wndproc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    // All classes of the edition share this procedure, and the atom tells which one is meant.
    // Messages above 0xFFFF have no 16-bit number and go straight to the system.
    auto it = classes.find(ATOM(GetClassWord(hwnd, GCW_ATOM)));
    if (it == classes.end() || msg > 0xFFFF) return DefWindowProcA(hwnd, msg, wp, lp);
    // A drop while the window takes no input (a box or dialog it owns runs)
    // is refused.
    if (msg == WM_DROPFILES && !IsWindowEnabled(hwnd)) {
        // The edition never sees this drop, so its memory has to be released here.
        DragFinish(reinterpret_cast<HDROP>(wp));
        return 0;
    }
    return call_edition(it->second.proc, hwnd, msg, wp, lp);
}

}  // namespace

int register_class(const char* name, uint16_t style, EditionProc proc, void* icon, void* cursor,
                   int brush, const char* menuName)
{
    WNDCLASSA wc{};
    wc.style = style;
    wc.lpfnWndProc = edition_wndproc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hIcon = static_cast<HICON>(icon);
    wc.hCursor = static_cast<HCURSOR>(cursor);
    // The number goes in the place of a brush handle; the system reads a small value there as a
    // system colour plus one, 6 for COLOR_WINDOW.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(intptr_t(brush));
    wc.lpszClassName = name;
    ATOM a = RegisterClassA(&wc);
    // A name registered twice fails here, and the first registration keeps its procedure and menu.
    if (!a) return 0;
    classes[a] = {proc, menuName ? menuName : ""};
    return 1;
}

const char* class_menu(const char* name)
{
    WNDCLASSA wc;
    // The return value is used as the atom under which register_class stored the class. For an
    // unknown name it is 0, which is never a key, so the answer is null.
    ATOM a = ATOM(GetClassInfoA(GetModuleHandleA(nullptr), name, &wc));
    auto it = classes.find(a);
    return it == classes.end() || it->second.menu.empty() ? nullptr : it->second.menu.c_str();
}

uint16_t create_window(const char* cls, const char* text, uint32_t style, int x, int y, int cx,
                       int cy, uint16_t parent, uint16_t id, void* menu)
{
    auto use_default = [](int v) { return v == CW_USEDEFAULT16 || v == -CW_USEDEFAULT16; };
    if (use_default(x)) x = CW_USEDEFAULT;
    if (use_default(y)) y = CW_USEDEFAULT;
    if (use_default(cx)) cx = CW_USEDEFAULT;
    if (use_default(cy)) cy = CW_USEDEFAULT;
    bool list = lstrcmpiA(cls, "Listbox") == 0;
    bool sorted = list && (style & LBS_SORT);
    if (sorted) style &= ~DWORD(LBS_SORT);  // we keep the order ourselves
    // No horizontal extent is ever set, so there is nothing to scroll
    // sideways: the bar would only leave a strip. A list that fills its
    // window fills it whole, not to a whole number of lines with a band of
    // the background under it.
    if (list && (style & WS_HSCROLL)) style = (style & ~DWORD(WS_HSCROLL)) | LBS_NOINTEGRALHEIGHT;
    HMENU m =
        (style & WS_CHILD) ? reinterpret_cast<HMENU>(uintptr_t(id)) : static_cast<HMENU>(menu);
    HWND hwnd = CreateWindowA(cls, text, style, x, y, cx, cy, hwnd_of(parent), m,
                              GetModuleHandleA(nullptr), nullptr);
    if (!hwnd) return 0;
    if (sorted) sorted_lists.insert(hwnd);
    if (list && (style & LBS_USETABSTOPS)) tab_lists[hwnd];
    return handle_of(hwnd);
}

int destroy_window(uint16_t h)
{
    HWND hwnd = hwnd_of(h);
    return hwnd && DestroyWindow(hwnd);
}

int is_window(uint16_t h) { return hwnd_of(h) != nullptr; }

int show_window(uint16_t h, int cmd)
{
    HWND hwnd = hwnd_of(h);
    return hwnd && ShowWindow(hwnd, cmd);
}

void update_window(uint16_t h)
{
    if (HWND hwnd = hwnd_of(h)) UpdateWindow(hwnd);
}

void invalidate(uint16_t h, int erase)
{
    if (HWND hwnd = hwnd_of(h)) InvalidateRect(hwnd, nullptr, erase);
}

void move_window(uint16_t h, int x, int y, int cx, int cy, int repaint)
{
    if (HWND hwnd = hwnd_of(h)) MoveWindow(hwnd, x, y, cx, cy, repaint);
}

void client_rect(uint16_t h, int rect[4])
{
    // Zeroed first, so a dead handle yields an empty rectangle.
    RECT rc{};
    if (HWND hwnd = hwnd_of(h)) GetClientRect(hwnd, &rc);
    rect[0] = rc.left;
    rect[1] = rc.top;
    rect[2] = rc.right;
    rect[3] = rc.bottom;
}

void set_text(uint16_t h, const char* text)
{
    if (HWND hwnd = hwnd_of(h)) SetWindowTextA(hwnd, text);
}

int text_length(uint16_t h)
{
    HWND hwnd = hwnd_of(h);
    return hwnd ? GetWindowTextLengthA(hwnd) : 0;
}

uint16_t set_focus(uint16_t h)
{
    HWND hwnd = hwnd_of(h);
    return hwnd ? handle_of(SetFocus(hwnd)) : 0;  // the system's NULL would take the focus away
}

uint16_t get_focus() { return handle_of(GetFocus()); }

uint16_t set_class_icon(uint16_t h, uint16_t icon)
{
    HWND hwnd = hwnd_of(h);
    if (!hwnd) return 0;
    LONG_PTR native = reinterpret_cast<LONG_PTR>(native_of(icon, Kind::Icon));
    // The small icon is set as well, so that no old one stays beside the new; the big one it
    // replaces is returned. Both belong to the class, so its other windows change too.
    SetClassLongPtrA(hwnd, GCLP_HICONSM, native);
    return handle_of(Kind::Icon,
                     reinterpret_cast<void*>(SetClassLongPtrA(hwnd, GCLP_HICON, native)));
}

// The system's form of an edition's MSG: the one GetMessage took if it is
// that, else one made from it.
static MSG native_msg(const Msg16* m)
{
    // The kept message still has the bits the 16-bit form lost. One the edition changed or made
    // itself is rebuilt, without time or position; for a dead window it stays all zero.
    if (same(*m, current16)) return current;
    MSG n{};
    to_native(m->hwnd, m->message, m->wParam, m->lParam, &n);
    return n;
}

int get_message(Msg16* m)
{
    BOOL r = GetMessageA(&current, nullptr, 0, 0);
    to16(current.hwnd, current.message, current.wParam, current.lParam, &current16);
    current16.time = current.time;
    current16.x = current.pt.x;
    current16.y = current.pt.y;
    *m = current16;
    // GetMessage returns -1 on failure. That becomes 0 here, as for WM_QUIT, so the caller's loop
    // ends instead of spinning.
    return r > 0;
}

int translate_message(const Msg16* m)
{
    MSG n = native_msg(m);
    return TranslateMessage(&n);
}

int32_t dispatch_message(const Msg16* m)
{
    MSG n = native_msg(m);
    return int32_t(DispatchMessageA(&n));
}

int32_t send_message(uint16_t h, uint16_t msg, uint16_t wp, intptr_t lp)
{
    MSG n;
    if (!to_native(h, msg, wp, lp, &n)) return 0;
    if (n.message == LB_RESETCONTENT && tab_lists.count(n.hwnd)) tab_lists[n.hwnd].clear();
    LRESULT r;
    if (n.message == LB_ADDSTRING && sorted_lists.count(n.hwnd))
        r = sorted_add(n.hwnd, reinterpret_cast<const char*>(n.lParam));
    else
        r = SendMessageA(n.hwnd, n.message, n.wParam, n.lParam);
    if (n.message == LB_ADDSTRING && r >= 0)
        tab_columns_add(n.hwnd, reinterpret_cast<const char*>(n.lParam));
    return int32_t(r);
}

int32_t def_window_proc(uint16_t h, uint16_t msg, uint16_t wp, intptr_t lp)
{
    if (!flights.empty()) {
        // If the edition passes on just what it got, the system's full parameters are used: a
        // wParam of 0x00030041 that it saw as 0x0041 goes on whole. With changed values the
        // message is built anew.
        const Flight& f = flights.back();
        if (f.h == h && f.msg == msg && f.wp == wp && f.lp == lp)
            return int32_t(DefWindowProcA(f.hwnd, f.nmsg, f.nwp, f.nlp));
    }
    MSG n;
    if (!to_native(h, msg, wp, lp, &n)) return 0;
    return int32_t(DefWindowProcA(n.hwnd, n.message, n.wParam, n.lParam));
}

void post_quit(int code) { PostQuitMessage(code); }

int translate_accelerator(uint16_t h, uint16_t accel, const Msg16* m)
{
    HWND hwnd = hwnd_of(h);
    HACCEL a = static_cast<HACCEL>(native_of(accel, Kind::Accel));
    if (!hwnd || !a) return 0;
    MSG n = native_msg(m);
    // On a match the system sends the command to the window before this returns. A nonzero result
    // means the message is used up and must not be translated or dispatched too.
    return TranslateAcceleratorA(hwnd, a, &n);
}

void* system_cursor(int id) { return LoadCursorA(nullptr, MAKEINTRESOURCEA(id)); }

uint16_t set_cursor(uint16_t cursor)
{
    HCURSOR c = static_cast<HCURSOR>(native_of(cursor, Kind::Cursor));
    if (cursor && !c) return handle_of(Kind::Cursor, GetCursor());  // not a cursor: no change
    // Cursor 0 reaches this line as null, which takes the cursor off the screen.
    return handle_of(Kind::Cursor, SetCursor(c));
}

int message_box(uint16_t owner, const char* text, const char* caption, unsigned type)
{
    HWND hwnd = hwnd_of(owner);
    // Without an owner the box holds every window of the program.
    return MessageBoxA(hwnd, text, caption, type | (hwnd ? 0 : MB_TASKMODAL));
}

// The hook covers the calling thread alone, so this must run on the thread that makes the windows.
// Without it window_gone is not called and the tables keep dead windows.
void start() { cbt_hook = SetWindowsHookExA(WH_CBT, cbt_proc, nullptr, GetCurrentThreadId()); }

void stop()
{
    if (cbt_hook) UnhookWindowsHookEx(cbt_hook);
    cbt_hook = nullptr;
}

}  // namespace w32
