#include "input.h"

#include <cerrno>
#include <cstring>

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Waits until a FIFO's writer has written or gone: poll reports neither
// before a writer has come.
void wait_for_writer(FdInput* in)
{
    pollfd p = {in->fd, POLLIN, 0};
    while (poll(&p, 1, -1) < 0 && errno == EINTR) {}
    in->await_writer = false;
}

// One read(2), retried when a signal interrupts it. Returns the count, 0 at
// the end, or -1 with in->error set.
ssize_t read_once(FdInput* in, void* buf, size_t n)
{
    if (in->await_writer) wait_for_writer(in);
    for (;;) {
        ssize_t r = ::read(in->fd, buf, n);
        if (r >= 0) return r;
        if (errno != EINTR) {
            in->error = errno;
            return -1;
        }
    }
}

}  // namespace

void FdInput::reset(int descriptor)
{
    fd = descriptor, error = 0, pos = len = 0;
    struct stat st;
    await_writer = descriptor >= 0 && fstat(descriptor, &st) == 0 && S_ISFIFO(st.st_mode);
}

int read_fd_input(void* ctx, void* buf, unsigned n)
{
    FdInput* in = static_cast<FdInput*>(ctx);
    unsigned char* out = static_cast<unsigned char*>(buf);
    size_t done = 0;
    while (done < n) {
        if (in->pos < in->len) {
            size_t k = in->len - in->pos < n - done ? in->len - in->pos : n - done;
            std::memcpy(out + done, in->buf + in->pos, k);
            in->pos += k;
            done += k;
            continue;
        }
        // The buffer is empty: a large rest goes straight into buf.
        bool direct = n - done >= FdInput::CAPACITY;
        ssize_t r = direct ? read_once(in, out + done, n - done)
                           : read_once(in, in->buf, FdInput::CAPACITY);
        if (r < 0) return -1;
        if (r == 0) break;
        if (direct) {
            done += static_cast<size_t>(r);
        } else {
            in->pos = 0;
            in->len = static_cast<size_t>(r);
        }
    }
    return static_cast<int>(done);
}
