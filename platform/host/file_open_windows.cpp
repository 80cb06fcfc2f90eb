// Opening a file for reading on Windows: the name in UTF-8, opened with the
// wide API so that any name the file system holds can be given, and handed
// back as a C run-time descriptor in binary mode, so that the readers above
// stay the same on both hosts. The file system already ignores case, so the
// any-case match is the plain open; the name opened is the one its directory
// holds, as on POSIX.
#include "file_open.h"

#include <cerrno>
#include <cstdint>

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "wide_text.h"

int open_read_only(const char* path, int flags)
{
    std::wstring wide = widen(path ? path : "");
    if (wide.empty()) {
        errno = ENOENT;
        return -1;
    }
    DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        errno = EISDIR;
        return -1;
    }
    // Others may go on writing, renaming or removing the file meanwhile, as
    // on POSIX; the handle is not inherited by any child.
    HANDLE h = CreateFileW(wide.c_str(), GENERIC_READ,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        errno = errno_of(GetLastError());
        return -1;
    }
    if ((flags & OPEN_REGULAR_ONLY) && GetFileType(h) != FILE_TYPE_DISK) {
        CloseHandle(h);
        errno = EACCES;
        return -1;
    }
    int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_RDONLY | _O_BINARY);
    if (fd < 0) {
        CloseHandle(h);
        errno = EMFILE;
    }
    return fd;
}

int open_any_case(const std::string& name, int flags, std::string* opened)
{
    int fd = open_read_only(name.c_str(), flags);
    if (fd < 0 || !opened) return fd;
    // The last part as the directory spells it (CUSTOMER.MEM for customer.mem).
    *opened = name;
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW(widen(name).c_str(), &found);
    if (find != INVALID_HANDLE_VALUE) {
        FindClose(find);
        std::string spelled = narrow(found.cFileName);
        size_t cut = name.find_last_of("/\\:");
        std::string last = cut == std::string::npos ? name : name.substr(cut + 1);
        if (!spelled.empty() && spelled.size() == last.size())
            opened->replace(opened->size() - last.size(), last.size(), spelled);
    }
    return fd;
}
