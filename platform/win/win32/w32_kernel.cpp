// KERNEL and SHELL on Win32: plain files opened for reading with the DOS
// error numbers, local memory, the character set's steps, the process's
// end, dropped files, and the name from the command line.

#include <string>

#include "file_table.h"
#include "w32_system.h"

namespace w32 {

namespace {

FILE_TABLE<HANDLE> files(nullptr);

HANDLE file_of(int h) { return files.of(h); }

uint16_t dos_error(DWORD err)
{
    switch (err) {
    case ERROR_FILE_NOT_FOUND:
        return DOS_FILE_NOT_FOUND;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_DIRECTORY:
        return DOS_PATH_NOT_FOUND;
    case ERROR_TOO_MANY_OPEN_FILES:
        return DOS_TOO_MANY_OPEN_FILES;
    default:
        return DOS_ACCESS_DENIED;
    }
}

void forward_slashes(char* s)
{
    for (; *s; ++s)
        if (*s == '\\') *s = '/';
}

}  // namespace

int file_open(const char* name, char* path, int cbPath, uint16_t* err)
{
    if (!name || !*name) {
        *err = DOS_FILE_NOT_FOUND;
        return -1;
    }
    int slot = files.free_slot();
    if (slot < 0) {
        *err = DOS_TOO_MANY_OPEN_FILES;
        return -1;
    }
    // Only where it is named (the system's OpenFile would search the PATH),
    // and only a file on a disk: not a device, a pipe or a directory.
    HANDLE f = CreateFileA(name, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) {
        DWORD attrs = GetFileAttributesA(name);
        *err = attrs != INVALID_FILE_ATTRIBUTES && (attrs & FILE_ATTRIBUTE_DIRECTORY)
                   ? DOS_ACCESS_DENIED
                   : dos_error(GetLastError());
        return -1;
    }
    if (GetFileType(f) != FILE_TYPE_DISK) {
        CloseHandle(f);
        *err = DOS_ACCESS_DENIED;
        return -1;
    }
    char full[MAX_PATH];
    DWORD n = GetFullPathNameA(name, MAX_PATH, full, nullptr);
    lstrcpynA(path, n > 0 && n < MAX_PATH ? full : name, cbPath);
    return files.put(slot, f);
}

int file_read(int h, void* buf, unsigned n)
{
    HANDLE f = file_of(h);
    if (!f || (!buf && n)) return -1;
    DWORD got = 0;
    if (!ReadFile(f, buf, n, &got, nullptr)) return -1;
    return int(got);
}

int file_close(int h)
{
    HANDLE f = file_of(h);
    if (!f) return -1;
    CloseHandle(f);
    files.remove(h);
    return 0;
}

int32_t file_seek(int h, int32_t offset, int origin)
{
    HANDLE f = file_of(h);
    if (!f || origin < 0 || origin > 2) return -1;
    static const DWORD method[] = {FILE_BEGIN, FILE_CURRENT, FILE_END};
    LARGE_INTEGER to, pos;
    to.QuadPart = offset;
    if (!SetFilePointerEx(f, to, &pos, method[origin])) return -1;
    // A huge file must not pass for a small one.
    return pos.QuadPart > 0x7FFFFFFF ? 0x7FFFFFFF : int32_t(pos.QuadPart);
}

uint16_t local_alloc(unsigned n)
{
    if (n == 0 || n > 0xFFFF) return 0;
    HLOCAL l = LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, n);
    uint16_t h = handle_of(Kind::Local, l);
    if (l && !h) LocalFree(l);
    return h;
}

char* local_lock(uint16_t h)
{
    HLOCAL l = native_of(h, Kind::Local);
    return l ? static_cast<char*>(LocalLock(l)) : nullptr;
}

int local_unlock(uint16_t h)
{
    HLOCAL l = native_of(h, Kind::Local);
    return l && LocalUnlock(l);
}

uint16_t local_free(uint16_t h)
{
    HLOCAL l = native_of(h, Kind::Local);
    if (!l || LocalFree(l)) return h;
    handle_forget(Kind::Local, l);
    return 0;
}

char* char_prev(const char* start, const char* cur) { return CharPrevA(start, cur); }

void fatal_exit(int code)
{
    // At once: nothing is closed or saved (the system's FatalExit is for
    // debuggers).
    TerminateProcess(GetCurrentProcess(), UINT(code));
    ExitProcess(UINT(code));
}

void accept_files(uint16_t h, int accept)
{
    if (HWND hwnd = hwnd_of(h)) DragAcceptFiles(hwnd, accept);
}

unsigned drop_query(uint16_t drop, unsigned i, char* out, unsigned cb)
{
    HDROP d = static_cast<HDROP>(native_of(drop, Kind::Drop));
    if (!d) return 0;
    if (i == 0xFFFF) return DragQueryFileA(d, 0xFFFFFFFF, nullptr, 0);
    if (!out) return DragQueryFileA(d, i, nullptr, 0);
    if (cb == 0) return 0;
    unsigned n = DragQueryFileA(d, i, out, cb);
    forward_slashes(out);
    return n;
}

void drop_finish(uint16_t drop)
{
    HDROP d = static_cast<HDROP>(native_of(drop, Kind::Drop));
    if (!d) return;
    DragFinish(d);
    handle_forget(Kind::Drop, d);
}

int show_command()
{
    STARTUPINFOA si{};
    si.cb = sizeof si;
    GetStartupInfoA(&si);
    return (si.dwFlags & STARTF_USESHOWWINDOW) ? si.wShowWindow : SW_SHOWNORMAL;
}

void command_line_name(const char* utf8, char* out, size_t cb)
{
    if (!cb) return;
    out[0] = '\0';
    int nw = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
    if (nw <= 0) return;
    std::wstring wide(size_t(nw), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8, -1, wide.data(), nw);
    // A name the character set cannot hold is given by its short form, as
    // the system hands it to a program of the single-byte kind.
    BOOL lossy = FALSE;
    int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.c_str(), -1, out, int(cb),
                                nullptr, &lossy);
    if (lossy || n <= 0) {
        wchar_t shortName[MAX_PATH];
        DWORD ns = GetShortPathNameW(wide.c_str(), shortName, MAX_PATH);
        out[0] = '\0';
        if (ns > 0 && ns < MAX_PATH)
            WideCharToMultiByte(CP_ACP, 0, shortName, -1, out, int(cb), nullptr, nullptr);
    }
    forward_slashes(out);
}

}  // namespace w32
