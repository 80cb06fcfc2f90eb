// The walk on Windows: the directory listed with FindFirstFileW, its names
// in UTF-8 and sorted by their bytes, as on POSIX. A reparse point below
// the directory (a symbolic link, a junction) is not followed, nor taken as
// a file, as a symbolic link is not on POSIX.
#include "dir_walk.h"

#include <algorithm>
#include <cerrno>
#include <vector>

#include <windows.h>

#include "name_match.h"
#include "wide_text.h"

namespace {

bool mem_name(const std::string& name)
{
    return name.size() > 4 && name_equal_any_case(name.c_str() + name.size() - 4, ".mem");
}

struct Found {
    std::string name;
    DWORD attributes;
    bool operator<(const Found& o) const { return name < o.name; }
};

void walk(const std::string& dir, bool recursive, const MemWalk& w)
{
    std::string prefix = dir.back() == '/' || dir.back() == '\\' ? dir : dir + '/';
    WIN32_FIND_DATAW data;
    HANDLE h = FindFirstFileW(widen(prefix + "*").c_str(), &data);
    if (h == INVALID_HANDLE_VALUE) {
        DWORD err = GetLastError();
        if (err != ERROR_FILE_NOT_FOUND) w.unreadable(dir, errno_of(err));
        return;
    }
    std::vector<Found> entries;
    do {
        std::string n = narrow(data.cFileName);
        if (!n.empty() && n != "." && n != "..") entries.push_back({n, data.dwFileAttributes});
    } while (FindNextFileW(h, &data));
    DWORD err = GetLastError();
    FindClose(h);
    if (err != ERROR_NO_MORE_FILES) w.unreadable(dir, errno_of(err));
    std::sort(entries.begin(), entries.end());
    for (const Found& e : entries) {
        if (e.attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
            if (mem_name(e.name) && w.skipped)
                w.skipped(prefix + e.name, "a symbolic link, which is not followed");
        } else if (e.attributes & FILE_ATTRIBUTE_DIRECTORY) {
            if (recursive) walk(prefix + e.name, recursive, w);
        } else if (mem_name(e.name)) {
            w.found(prefix + e.name);
        }
    }
}

}  // namespace

void walk_mem_files(const std::string& dir, bool recursive, const MemWalk& w)
{
    walk(dir, recursive, w);
}

bool is_directory(const std::string& name)
{
    DWORD a = GetFileAttributesW(widen(name).c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}
