/*
 * Lists a directory tree on POSIX and reports its .mem files through the caller's callbacks. Each
 * directory is read whole and closed before its sorted names are visited, so recursion keeps no
 * directory open. Entries are examined with lstat, which sees a link itself, while is_directory
 * uses stat and follows one.
 */
#include "dir_walk.h"

#include <algorithm>
#include <cerrno>
#include <utility>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>

#include "name_match.h"

namespace {

bool mem_name(const std::string& name)
{
    // "a.mem" has five bytes and passes; ".mem" alone has four and does not.
    return name.size() > 4 && name_equal_any_case(name.c_str() + name.size() - 4, ".mem");
}

// What a .mem name that is not a regular file is instead.
const char* not_regular(mode_t mode)
{
    if (S_ISLNK(mode)) return "a symbolic link, which is not followed";
    if (S_ISFIFO(mode)) return "a FIFO, not a regular file";
    if (S_ISSOCK(mode)) return "a socket, not a regular file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device, not a regular file";
    return "not a regular file";
}

void walk(const std::string& dir, bool recursive, const MemWalk& w)
{
    DIR* d = opendir(dir.c_str());
    if (!d) {
        w.unreadable(dir, errno);
        return;
    }
    std::vector<std::string> names;
    // readdir returns null both at the end and on failure; only errno tells them apart, so it is
    // cleared first.
    errno = 0;
    while (dirent* e = readdir(d)) {
        std::string n = e->d_name;
        if (n != "." && n != "..") names.push_back(std::move(n));
    }
    // Saved here because closedir may change errno.
    int err = errno;
    closedir(d);
    // The names read before the failure are still walked.
    if (err) w.unreadable(dir, err);
    std::sort(names.begin(), names.end());
    std::string prefix = dir.back() == '/' ? dir : dir + '/';
    for (const std::string& n : names) {
        std::string path = prefix + n;
        struct stat st;
        if (lstat(path.c_str(), &st) != 0) continue;  // gone since it was listed
        if (S_ISDIR(st.st_mode)) {
            if (recursive) walk(path, recursive, w);
        } else if (mem_name(n)) {
            if (S_ISREG(st.st_mode))
                w.found(path);
            else if (w.skipped)
                w.skipped(path, not_regular(st.st_mode));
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
    struct stat st;
    return stat(name.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
