// The window layer's own: the objects behind the handles, the calls between
// its modules, grouped by module, and the platform's numbers only it and its
// tests name.
#pragma once

#include "name_match.h"
#include "windrop.h"
#include "winhost.h"

#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

#include <array>
#include <cstdarg>
#include <memory>
#include <string>
#include <vector>

class QPixmap;

#define WM_NULL 0x0000
#define WM_KILLFOCUS 0x0008
#define WM_SETTEXT 0x000C
#define WM_GETTEXT 0x000D
#define WM_GETTEXTLENGTH 0x000E
#define WM_QUIT 0x0012
#define WM_ENDSESSION 0x0016
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
#define WM_SYSKEYDOWN 0x0104
#define WM_SYSKEYUP 0x0105
#define WM_SYSCHAR 0x0106
#define KF_ALTDOWN_BIT 0x20000000  // in a key message's lParam while Alt is held
#define VK_TAB 0x09
#define VK_RETURN 0x0D
#define VK_ESCAPE 0x1B
#define VK_F4 0x73
#define VK_F10 0x79
#define SW_SHOWNORMAL 1
#define SIZE_RESTORED 0  // WM_SIZE's wParam
#define SIZE_MINIMIZED 1
#define SIZE_MAXIMIZED 2
#define COLOR_WINDOW 5
#define IDRETRY 4
#define IDIGNORE 5
#define MF_DISABLED 0x0002
#define DDL_HIDDEN 0x0002
#define WS_VISIBLE 0x10000000
#define WS_BORDER 0x00800000
#define WS_TABSTOP 0x00010000
#define SS_CENTER 0x01
#define SS_ICON 0x03
#define BS_DEFPUSHBUTTON 0x01
#define LBS_NOTIFY 0x0001
#define BN_CLICKED 0
#define LB_GETCURSEL (WM_USER + 9)

typedef BOOL (*DLGPROC)(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);

namespace winl {

WORD handle_new();  // from the one pool for every kind; 0 when it is full
void handle_free(WORD h);

QString qstr(const char* s);          // the programs' texts: a byte is a character (Latin-1)
std::string bytes(const QString& s);  // and back
// Texts that hold names from the file system, as the locale (UTF-8) reads
// them: a byte that is not part of a character, or a control character, as
// <HH>. name_bytes is the way back, for a name shown or typed, <HH> too.
QString name_text(const std::string& text);
std::string name_bytes(const QString& text);
// name_text of each line, the lines joined by line_break.
QString lines_text(const std::string& text, const QString& line_break);
int copy_out(const std::string& text, char* buf, int cb);  // at most cb - 1 and a NUL
bool same_name(const char* a, const char* b);              // without regard to ASCII case
int mnemonic_of(const std::string& text);  // the letter after a single '&', ascii_lower

enum class Type : uint8_t { App, ListBox, Edit, Static, Button, Dialog };

struct WndClass {
    std::string name;
    WNDCLASS wc;           // its texts: the copies beside it
    std::string menuName;  // copied: the program's text need not stay
};

struct Wnd {
    HWND h = 0;
    Type type = Type::App;
    WndClass* cls = nullptr;  // App only
    DLGPROC dlgProc = nullptr;
    HWND parent = 0;  // for a child; the owner for a top-level window
    bool child = false;
    WORD id = 0;
    DWORD style = 0;
    HINSTANCE inst = 0;
    QPointer<QWidget> frame{};   // outer widget (the control itself for controls)
    QPointer<QWidget> client{};  // where children go and what GetClientRect measures
    HMENU menu = 0;
    std::string text{};
    bool disabled = false, destroying = false;
    bool acceptFiles = false;                    // DragAcceptFiles
    std::vector<HWND> children{};                // in creation order (template order in dialogs)
    std::array<int, 3> lastSize = {-1, -1, -1};  // the client's width, height, WM_SIZE kind
    bool dlgEnded = false;
    int dlgResult = 0;
};

Wnd* wnd(HWND h);                // nullptr when h is not a window
HWND hwnd_of(const QObject* o);  // nearest window of ours at or above o, 0 if none
Wnd* top_of(Wnd* w);             // the top-level window that holds w
QWidget* top_widget(HWND h);     // its frame, or nullptr
bool input_blocked(HWND h);      // it or a window above it is disabled
void windows_reset();
LONG call_proc(Wnd* w, UINT msg, WPARAM wp, LPARAM lp);
void flush_deleted();  // deletes destroyed windows and their widgets, when safe
// A window's record, its widgets still to make; nullptr when the pool is full.
Wnd* new_wnd(Type type, HWND parent, DWORD style, HINSTANCE inst, const char* text);
void own_widget(QWidget* w, HWND h);  // hwnd_of finds h from w
bool query_end_session();             // WM_QUERYENDSESSION to every top window, then WM_ENDSESSION

QWidget* new_frame(HWND h, QWidget* parent, DWORD style, bool dialog);  // owned by h
void layout_frame(Wnd* w, bool tell);  // the menu bar above the client; maybe WM_SIZE
void size_changed(Wnd* w);             // WM_SIZE when the client area changed
QColor sys_color(int index);
void focus_changed(HWND h);
void focus_forget(HWND h);                // h is gone (0: every window is)
void raise_window(QWidget* w);            // to the front where the platform can, and active
void reactivate(HWND owner, HWND focus);  // after a modal box

void ensure_init();  // once a QApplication exists
bool have_app();
void post(HWND h, UINT msg, WPARAM wp, LPARAM lp, bool first = false);  // first: read next
bool take(MSG* m, bool remove);                                         // the first message
void drop_queued(HWND h);
void reset_all();  // forgets the program; also the end of WinStart
void pin_look();   // win_start.cpp
// Before the application object: no session bus launched, no runtime
// directory made (win_session.cpp); once it is made, session_started()
// gives the temporary directory back.
void keep_session_untouched();
void session_started();

void install_input_filter();
// Assistive technology (win_access.cpp): the roles and names it reads.
void install_accessibility();
void set_frame_role(QWidget* frame, bool dialog);
void label_controls(Wnd* dlg);                  // each label names the control its mnemonic reaches
void replay_key(Wnd* w, WPARAM wp, LPARAM lp);  // the key message's event, to w's widget
struct Mods {
    bool shift, ctrl, alt;
};
Mods key_mods(UINT msg, WPARAM wp, LPARAM lp);  // as they were when the message was made

bool sort_less(const std::string& a, const std::string& b);  // LBS_SORT's order
QWidget* make_control(Wnd* w, QWidget* parent);              // without its text: apply_text
QWidget* make_list(Wnd* w, QWidget* parent);
LONG control_proc(Wnd* w, UINT msg, WPARAM wp, LPARAM lp);
LONG list_proc(Wnd* w, UINT msg, WPARAM wp, LPARAM lp);
bool takes_focus(Wnd* w);
void notify_parent(Wnd* w, WORD code, bool now);
// A directory list's line for a file (kind 1) or a directory (2).
int list_add_entry(HWND h, const std::string& text, int kind);
int list_selection(HWND h, std::string* text);      // the kind of the line, -1 for none
int list_line(HWND h, int row, std::string* text);  // likewise, of line row
void apply_text(Wnd* w);                            // shows w->text on the widget

QSize base_units();  // of the dialog font
int du_x(int units);

HINSTANCE register_instance(const RESOURCE_TABLE* res);
const RESOURCE* find_resource(HINSTANCE inst, LPCSTR name, LPCSTR type);
void attach_menu(Wnd* w, HINSTANCE inst, LPCSTR name);  // the resource as w's menu bar
QAction* menu_command(HMENU menu, WORD id);             // grayed: not enabled
QPixmap icon_pixmap(HICON h);
void menu_destroy(HMENU menu);
void resources_reset();

bool drag_event(QObject* o, QEvent* e);  // for a widget of ours; true: used up
void drops_reset();

// Lines per list box: the most a 16-bit index counts.
constexpr int LIST_MAX_LINES = 32767;

// Where a test stands in for what the real system did only under pressure
// or through a person: a box answered without showing it, a dialog handed
// over once it is shown, memory refused, a smaller list. The program never
// sets it; tests/platform/win/support does. A null member changes nothing.
struct TestServices {
    int (*message_box)(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
    void (*dialog_shown)(HWND hDlg, LPCSTR templateName);
    bool (*refuse_alloc)();
    int list_max_lines;  // 0: LIST_MAX_LINES
};
extern const TestServices* test_services;

}  // namespace winl
