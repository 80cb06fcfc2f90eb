// The installer's helper for the user's PATH (HKCU\Environment, Path):
//   varonel-path add FOLDER                adds FOLDER unless an entry names it
//   varonel-path remove [--created] FOLDER removes the entries that name it
// The value is read and written whole through the registry, at any length,
// and keeps its type (REG_EXPAND_SZ or REG_SZ; a new one is REG_EXPAND_SZ).
// An empty value stays an empty value; only remove --created (the add made
// the value) deletes one that nothing else is left in. One line says what
// was done, for the installer's log. The exit status tells the installer
// what to record for its uninstall: add gives 0 (added to the value), 4
// (added as a new value), 3 (already on PATH: the user's, left to them),
// 5 (refused: the folder holds ';'); remove gives 0 (removed) or 3 (not
// there); 1 is a failure, PATH left as it was.
#include <cstdio>
#include <string>
#include <vector>

#include <windows.h>

#include "path_list.h"

namespace {

const wchar_t* const KEY = L"Environment";
const wchar_t* const VALUE = L"Path";

// The system's own case folding, as the file system compares names.
wchar_t fold_system(wchar_t c)
{
    wchar_t s[2] = {c, 0};
    CharUpperBuffW(s, 1);
    return s[0];
}

struct Value {
    PathValue path;
    DWORD type = REG_EXPAND_SZ;
};

enum { DONE = 0, FAILED = 1, UNCHANGED = 3, CREATED = 4, REFUSED = 5 };

// Reads the value whole, retrying as long as it grows meanwhile. Returns an
// error code, ERROR_SUCCESS with present false when there is no value.
LONG read_path(HKEY key, Value* v)
{
    std::vector<BYTE> data(4096);
    for (;;) {
        DWORD size = static_cast<DWORD>(data.size()), type = 0;
        LONG err = RegQueryValueExW(key, VALUE, nullptr, &type, data.data(), &size);
        if (err == ERROR_MORE_DATA) {
            data.resize(size + sizeof(wchar_t));
            continue;
        }
        if (err == ERROR_FILE_NOT_FOUND) return ERROR_SUCCESS;
        if (err != ERROR_SUCCESS) return err;
        if (type != REG_SZ && type != REG_EXPAND_SZ) return ERROR_INVALID_DATA;
        size_t n = size / sizeof(wchar_t);
        const wchar_t* w = reinterpret_cast<const wchar_t*>(data.data());
        while (n > 0 && w[n - 1] == 0) --n;  // its terminator, when it has one
        v->path.present = true;
        v->type = type;
        v->path.text.assign(w, n);
        return ERROR_SUCCESS;
    }
}

LONG write_path(HKEY key, const Value& v)
{
    if (!v.path.present) {
        LONG err = RegDeleteValueW(key, VALUE);
        return err == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : err;
    }
    const std::wstring& t = v.path.text;
    DWORD bytes = static_cast<DWORD>((t.size() + 1) * sizeof(wchar_t));
    return RegSetValueExW(key, VALUE, 0, v.type, reinterpret_cast<const BYTE*>(t.c_str()), bytes);
}

void say(const wchar_t* what, const std::wstring& folder)
{
    int n = WideCharToMultiByte(CP_UTF8, 0, folder.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string text(n > 0 ? n - 1 : 0, '\0');
    if (n > 1)
        WideCharToMultiByte(CP_UTF8, 0, folder.c_str(), -1, text.data(), n, nullptr, nullptr);
    char head[256];
    WideCharToMultiByte(CP_UTF8, 0, what, -1, head, sizeof head, nullptr, nullptr);
    std::printf("%s: %s\n", head, text.c_str());
    std::fflush(stdout);
}

void fail(const char* what, LONG err)
{
    std::printf("PATH left as it was: %s (error %ld)\n", what, static_cast<long>(err));
    std::fflush(stdout);
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    bool add = argc == 3 && wcscmp(argv[1], L"add") == 0;
    bool created =
        argc == 4 && wcscmp(argv[1], L"remove") == 0 && wcscmp(argv[2], L"--created") == 0;
    bool remove = (argc == 3 && wcscmp(argv[1], L"remove") == 0) || created;
    if ((!add && !remove) || !argv[argc - 1][0]) {
        std::fprintf(stderr, "usage: varonel-path add FOLDER | remove [--created] FOLDER\n");
        return 2;
    }
    std::wstring folder = argv[argc - 1];
    if (add && folder.find(L';') != std::wstring::npos) {
        say(L"PATH left as it was: a folder holding ';' would be two entries of it", folder);
        return REFUSED;
    }
    HKEY key;
    LONG err = RegCreateKeyExW(HKEY_CURRENT_USER, KEY, 0, nullptr, 0,
                               KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, &key, nullptr);
    if (err != ERROR_SUCCESS) {
        fail("HKCU\\Environment cannot be opened", err);
        return FAILED;
    }
    Value v;
    err = read_path(key, &v);
    if (err != ERROR_SUCCESS) {
        RegCloseKey(key);
        fail(err == ERROR_INVALID_DATA ? "its value is not text" : "it cannot be read", err);
        return FAILED;
    }
    Value changed = v;
    PathAdd what = PathAdd::ADDED;
    if (add)
        what = path_add(v.path, folder, &changed.path, fold_system);
    else
        changed.path = path_remove(v.path, folder, created, fold_system);
    if (changed.path.present == v.path.present && changed.path.text == v.path.text) {
        RegCloseKey(key);
        say(add ? L"Already on the user's PATH" : L"Not on the user's PATH", folder);
        return UNCHANGED;
    }
    err = write_path(key, changed);
    RegCloseKey(key);
    if (err != ERROR_SUCCESS) {
        fail("it cannot be written", err);
        return FAILED;
    }
    // Programs started from now on (Explorer's) read the new value.
    SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(KEY),
                        SMTO_ABORTIFHUNG, 2000, nullptr);
    say(add ? L"Added to the user's PATH" : L"Removed from the user's PATH", folder);
    return what == PathAdd::CREATED ? CREATED : DONE;
}
