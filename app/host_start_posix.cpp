#include "host_start.h"

#include <cerrno>

#include <fcntl.h>

void host_start(int*, char***)
{
    // A closed standard descriptor would be taken by the next file opened:
    // the .MEM file would become the keyboard, or the temporary output file
    // would get the error messages. Each is taken by /dev/null, read-only,
    // so that a read gives the end of the input and a write still fails
    // (EBADF), as it would have on the closed descriptor.
    for (int fd = 0; fd <= 2; ++fd)
        if (fcntl(fd, F_GETFD) < 0 && errno == EBADF)
            open("/dev/null", O_RDONLY);  // the lowest free number: fd itself
}
