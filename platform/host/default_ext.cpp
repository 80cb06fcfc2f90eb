// The console's rule for a name typed without extension, over the host's
// open_any_case: one rule for every host (platform/windows builds this
// file too).
#include <cerrno>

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
    if (fd < 0 && name.find('.') == std::string::npos) {
        *tried = name + ext;
        fd = open_any_case(*tried, flags, opened);
    }
    return fd;
}
