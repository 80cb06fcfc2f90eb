// The -o file on Windows: the temporary file beside the target, created
// new with the wide API, then moved over the target in one step with
// MoveFileEx (replacing it, and only returning once the move is on disk).
// Ctrl-C, Ctrl-Break or a closed console window meanwhile removes it. A
// device (NUL, CON, COM1) or a pipe is written directly, as on POSIX.
#include "output_file.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cwchar>

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "wide_text.h"

namespace {

// The temporary file's name for the console's control handler, which runs
// on a thread of its own while the program goes on.
wchar_t pending[32768];
volatile LONG pending_set;

BOOL WINAPI remove_pending(DWORD)
{
    if (InterlockedCompareExchange(&pending_set, 0, 1) == 1) DeleteFileW(pending);
    return FALSE;  // the next handler, and in the end the default: the program ends
}

void set_pending(const std::wstring& temp)
{
    static bool handler;
    if (temp.size() >= sizeof pending / sizeof pending[0]) return;
    std::wmemcpy(pending, temp.c_str(), temp.size() + 1);
    InterlockedExchange(&pending_set, 1);
    if (!handler) handler = SetConsoleCtrlHandler(remove_pending, TRUE);
}

void clear_pending() { InterlockedExchange(&pending_set, 0); }

// The path up to its last separator (with it): "" for a name alone.
std::string dir_prefix(const std::string& path)
{
    size_t cut = path.find_last_of("/\\:");
    return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

FileIdentity identity_of_handle(HANDLE h)
{
    BY_HANDLE_FILE_INFORMATION info;
    if (h == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(h, &info)) return {};
    return {true, info.dwVolumeSerialNumber,
            static_cast<unsigned long long>(info.nFileIndexHigh) << 32 | info.nFileIndexLow};
}

// The target opened for writing when it is a device or a pipe rather than
// a file on a disk; INVALID_HANDLE_VALUE otherwise.
HANDLE open_device(const std::wstring& target)
{
    HANDLE h = CreateFileW(target.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return h;
    if (GetFileType(h) == FILE_TYPE_DISK) {
        CloseHandle(h);
        return INVALID_HANDLE_VALUE;
    }
    return h;
}

}  // namespace

FileIdentity identity_of(const std::string& path)
{
    // No access asked for: only the file's identity is read (a directory too).
    HANDLE h =
        CreateFileW(widen(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return {};
    FileIdentity id = identity_of_handle(h);
    CloseHandle(h);
    return id;
}

FileIdentity identity_of(int fd)
{
    return identity_of_handle(reinterpret_cast<HANDLE>(_get_osfhandle(fd)));
}

int OutputFile::open(const std::string& path)
{
    std::wstring target = widen(path);
    if (target.empty()) return ENOENT;
    DWORD attributes = GetFileAttributesW(target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return EISDIR;
    if (HANDLE device = open_device(target); device != INVALID_HANDLE_VALUE) {
        int fd = _open_osfhandle(reinterpret_cast<intptr_t>(device), _O_WRONLY | _O_BINARY);
        if (fd < 0) {
            CloseHandle(device);
            return EMFILE;
        }
        path_ = path;
        fd_ = fd;
        return 0;
    }
    // A name no other run takes: the process, the time and a count.
    static unsigned count;
    for (int attempt = 0; attempt < 100; ++attempt) {
        char unique[64];
        std::snprintf(unique, sizeof unique, ".varonel-export-%lx-%llx-%x",
                      static_cast<unsigned long>(GetCurrentProcessId()),
                      static_cast<unsigned long long>(GetTickCount64()), ++count);
        std::string temp = dir_prefix(path) + unique;
        std::wstring wide = widen(temp);
        HANDLE h = CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE) {
            DWORD err = GetLastError();
            if (err == ERROR_FILE_EXISTS || err == ERROR_ALREADY_EXISTS) continue;
            return errno_of(err);
        }
        int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_WRONLY | _O_BINARY);
        if (fd < 0) {
            CloseHandle(h);
            DeleteFileW(wide.c_str());
            return EMFILE;
        }
        path_ = path;
        temp_ = temp;
        fd_ = fd;
        set_pending(wide);
        return 0;
    }
    return EEXIST;
}

int OutputFile::commit()
{
    if (temp_.empty()) {  // a device, written in place
        int err = _close(fd_) != 0 ? errno : 0;
        fd_ = -1;
        return err;
    }
    int err = 0;
    if (_commit(fd_) != 0) err = errno;
    if (_close(fd_) != 0 && !err) err = errno;
    fd_ = -1;
    if (!err && !MoveFileExW(widen(temp_).c_str(), widen(path_).c_str(),
                             MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        err = errno_of(GetLastError());
    if (err) {
        discard();
        return err;
    }
    clear_pending();
    temp_.clear();
    return 0;
}

void OutputFile::discard()
{
    if (fd_ >= 0) _close(fd_);
    fd_ = -1;
    clear_pending();
    if (!temp_.empty()) DeleteFileW(widen(temp_).c_str());
    temp_.clear();
}
