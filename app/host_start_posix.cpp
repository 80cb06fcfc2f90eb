#include "host_start.h"

#include <cerrno>

#include <fcntl.h>

void host_start(int*, char***)
{
    // Read-only, so that a read gives the end of the input and a write still
    // fails (EBADF), as it would have on the closed descriptor.
    for (int fd = 0; fd <= 2; ++fd)
        if (fcntl(fd, F_GETFD) < 0 && errno == EBADF)
            open("/dev/null", O_RDONLY);  // the lowest free number: fd itself
}
