// The console's rule for a name typed without extension, over the host's
// open_any_case: one rule for every host.
#include <cerrno>

#include "default_ext.h"
#include "file_open.h"

int open_default_ext(const std::string& name, const char* ext, int flags, std::string* tried,
                     std::string* opened)
{
    *tried = name;
    if (name.empty()) {
        errno = ENOENT;
        return -1;
    }
    int fd = open_any_case(name, flags, opened);
    if (fd < 0 && takes_default_ext(name.c_str())) {
        int first = errno;
        *tried = name + ext;
        fd = open_any_case(*tried, flags, opened);
        // The name is there but cannot be opened (a link loop, no
        // permission) and the other is not there at all: the first reason
        // says more. A directory is the usual way to ask for the other.
        if (fd < 0 && errno == ENOENT && first != ENOENT && first != EISDIR) {
            *tried = name;
            errno = first;
        }
    }
    return fd;
}
