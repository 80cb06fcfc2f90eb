// The Win32 backend's inside: what its exports (compiled against winapi.h,
// under the names the edition calls) ask of its system side (compiled
// against the system's windows.h). The two headers declare the same names
// with other types, so they never meet in one file: only fixed-width
// integers, texts and opaque pointers cross here.
#pragma once

#include <cstddef>
#include <cstdint>

namespace w32 {

// The 16-bit handles the edition holds: one pool for every kind, each
// standing for a system handle (for an instance or a resource, a record of
// the exports' own). Not reused until the pool wraps; 0 is none.
enum class Kind : uint8_t {
    None,
    Window,
    Menu,
    Icon,
    Cursor,
    Accel,
    Local,
    Drop,
    Instance,
    Resource
};
// The handle already standing for native, else a new one; 0 for a null
// native or a full pool.
uint16_t handle_of(Kind kind, const void* native);
void* native_of(uint16_t h, Kind kind);  // null unless h stands for one of that kind
void handle_forget(Kind kind, const void* native);

// A window or dialog procedure of the edition, with the 16-bit types.
typedef int32_t (*EditionProc)(uint16_t hWnd, uint16_t msg, uint16_t wParam, intptr_t lParam);

// The edition's MSG: its handle and parameters in 16-bit form.
struct Msg16 {
    uint16_t hwnd, message, wParam;
    intptr_t lParam;
    uint32_t time;
    int x, y;
};

// Classes and windows. brush is a system colour + 1, or 0.
int register_class(const char* name, uint16_t style, EditionProc proc, void* icon, void* cursor,
                   int brush, const char* menuName);
const char* class_menu(const char* name);  // the class's menu name, or null
// A control (child, id) or a window of a registered class (menu, or null).
uint16_t create_window(const char* cls, const char* text, uint32_t style, int x, int y, int cx,
                       int cy, uint16_t parent, uint16_t id, void* menu);
int destroy_window(uint16_t h);
int is_window(uint16_t h);
int show_window(uint16_t h, int cmd);
void update_window(uint16_t h);
void invalidate(uint16_t h, int erase);
void move_window(uint16_t h, int x, int y, int cx, int cy, int repaint);
void client_rect(uint16_t h, int rect[4]);
void set_text(uint16_t h, const char* text);
int text_length(uint16_t h);
uint16_t set_focus(uint16_t h);
uint16_t get_focus();
uint16_t set_class_icon(uint16_t h, uint16_t icon);

// Messages, in the edition's numbering and parameters.
int get_message(Msg16* m);
int translate_message(const Msg16* m);
int32_t dispatch_message(const Msg16* m);
int32_t send_message(uint16_t h, uint16_t msg, uint16_t wp, intptr_t lp);
int32_t def_window_proc(uint16_t h, uint16_t msg, uint16_t wp, intptr_t lp);
void post_quit(int code);
int translate_accelerator(uint16_t h, uint16_t accel, const Msg16* m);

// Resources, built from the exports' tables.
void* menu_new(int popup);
void menu_append(void* menu, unsigned flags, uintptr_t idOrPopup, const char* text);
struct Accel {  // the system's accelerator entry
    uint8_t fVirt;
    uint16_t key, cmd;
};
void* accel_new(const Accel* entries, int n);
void* icon_new(const uint32_t argb[32 * 32]);  // 0xAARRGGBB from the top row
void* system_icon(int id);                     // IDI_x
void* system_cursor(int id);                   // IDC_x
uint16_t set_cursor(uint16_t cursor);

// Dialogs, from a template in dialog units; an icon static gets icon.
struct DlgItem {
    int id;
    const char* cls;
    uint32_t style;
    int x, y, cx, cy;
    const char* text;
    void* icon;
};
struct Dlg {
    uint32_t style;
    int x, y, cx, cy;
    const char* caption;
    const DlgItem* items;
    int count;
};
int dialog_box(const Dlg* d, uint16_t owner, EditionProc proc);
void end_dialog(uint16_t h, int result);
uint16_t dlg_item(uint16_t h, int id);
int dlg_item_text(uint16_t h, int id, char* out, int cb);
void set_dlg_item_text(uint16_t h, int id, const char* text);
int message_box(uint16_t owner, const char* text, const char* caption, unsigned type);
int dir_list(uint16_t h, const char* spec, int idList, int idPath, unsigned type);
int dir_select(uint16_t h, char* out, int cb, int idList);

// Files: -1 and the error code on failure.
int file_open(const char* name, char* path, int cbPath, uint16_t* err);
int file_read(int h, void* buf, unsigned n);
int file_close(int h);
int32_t file_seek(int h, int32_t offset, int origin);

// Local memory.
uint16_t local_alloc(unsigned n);
char* local_lock(uint16_t h);
int local_unlock(uint16_t h);
uint16_t local_free(uint16_t h);

// Strings in the system's character set.
char* char_prev(const char* start, const char* cur);
[[noreturn]] void fatal_exit(int code);

// The shell's file drop.
void accept_files(uint16_t h, int accept);
unsigned drop_query(uint16_t drop, unsigned i, char* out, unsigned cb);
void drop_finish(uint16_t drop);

// Start-up: the hooks that follow windows, and the command line's name (in
// UTF-8) in the system's character set with '/' between directories.
void start();
void stop();
int show_command();  // as the program was started (a shortcut's "Run")
void command_line_name(const char* utf8, char* out, size_t cb);

}  // namespace w32
