#include "file_open.h"

#include <cerrno>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "name_match.h"
#include "path_parts.h"

namespace {

// The one entry of dir whose name equals name without regard to case; ""
// when there is none or more than one. *dir_ok tells whether dir was read.
std::string single_match_any_case(const std::string& dir, const std::string& name, bool* dir_ok)
{
    DIR* dp = opendir(dir.c_str());
    *dir_ok = dp != nullptr;
    if (!dp) return "";
    std::string found;
    int count = 0;
    while (const dirent* e = readdir(dp)) {
        if (name_equal_folded(e->d_name, name.c_str())) {
            found = e->d_name;
            ++count;
        }
    }
    closedir(dp);
    return count == 1 ? found : "";
}

}  // namespace

int open_read_only(const char* path, int flags)
{
    // O_NONBLOCK only keeps the open itself from waiting for a FIFO's writer.
    int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return -1;
    struct stat st;
    int refuse = 0;
    if (fstat(fd, &st) != 0)
        refuse = errno;
    else if (S_ISDIR(st.st_mode))
        refuse = EISDIR;
    else if ((flags & OPEN_REGULAR_ONLY) && !S_ISREG(st.st_mode))
        refuse = EACCES;
    if (refuse) {
        ::close(fd);
        errno = refuse;
        return -1;
    }
    int fl = fcntl(fd, F_GETFL);
    if (fl >= 0) fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
    return fd;
}

int open_any_case(const std::string& name, int flags, std::string* opened)
{
    int fd = open_read_only(name.c_str(), flags);
    if (fd >= 0 || errno != ENOENT) {
        if (fd >= 0 && opened) *opened = name;
        return fd;
    }
    std::string last = path_base(name);
    bool dir_ok = false;
    std::string match = last.empty() ? "" : single_match_any_case(path_dir(name), last, &dir_ok);
    if (match.empty()) {
        errno = dir_ok || last.empty() ? ENOENT : ENOTDIR;
        return -1;
    }
    std::string path = path_prefix(name) + match;
    fd = open_read_only(path.c_str(), flags);
    if (fd >= 0 && opened) *opened = path;
    return fd;
}
