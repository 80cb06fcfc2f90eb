#include "sink.h"

#include <cerrno>
#include <cstring>

#include <unistd.h>

bool Sink::flush()
{
    if (len_ && !error_) error_ = write_(ctx_, buf_, len_);
    len_ = 0;
    return !error_;
}

void Sink::put_long(const char* p, size_t n)
{
    while (n) {
        if (len_ == CAPACITY) flush();
        size_t k = CAPACITY - len_ < n ? CAPACITY - len_ : n;
        std::memcpy(buf_ + len_, p, k);
        len_ += k;
        p += k;
        n -= k;
    }
}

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

int write_string(void* ctx, const char* p, size_t n)
{
    static_cast<std::string*>(ctx)->append(p, n);
    return 0;
}
