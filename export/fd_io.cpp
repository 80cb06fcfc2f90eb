/*
 * Fits an FD_READER and a plain descriptor to callbacks that get their state through a void
 * pointer.
 */
#include "fd_io.h"

#include <cerrno>
#include <climits>

#include <unistd.h>

ptrdiff_t read_fd_reader(void* ctx, void* buf, size_t n)
{
    // Capped because a bare cast would wrap: with a 32-bit unsigned, 2^32 would become 0.
    return fd_reader_read(ctx, buf, n < UINT_MAX ? static_cast<unsigned>(n) : UINT_MAX);
}

int rewind_fd_reader(void* ctx) { return fd_reader_rewind(static_cast<FD_READER*>(ctx)); }

int write_fd(void* ctx, const char* p, size_t n)
{
    int fd = *static_cast<int*>(ctx);
    while (n) {
        ssize_t w = ::write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (w == 0) return EIO;  // no progress: taken as a failed device
        p += w;
        n -= static_cast<size_t>(w);
    }
    return 0;
}
