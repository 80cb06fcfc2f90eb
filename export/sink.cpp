/*
 * The paths of Sink that empty its buffer into the write function.
 */
#include "sink.h"

#include <cstring>

bool Sink::flush()
{
    if (len_ && !error_) error_ = write_(ctx_, buf_, len_);
    // Emptied even after an error, so put_long always gets room and ends.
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
