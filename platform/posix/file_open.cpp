/*
 * Opens files for reading under names whose case may differ from the one on disk. open_default_ext
 * calls open_any_case, with an extension added on a second try, and that calls open_read_only,
 * first with the exact name and then with a match found in the directory. Failures return -1 with
 * the reason in errno.
 */
#include "file_open.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "name_match.h"

int open_read_only(const char* path, int flags)
{
    // O_NONBLOCK only keeps the open itself from waiting for a FIFO's writer.
    int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return -1;
    struct stat st;
    int refuse = 0;
    // Checked on the descriptor, so the answer is about the very file that was opened.
    if (fstat(fd, &st) != 0)
        refuse = errno;
    else if (S_ISDIR(st.st_mode))
        refuse = EISDIR;
    else if ((flags & OPEN_REGULAR_ONLY) && !S_ISREG(st.st_mode))
        refuse = EACCES;
    if (refuse) {
        ::close(fd);
        // Set after the close, which could change errno itself.
        errno = refuse;
        return -1;
    }
    int fl = fcntl(fd, F_GETFL);
    if (fl >= 0) fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
    return fd;
}

int open_any_case(const std::string& name, int flags, std::string* opened, bool* dir_ok)
{
    if (dir_ok) *dir_ok = true;
    int fd = open_read_only(name.c_str(), flags);
    // Only a missing name starts the search; any other error is the caller's answer.
    if (fd >= 0 || errno != ENOENT) {
        if (fd >= 0 && opened) *opened = name;
        return fd;
    }
    size_t slash = name.rfind('/');
    std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : name.substr(0, slash);
    std::string last = slash == std::string::npos ? name : name.substr(slash + 1);
    bool ok = false;
    // A name ending in '/' has no last part to look for, so it skips the search and dir_ok stays
    // true.
    std::string match = last.empty() ? "" : single_match_any_case(dir, last, &ok);
    if (dir_ok) *dir_ok = ok || last.empty();
    if (match.empty()) {
        errno = ENOENT;
        return -1;
    }
    // Only the last part is replaced; the directories keep the spelling given.
    std::string path = slash == std::string::npos ? match : name.substr(0, slash + 1) + match;
    fd = open_read_only(path.c_str(), flags);
    if (fd >= 0 && opened) *opened = path;
    return fd;
}

int open_default_ext(const std::string& name, const char* ext, int flags, std::string* tried,
                     std::string* opened)
{
    *tried = name;
    if (name.empty()) {
        errno = ENOENT;
        return -1;
    }
    int fd = open_any_case(name, flags, opened, nullptr);
    if (fd < 0 && name.find('.') == std::string::npos) {
        *tried = name + ext;
        fd = open_any_case(*tried, flags, opened, nullptr);
    }
    return fd;
}
