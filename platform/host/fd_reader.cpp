#include "fd_reader.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>
#ifndef _WIN32
#include <poll.h>
#endif

namespace {

// One read(2), after waiting for input where the descriptor may have none
// yet. Returns the count, 0 at the end, or -1 with r->error set.
ssize_t read_once(FD_READER* r, void* buf, size_t n)
{
    for (;;) {
#ifndef _WIN32
        if (r->wait) {
            // A FIFO that never had a writer reads as its end; poll waits for
            // the writer (and reports the end once it has gone).
            pollfd p = {r->fd, POLLIN, 0};
            if (poll(&p, 1, -1) < 0) {
                if (errno == EINTR) continue;
                r->error = errno;
                return -1;
            }
        }
#endif
        ssize_t got = ::read(r->fd, buf, n);
        if (got >= 0) return got;
        if (errno != EINTR && errno != EAGAIN) {
            r->error = errno;
            return -1;
        }
    }
}

}  // namespace

int fd_reader_init(FD_READER* r, int fd, size_t cap)
{
    struct stat st;
    bool disk = fstat(fd, &st) == 0 && (S_ISREG(st.st_mode) || S_ISBLK(st.st_mode));
    *r = FD_READER{fd, 0, !disk, 0, 0, cap, static_cast<unsigned char*>(std::malloc(cap))};
    return r->buf != nullptr;
}

void fd_reader_free(FD_READER* r)
{
    std::free(r->buf);
    r->buf = nullptr;
}

int fd_reader_read(void* ctx, void* buf, unsigned n)
{
    FD_READER* r = static_cast<FD_READER*>(ctx);
    unsigned char* out = static_cast<unsigned char*>(buf);
    size_t done = 0;
    while (done < n) {
        if (r->pos < r->len) {
            size_t k = r->len - r->pos < n - done ? r->len - r->pos : n - done;
            std::memcpy(out + done, r->buf + r->pos, k);
            r->pos += k;
            done += k;
            continue;
        }
        // The buffer is empty: a large rest goes straight into buf.
        bool direct = n - done >= r->cap;
        ssize_t got = direct ? read_once(r, out + done, n - done) : read_once(r, r->buf, r->cap);
        if (got < 0) return -1;
        if (got == 0) break;
        if (direct) {
            done += static_cast<size_t>(got);
        } else {
            r->pos = 0;
            r->len = static_cast<size_t>(got);
        }
    }
    return static_cast<int>(done);
}
