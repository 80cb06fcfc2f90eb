// Files: read-only opens with the DOS file system's case-blind names, and
// reads through a bounded buffer per handle, as DOS kept disk buffers. The
// buffer is invisible to callers: read and lseek give exactly what the
// plain calls on the file would give.
//
// An input that cannot seek (a pipe, a FIFO) is read once only, so its
// buffer keeps the last bytes read, up to HISTORY_MAX, and lseek moves
// within them: paging back works there as far as they reach, and fails
// plainly beyond. An input that can block (anything but a regular file or
// a disk) is waited for with the keyboard watched, so that Ctrl-C is heard.
#include "dosio.h"
#include "dos_internal.h"
#include "file_open.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr size_t FILE_BUF_SIZE = 32768;
constexpr size_t HISTORY_MAX = 1 << 20;
constexpr int MAX_FILES = 16;

struct FileSlot {
    int fd = -1;                   // -1 when the slot is free
    unsigned char* buf = nullptr;  // cap bytes
    size_t cap = 0;                // FILE_BUF_SIZE, or up to HISTORY_MAX for an unseekable input
    long base = 0;                 // file offset of buf[0]
    size_t len = 0;                // bytes held in buf
    size_t pos = 0;                // next byte to hand out; base + pos is the position
    bool seekable = true;
    bool may_block = false;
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

// Room behind the bytes held, for an input read once: the buffer grows to
// HISTORY_MAX, then forgets its older half.
bool make_room(FileSlot* s)
{
    if (s->len < s->cap) return true;
    if (s->cap < HISTORY_MAX) {
        size_t cap = s->cap * 2;
        unsigned char* grown = static_cast<unsigned char*>(std::realloc(s->buf, cap));
        if (!grown) return false;
        s->buf = grown;
        s->cap = cap;
        return true;
    }
    size_t drop = s->cap / 2;
    std::memmove(s->buf, s->buf + drop, s->len - drop);
    s->base += static_cast<long>(drop);
    s->len -= drop;
    s->pos -= drop;
    return true;
}

// One read(2) into dst, waited for with the keyboard watched when it may
// block. 0 at the end, or when Ctrl-C was typed meanwhile; -1 on failure.
ssize_t read_some(FileSlot* s, unsigned char* dst, size_t n)
{
    if (s->may_block && !dos_wait_readable(s->fd)) return 0;
    ssize_t got;
    do got = ::read(s->fd, dst, n);
    while (got < 0 && errno == EINTR);
    return got;
}

// A handle with its read buffer for a descriptor just opened; -1, the
// descriptor closed, when there is no room for one.
int adopt(int fd)
{
    if (fd < 0) return -1;
    FileSlot* s = slot_of(-1);
    unsigned char* buf = s ? static_cast<unsigned char*>(std::malloc(FILE_BUF_SIZE)) : nullptr;
    if (!buf) {
        ::close(fd);
        return -1;
    }
    struct stat st;
    bool disk = fstat(fd, &st) == 0 && (S_ISREG(st.st_mode) || S_ISBLK(st.st_mode));
    *s = {fd, buf, FILE_BUF_SIZE, 0, 0, 0, ::lseek(fd, 0, SEEK_CUR) >= 0, !disk};
    return fd;
}

}  // namespace

int dos_open(const char* name)
{
    if (!name || !*name) return -1;
    return adopt(open_any_case(name, 0));
}

int dos_open_default_ext(const char* name, const char* ext, char* opened)
{
    std::string tried;
    int fd = open_default_ext(name ? name : "", ext, 0, &tried);
    std::memcpy(opened, tried.c_str(), tried.size() + 1);
    return adopt(fd);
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
        ssize_t got;
        if (!s->seekable) {
            // Everything goes through the buffer, so that it can be read again.
            if (!make_room(s)) return done ? static_cast<int>(done) : -1;
            got = read_some(s, s->buf + s->len, s->cap - s->len);
            if (got > 0) s->len += static_cast<size_t>(got);
        } else {
            // The buffer is used up: the file's own position is base + len.
            s->base += static_cast<long>(s->len);
            s->len = s->pos = 0;
            bool direct = n - done >= FILE_BUF_SIZE;  // a long read goes straight in
            got = direct ? read_some(s, out + done, n - done) : read_some(s, s->buf, s->cap);
            if (got > 0 && direct) {
                s->base += got;
                done += static_cast<size_t>(got);
            } else if (got > 0) {
                s->len = static_cast<size_t>(got);
            }
        }
        if (got < 0) return done ? static_cast<int>(done) : -1;
        if (got == 0) break;
    }
    return static_cast<int>(done);
}

long dos_lseek(int handle, long offset, int origin)
{
    FileSlot* s = handle >= 0 ? slot_of(handle) : nullptr;
    if (!s) return -1;
    long target;
    switch (origin) {
    case DOS_SEEK_SET:
        target = offset;
        break;
    case DOS_SEEK_CUR:
        target = s->base + static_cast<long>(s->pos) + offset;
        break;
    default:
        return -1;
    }
    if (target < 0) return -1;
    // Inside the buffer: only the buffer's own position moves.
    if (target >= s->base && target <= s->base + static_cast<long>(s->len)) {
        s->pos = static_cast<size_t>(target - s->base);
        return target;
    }
    if (!s->seekable) return -1;  // forgotten, or not read yet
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
