// Dialogs on Win32: the edition's templates as the system's in memory,
// modal dialogs behind one dialog procedure of ours, the dialog items, the
// directory lists of the Open dialog.
#include <map>
#include <string>
#include <vector>

#include "w32_system.h"

namespace w32 {

namespace {

std::map<HWND, EditionProc> dialogs;

struct Start {
    EditionProc proc;
    const Dlg* dlg;
};

// The system's template, DWORD-aligned items after the header; texts in UTF-16.
class Template {
  public:
    std::vector<WORD> words;

    void word(unsigned w) { words.push_back(WORD(w)); }
    void dword(DWORD d)
    {
        word(LOWORD(d));
        word(HIWORD(d));
    }
    void text(const char* s)
    {
        int n = s ? MultiByteToWideChar(CP_ACP, 0, s, -1, nullptr, 0) : 0;
        if (n <= 0) {
            word(0);
            return;
        }
        size_t at = words.size();
        words.resize(at + size_t(n));
        MultiByteToWideChar(CP_ACP, 0, s, -1, reinterpret_cast<wchar_t*>(&words[at]), n);
    }
    void align()
    {
        if (words.size() % 2) word(0);
    }
};

// The predefined classes by their atoms; any other by name.
void item_class(Template& t, const char* cls)
{
    static const struct {
        const char* name;
        WORD atom;
    } atoms[] = {{"button", 0x80}, {"edit", 0x81}, {"static", 0x82}, {"listbox", 0x83}};
    for (const auto& a : atoms) {
        if (lstrcmpiA(cls, a.name) == 0) {
            t.word(0xFFFF);
            t.word(a.atom);
            return;
        }
    }
    t.text(cls);
}

std::vector<WORD> build(const Dlg* d)
{
    Template t;
    t.dword(d->style | DS_SETFONT);
    t.dword(0);
    t.word(WORD(d->count));
    for (int v : {d->x, d->y, d->cx, d->cy}) t.word(WORD(short(v)));
    t.word(0);  // no menu
    t.word(0);  // the dialog class
    t.text(d->caption);
    t.word(8);
    t.text("MS Sans Serif");
    for (int i = 0; i < d->count; ++i) {
        const DlgItem& it = d->items[i];
        t.align();
        t.dword(it.style);
        t.dword(0);
        for (int v : {it.x, it.y, it.cx, it.cy}) t.word(WORD(short(v)));
        t.word(WORD(it.id));
        item_class(t, it.cls);
        t.text(it.icon ? "" : it.text);  // an icon is set once the control exists
        t.word(0);                       // no creation data
    }
    return t.words;
}

INT_PTR CALLBACK edition_dlgproc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_INITDIALOG) {
        const Start* s = reinterpret_cast<const Start*>(lp);
        dialogs[hwnd] = s->proc;
        // The controls are the template's items in its order.
        HWND child = GetWindow(hwnd, GW_CHILD);
        for (int i = 0; i < s->dlg->count && child; ++i, child = GetWindow(child, GW_HWNDNEXT))
            if (s->dlg->items[i].icon)
                SendMessageA(child, STM_SETICON, reinterpret_cast<WPARAM>(s->dlg->items[i].icon),
                             0);
    }
    auto it = dialogs.find(hwnd);
    if (it == dialogs.end() || msg > 0xFFFF) return FALSE;
    // DialogBox gave the edition's procedure no parameter: our start record is ours.
    return call_edition(it->second, hwnd, msg, wp, msg == WM_INITDIALOG ? 0 : lp);
}

}  // namespace

void dialog_gone(HWND hwnd) { dialogs.erase(hwnd); }

int dialog_box(const Dlg* d, uint16_t owner, EditionProc proc)
{
    std::vector<WORD> t = build(d);
    Start s{proc, d};
    return int(DialogBoxIndirectParamA(
        GetModuleHandleA(nullptr), reinterpret_cast<const DLGTEMPLATE*>(t.data()), hwnd_of(owner),
        edition_dlgproc, reinterpret_cast<LPARAM>(&s)));
}

void end_dialog(uint16_t h, int result)
{
    if (HWND hwnd = hwnd_of(h)) EndDialog(hwnd, result);
}

uint16_t dlg_item(uint16_t h, int id)
{
    HWND hwnd = hwnd_of(h);
    return hwnd ? handle_of(GetDlgItem(hwnd, id)) : 0;
}

int dlg_item_text(uint16_t h, int id, char* out, int cb)
{
    HWND hwnd = hwnd_of(h);
    if (!out || cb <= 0) return 0;
    out[0] = '\0';
    return hwnd ? int(GetDlgItemTextA(hwnd, id, out, cb)) : 0;
}

void set_dlg_item_text(uint16_t h, int id, const char* text)
{
    if (HWND hwnd = hwnd_of(h)) SetDlgItemTextA(hwnd, id, text);
}

int dir_list(uint16_t h, const char* spec, int idList, int idPath, unsigned type)
{
    HWND hwnd = hwnd_of(h);
    char path[MAX_PATH];
    if (!hwnd || lstrlenA(spec) >= MAX_PATH) return FALSE;
    lstrcpynA(path, spec ? spec : "", MAX_PATH);
    for (char* p = path; *p; ++p)
        if (*p == '/') *p = '\\';
    return DlgDirListA(hwnd, path, idList, idPath, type);
}

int dir_select(uint16_t h, char* out, int cb, int idList)
{
    HWND hwnd = hwnd_of(h);
    if (!out || cb <= 0) return FALSE;
    out[0] = '\0';
    if (!hwnd) return FALSE;
    BOOL dir = DlgDirSelectExA(hwnd, out, cb, idList);
    // The edition separates directories with '/', and a directory (or a
    // drive) ends with one, ready for a pattern.
    int n = 0;
    for (char* p = out; *p; ++p, ++n)
        if (*p == '\\') *p = '/';
    if (dir && n > 0 && out[n - 1] != '/' && n + 1 < cb) {
        out[n] = '/';
        out[n + 1] = '\0';
    }
    return dir;
}

}  // namespace w32
