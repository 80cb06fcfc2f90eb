// Files: read-only opens with the DOS file system's case-blind names, and
// reads through the host's buffered reader, one per handle, as DOS kept
// disk buffers. The buffer is invisible to callers: read and lseek give
// exactly what the plain calls on the file would give.
//
// What paging adds: an input that cannot seek (a pipe, a FIFO) is read once
// only, so its buffer keeps the last bytes read, up to HISTORY_MAX, and
// lseek moves within them: paging back works there as far as they reach,
// and fails plainly beyond. An input that can block (anything but a disk
// file) is waited for with the keyboard watched, so that Ctrl-C is heard.
#include "dosio.h"
#include "dos_internal.h"
#include "fd_reader.h"
#include "file_open.h"

#include <cstdlib>
#include <cstring>

#include <unistd.h>

namespace {

constexpr size_t FILE_BUF_SIZE = 32768;
constexpr size_t HISTORY_MAX = 1 << 20;
constexpr int MAX_FILES = 16;

struct FileSlot {
    FD_READER r{-1, 0, 0, 0, 0, 0, nullptr};  // r.fd -1: the slot is free
    bool seekable = true;
};

FileSlot files[MAX_FILES];

// The slot of an open handle; slot_of(-1) finds a free one.
FileSlot* slot_of(int handle)
{
    if (handle < -1) return nullptr;
    for (FileSlot& s : files)
        if (s.r.fd == handle) return &s;
    return nullptr;
}

// Room behind the bytes held, for an input read once: the buffer grows to
// HISTORY_MAX, then forgets its older half.
bool make_room(FD_READER* r)
{
    if (r->len < r->cap) return true;
    if (r->cap < HISTORY_MAX) {
        size_t cap = r->cap * 2;
        unsigned char* grown = static_cast<unsigned char*>(std::realloc(r->buf, cap));
        if (!grown) return false;
        r->buf = grown;
        r->cap = cap;
        return true;
    }
    size_t drop = r->cap / 2;
    std::memmove(r->buf, r->buf + drop, r->len - drop);
    r->base += static_cast<long long>(drop);
    r->len -= drop;
    r->pos -= drop;
    return true;
}

// A handle with its reader for a descriptor just opened; -1, the
// descriptor closed, when there is no room for one.
int adopt(int fd)
{
    if (fd < 0) return -1;
    FileSlot* s = slot_of(-1);
    if (!s || !fd_reader_init(&s->r, fd, FILE_BUF_SIZE)) {
        if (s) *s = FileSlot{};
        ::close(fd);
        return -1;
    }
    s->r.ready = dos_wait_readable;
    s->seekable = ::lseek(fd, 0, SEEK_CUR) >= 0;
    return fd;
}

// An input read once: everything goes through the buffer, so that it can
// be read again.
int read_kept(FD_READER* r, unsigned char* out, size_t n)
{
    size_t done = 0;
    while (done < n) {
        if (r->pos < r->len) {
            size_t take = r->len - r->pos;
            if (take > n - done) take = n - done;
            std::memcpy(out + done, r->buf + r->pos, take);
            r->pos += take;
            done += take;
            continue;
        }
        if (!make_room(r)) return done ? static_cast<int>(done) : -1;
        long got = fd_reader_read_once(r, r->buf + r->len, r->cap - r->len);
        if (got < 0) return done ? static_cast<int>(done) : -1;
        if (got == 0) break;
        r->len += static_cast<size_t>(got);
    }
    return static_cast<int>(done);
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
    if (!s->seekable) return read_kept(&s->r, static_cast<unsigned char*>(buf), n);
    int failed;
    size_t done = fd_reader_take(&s->r, buf, n, &failed);
    return failed && !done ? -1 : static_cast<int>(done);
}

long dos_lseek(int handle, long offset, int origin)
{
    FileSlot* s = handle >= 0 ? slot_of(handle) : nullptr;
    if (!s) return -1;
    FD_READER* r = &s->r;
    long long target;
    switch (origin) {
    case DOS_SEEK_SET:
        target = offset;
        break;
    case DOS_SEEK_CUR:
        target = r->base + static_cast<long long>(r->pos) + offset;
        break;
    default:
        return -1;
    }
    if (target < 0) return -1;
    // Inside the buffer: only the buffer's own position moves.
    if (target >= r->base && target <= r->base + static_cast<long long>(r->len)) {
        r->pos = static_cast<size_t>(target - r->base);
        return static_cast<long>(target);
    }
    if (!s->seekable) return -1;  // forgotten, or not read yet
    off_t at = ::lseek(r->fd, static_cast<off_t>(target), SEEK_SET);
    if (at < 0) return -1;
    r->base = at;
    r->len = r->pos = 0;
    return static_cast<long>(at);
}

int dos_close(int handle)
{
    FileSlot* s = handle >= 0 ? slot_of(handle) : nullptr;
    if (!s) return -1;
    fd_reader_free(&s->r);
    ::close(s->r.fd);
    *s = FileSlot{};
    return 0;
}
