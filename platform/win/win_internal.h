// The window layer's own shared declarations: the objects behind the
// handles and the calls between the layer's modules. Not for programs.
#pragma once

#include "winapi.h"

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class QMenuBar;
class QAction;

namespace winl {

// ---- handles: one 16-bit pool for every kind, numbers not soon reused ----
enum class Kind : uint8_t { Window, Menu, Icon, Cursor, Accel, Resource, Memory, Instance, Drop };
WORD handle_new(Kind kind);  // 0 when the pool is full
void handle_free(WORD h);
bool handle_is(WORD h, Kind kind);

// ---- texts: our single-byte strings and the toolkit's ----
QString qstr(const char* s);
std::string bytes(const QString& s);
// Copies text into buf of size cb (at least 1 for anything to happen):
// at most cb - 1 characters and a NUL; returns the count copied.
int copy_out(const std::string& text, char* buf, int cb);
bool same_name(const char* a, const char* b);  // ASCII case folded
// The mnemonic letter of a text ('&' before it, "&&" is a plain '&'),
// upper-cased, or 0.
int mnemonic_of(const std::string& text);

// ---- windows ----
enum class Type : uint8_t { App, ListBox, Edit, Static, Button, Dialog };

struct WndClass {
    std::string name;
    WNDCLASS wc;
    std::string menuName;  // copied: the program's text need not stay
    bool menuByNumber;
};

struct ListState;  // win_controls.cpp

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
    QPointer<QWidget> frame;   // outer widget (the control itself for controls)
    QPointer<QWidget> client;  // where children go and what GetClientRect measures
    QMenuBar* menuBar = nullptr;
    HMENU menu = 0;
    std::string text;
    bool disabled = false;
    bool destroying = false;
    bool acceptFiles = false;    // DragAcceptFiles
    std::vector<HWND> children;  // in creation order (template order in dialogs)
    int lastCx = -1, lastCy = -1, lastSizeType = -1;
    // dialogs
    bool dlgEnded = false;
    int dlgResult = 0;
    HINSTANCE dlgInst = 0;
    // list boxes
    std::unique_ptr<ListState> list;
    Wnd();
    ~Wnd();
};

Wnd* wnd(HWND h);                // nullptr when h is not a window
HWND hwnd_of(const QObject* o);  // nearest window of ours at or above o, 0 if none
void register_widget(QWidget* w, HWND h);
Wnd* top_of(Wnd* w);          // the top-level window that holds w
QWidget* top_widget(HWND h);  // its frame, or nullptr
bool input_blocked(HWND h);   // it or a window above it is disabled

// Calls the procedure that belongs to the window.
LONG call_proc(Wnd* w, UINT msg, WPARAM wp, LPARAM lp);
void post(HWND h, UINT msg, WPARAM wp, LPARAM lp);
void ensure_init();  // filter, signals; once a QApplication exists
bool have_app();

// A dialog's window, hidden, at the given place and client size.
HWND create_dialog(DWORD style, const char* caption, HINSTANCE inst, HWND ownerTop, DLGPROC proc,
                   const QRect& geometry);

// Brings a top-level window to the front where the platform can.
void raise_window(QWidget* w);

// Restores activation and focus to a top-level window after a modal box.
void reactivate(HWND owner, HWND focus);

// ---- controls (win_controls.cpp) ----
QWidget* make_control(Wnd* w, QWidget* parent, const char* text);
LONG control_proc(Wnd* w, UINT msg, WPARAM wp, LPARAM lp);
bool takes_focus(Wnd* w);
// A dialog list's line that stands for a file (1) or a directory (2).
int list_add_entry(HWND h, const std::string& text, int kind);
int list_entry_kind(HWND h, int index);
void list_set_limit(int n);
void apply_text(Wnd* w);  // shows w->text on the widget

// ---- dialogs (win_dialog.cpp) ----
void dialog_base_units(int* cx, int* cy);
int du_x(int units);
int du_y(int units);
LONG dialog_default(Wnd* w, UINT msg, WPARAM wp, LPARAM lp);

// ---- resources (win_resource.cpp) ----
const RESOURCE* find_resource(HINSTANCE inst, LPCSTR name, LPCSTR type);
// An icon resource as a 32 by 32 picture, transparent where its mask is set.
QImage icon_image(const ICONDATA& d);
QIcon icon_of(HICON h);
QPixmap icon_pixmap(HICON h);
// Builds the menu's bar on a frame; its picks post WM_COMMAND to owner.
QMenuBar* menu_attach(HMENU menu, QWidget* frame, HWND owner);
void menu_destroy(HMENU menu);
bool menu_item_grayed(HMENU menu, WORD id, bool* found);
void resources_reset();

// ---- the message queue and the keys (win_window.cpp) ----
QColor sys_color(int index);
// Delivers the key press or release that a key message stands for to the
// control's widget; a message made up by the program becomes a new event.
void replay_key(Wnd* w, UINT msg, WPARAM wp, LPARAM lp);
// Shift, Control and Alt as they were when the key message was made.
void key_mods(UINT msg, WPARAM wp, LPARAM lp, bool* shift, bool* ctrl, bool* alt);
// Whether a WM_CHAR came from a key press that a control has been given.
bool char_delivered(LPARAM lp);
void flush_deleted();  // deletes widgets of destroyed windows, when safe

// ---- dropped files (win_drop.cpp) ----
// Decides a drag event that the toolkit delivers to a widget of ours; true
// when it is used up (always, for our widgets: no control takes drops of
// its own).
bool drag_event(QObject* o, QEvent* e);

// ---- per-module resets, for WinTestReset ----
void dialogs_reset();
void msgbox_reset();
void kernel_reset();
void drops_reset();

}  // namespace winl
