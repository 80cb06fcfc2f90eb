/*
 * Reads a descriptor in sequence through a buffer that is refilled only once it is used up. After
 * fd_reader_init, fd_reader_take copies out buffered bytes and gets more from fd_reader_read_once;
 * fd_reader_read wraps it as a callback. They share pos, len and base, so nothing else may move
 * the descriptor between calls.
 */
#include "fd_reader.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

int fd_is_disk(int fd)
{
    struct stat st;
    return fstat(fd, &st) == 0 && (S_ISREG(st.st_mode) || S_ISBLK(st.st_mode));
}

int fd_reader_init(FD_READER* r, int fd, size_t cap)
{
    *r = FD_READER{fd,
                   0,
                   !fd_is_disk(fd),
                   0,
                   0,
                   cap,
                   static_cast<unsigned char*>(std::malloc(cap)),
                   0,
                   fd_wait_readable};
    // A disk file may arrive partly read, so a rewind goes back to this offset, not to 0. If lseek
    // fails, start is -1 and fd_reader_rewind refuses.
    if (!r->wait) r->start = static_cast<long long>(::lseek(fd, 0, SEEK_CUR));
    return r->buf != nullptr;
}

int fd_reader_rewind(FD_READER* r)
{
    if (r->wait || r->start < 0 || ::lseek(r->fd, static_cast<off_t>(r->start), SEEK_SET) < 0)
        return -1;
    // Buffered bytes belong to the old position; emptying the buffer makes the next take read
    // afresh.
    r->pos = r->len = 0;
    r->base = 0;
    r->error = 0;
    return 0;
}

void fd_reader_free(FD_READER* r)
{
    std::free(r->buf);
    r->buf = nullptr;
}

long fd_reader_read_once(FD_READER* r, unsigned char* dst, size_t n)
{
    for (;;) {
        if (r->wait && r->ready) {
            int ready = r->ready(r->fd);
            if (ready == 0) return 0;
            if (ready < 0) {
                if (errno == EINTR) continue;
                r->error = errno;
                return -1;
            }
        }
        ssize_t got = ::read(r->fd, dst, n);
        if (got >= 0) return static_cast<long>(got);
        // On EINTR or EAGAIN the loop starts over, so a descriptor that needs waiting for is
        // waited for again.
        if (errno != EINTR && errno != EAGAIN) {
            r->error = errno;
            return -1;
        }
    }
}

size_t fd_reader_take(FD_READER* r, void* buf, size_t n, int* failed)
{
    unsigned char* out = static_cast<unsigned char*>(buf);
    size_t done = 0;
    *failed = 0;
    while (done < n) {
        if (r->pos < r->len) {
            size_t k = r->len - r->pos < n - done ? r->len - r->pos : n - done;
            std::memcpy(out + done, r->buf + r->pos, k);
            r->pos += k;
            done += k;
            continue;
        }
        // The buffer is used up: the descriptor's position is base + len. A
        // large rest goes straight into buf.
        r->base += static_cast<long long>(r->len);
        r->pos = r->len = 0;
        // With cap 65536, a rest of 90000 bytes is read straight into buf, while a rest of 20000
        // refills the buffer first.
        bool direct = n - done >= r->cap;
        long got = direct ? fd_reader_read_once(r, out + done, n - done)
                          : fd_reader_read_once(r, r->buf, r->cap);
        if (got < 0) {
            *failed = 1;
            break;
        }
        if (got == 0) break;
        if (direct) {
            // Direct bytes never enter the buffer, so base moves now; buffered ones are added once
            // used up.
            r->base += got;
            done += static_cast<size_t>(got);
        } else {
            r->len = static_cast<size_t>(got);
        }
    }
    return done;
}

int fd_reader_read(void* ctx, void* buf, unsigned n)
{
    int failed;
    size_t done = fd_reader_take(static_cast<FD_READER*>(ctx), buf, n, &failed);
    // A failure gives -1 even when some bytes were already copied.
    return failed ? -1 : static_cast<int>(done);
}
