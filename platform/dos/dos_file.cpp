// Files: read-only opens with the DOS file system's case-blind names, and
// reads through a bounded buffer per handle, as DOS kept disk buffers. The
// buffer is invisible to callers: read and lseek give exactly what the
// plain calls on the file would give.
#include "dosio.h"
#include "file_open.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr size_t FILE_BUF_SIZE = 32768;
constexpr int MAX_FILES = 16;

struct FileSlot {
    int fd = -1;                   // -1 when the slot is free
    unsigned char* buf = nullptr;  // FILE_BUF_SIZE bytes
    long base = 0;                 // file offset of buf[0]
    size_t len = 0;                // bytes held in buf
    size_t pos = 0;                // next byte to hand out; base + pos is the position
};

FileSlot files[MAX_FILES];

// The slot of an open handle; slot_of(-1) finds a free one.
FileSlot* slot_of(int handle)
{
    if (handle < -1) return nullptr;
    for (FileSlot& s : files)
        if (s.fd == handle) return &s;
    return nullptr;
}

}  // namespace

int dos_open(const char* name)
{
    if (!name || !*name) return -1;
    int fd = open_any_case(name, 0, nullptr, nullptr);
    if (fd < 0) return -1;
    FileSlot* s = slot_of(-1);
    unsigned char* buf = s ? static_cast<unsigned char*>(std::malloc(FILE_BUF_SIZE)) : nullptr;
    if (!buf) {
        ::close(fd);
        return -1;
    }
    *s = {fd, buf, 0, 0, 0};
    return fd;
}

int dos_read(int handle, void* buf, unsigned n)
{
    FileSlot* s = handle >= 0 ? slot_of(handle) : nullptr;
    if (!s) return -1;
    unsigned char* out = static_cast<unsigned char*>(buf);
    size_t done = 0;
    while (done < n) {
        if (s->pos < s->len) {
            size_t take = s->len - s->pos;
            if (take > n - done) take = n - done;
            std::memcpy(out + done, s->buf + s->pos, take);
            s->pos += take;
            done += take;
            continue;
        }
        // The buffer is used up: the file's own position is base + len.
        s->base += static_cast<long>(s->len);
        s->len = s->pos = 0;
        bool direct = n - done >= FILE_BUF_SIZE;  // a long read goes straight in
        ssize_t got;
        do {
            got =
                direct ? ::read(s->fd, out + done, n - done) : ::read(s->fd, s->buf, FILE_BUF_SIZE);
        } while (got < 0 && errno == EINTR);
        if (got < 0) return done ? static_cast<int>(done) : -1;
        if (got == 0) break;
        if (direct) {
            s->base += got;
            done += static_cast<size_t>(got);
        } else {
            s->len = static_cast<size_t>(got);
        }
    }
    return static_cast<int>(done);
}

long dos_lseek(int handle, long offset, int origin)
{
    FileSlot* s = handle >= 0 ? slot_of(handle) : nullptr;
    if (!s) return -1;
    long target;
    switch (origin) {
    case DOS_SEEK_SET: target = offset; break;
    case DOS_SEEK_CUR: target = s->base + static_cast<long>(s->pos) + offset; break;
    case DOS_SEEK_END: {
        off_t end = ::lseek(s->fd, offset, SEEK_END);
        if (end < 0) return -1;
        s->base = end;
        s->len = s->pos = 0;
        return end;
    }
    default: return -1;
    }
    if (target < 0) return -1;
    // Inside the buffer: only the buffer's own position moves.
    if (target >= s->base && target <= s->base + static_cast<long>(s->len)) {
        s->pos = static_cast<size_t>(target - s->base);
        return target;
    }
    off_t at = ::lseek(s->fd, target, SEEK_SET);
    if (at < 0) return -1;
    s->base = at;
    s->len = s->pos = 0;
    return at;
}

int dos_close(int handle)
{
    FileSlot* s = handle >= 0 ? slot_of(handle) : nullptr;
    if (!s) return -1;
    std::free(s->buf);
    ::close(s->fd);
    *s = FileSlot{};
    return 0;
}
