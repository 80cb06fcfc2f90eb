#include "fd_reader.h"

#include <poll.h>

int fd_wait_readable(int fd)
{
    // A FIFO that never had a writer reads as its end; poll waits for the
    // writer (and reports the end once it has gone).
    pollfd p = {fd, POLLIN, 0};
    return poll(&p, 1, -1) < 0 ? -1 : 1;
}
