// KERNEL services on POSIX: files opened for reading with the error numbers
// of DOS, local memory blocks, string helpers and the fatal exit.
#include "win_internal.h"
#include "name_match.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

namespace winl {
namespace {

// File handles are numbered from 5, as DOS gave them after its five
// standard handles; a task had room for 15 files of its own.
constexpr int FIRST_FILE = 5;
constexpr int MAX_FILES = 15;

struct Block {
    std::vector<char> bytes;
    int locks = 0;
};

struct KernelState {
    int fds[MAX_FILES];
    std::map<HLOCAL, Block> blocks;
    KernelState()
    {
        for (int& f : fds) f = -1;
    }
} k;

int dos_error(int err, bool dirExists)
{
    switch (err) {
    case ENOENT: return dirExists ? 2 : 3;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return 3;
    case EMFILE:
    case ENFILE: return 4;
    default: return 5;
    }
}

std::string dir_part(const std::string& path)
{
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string last_part(const std::string& path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool is_dir(const std::string& p)
{
    struct stat st;
    return stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Opens a regular file for reading; -1 with errno, EISDIR for a directory,
// EACCES for anything else that is not a plain file.
int open_plain(const std::string& path)
{
    // Not blocking on a FIFO, and no terminal taken over.
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return -1;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        int e = (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) ? EISDIR : EACCES;
        close(fd);
        errno = e;
        return -1;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

int fd_of(HFILE h)
{
    int i = h - FIRST_FILE;
    return (i >= 0 && i < MAX_FILES) ? k.fds[i] : -1;
}

}  // namespace
}  // namespace winl

using namespace winl;

HFILE OpenFile(LPCSTR name, LPOFSTRUCT of, UINT style)
{
    OFSTRUCT dummy;
    if (!of) of = &dummy;
    memset(of, 0, sizeof *of);
    of->cBytes = BYTE(sizeof *of);
    auto fail = [of](int code) {
        of->nErrCode = WORD(code);
        return -1;
    };
    if (style & (OF_WRITE | OF_READWRITE)) return fail(5);  // this system never writes
    if (!name || !*name) return fail(2);
    int slot = -1;
    for (int i = 0; i < MAX_FILES && slot < 0; ++i)
        if (k.fds[i] < 0) slot = i;
    if (slot < 0) return fail(4);

    std::string path = name;
    int fd = open_plain(path);
    if (fd < 0 && errno == ENOENT) {
        std::string last = last_part(path);
        // "NAME." was how a name without extension was typed.
        if (last.size() > 1 && last.back() == '.' && last != ".." && last[last.size() - 2] != '.') {
            std::string bare = path.substr(0, path.size() - 1);
            fd = open_plain(bare);
            if (fd >= 0) path = bare;
        }
    }
    if (fd < 0 && errno == ENOENT) {
        std::string dir = dir_part(path), last = last_part(path);
        bool dirOk = false;
        std::string m = single_match_any_case(dir, last, &dirOk);
        if (m.empty() && last.size() > 1 && last.back() == '.')
            m = single_match_any_case(dir, last.substr(0, last.size() - 1), &dirOk);
        if (!m.empty()) {
            std::string p = (path.find('/') == std::string::npos) ? m : dir + "/" + m;
            fd = open_plain(p);
            if (fd >= 0) path = p;
        } else {
            errno = ENOENT;
        }
        if (fd < 0 && errno == ENOENT) return fail(dirOk ? 2 : 3);
    }
    if (fd < 0) return fail(dos_error(errno, is_dir(dir_part(path))));

    std::string full = path;
    if (!path.empty() && path[0] != '/') {
        char cwd[4096];
        if (getcwd(cwd, sizeof cwd)) full = std::string(cwd) + "/" + path;
    }
    copy_out(full, of->szPathName, OFS_MAXPATHNAME);
    k.fds[slot] = fd;
    return FIRST_FILE + slot;
}

int _lread(HFILE h, LPVOID buf, UINT n)
{
    int fd = fd_of(h);
    if (fd < 0 || (!buf && n)) return -1;
    size_t got = 0;
    while (got < n) {
        ssize_t r = read(fd, static_cast<char*>(buf) + got, n - got);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return -1;
        if (r == 0) break;
        got += size_t(r);
    }
    return int(got);
}

HFILE _lclose(HFILE h)
{
    int fd = fd_of(h);
    if (fd < 0) return -1;
    close(fd);
    k.fds[h - FIRST_FILE] = -1;
    return 0;
}

LONG _llseek(HFILE h, LONG offset, int origin)
{
    int fd = fd_of(h);
    if (fd < 0 || origin < 0 || origin > 2) return -1;
    static const int whence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    off_t pos = lseek(fd, off_t(offset), whence[origin]);
    if (pos < 0) return -1;
    // A huge file must not pass for a small one.
    return pos > 0x7FFFFFFF ? LONG(0x7FFFFFFF) : LONG(pos);
}

HLOCAL LocalAlloc(UINT flags, UINT n)
{
    (void)flags;  // blocks never move, and always start zeroed
    if (hooks.failAllocs > 0) {
        --hooks.failAllocs;
        return 0;
    }
    HLOCAL h = handle_new(Kind::Memory);
    if (!h) return 0;
    Block& b = k.blocks[h];
    b.bytes.assign(n ? n : 1, 0);  // a block of 0 bytes still has an address
    return h;
}

PSTR LocalLock(HLOCAL h)
{
    auto it = k.blocks.find(h);
    if (it == k.blocks.end()) return nullptr;
    ++it->second.locks;
    return it->second.bytes.data();
}

BOOL LocalUnlock(HLOCAL h)
{
    auto it = k.blocks.find(h);
    if (it == k.blocks.end() || it->second.locks == 0) return FALSE;
    return --it->second.locks > 0;
}

HLOCAL LocalFree(HLOCAL h)
{
    auto it = k.blocks.find(h);
    if (it == k.blocks.end()) return h;
    k.blocks.erase(it);
    handle_free(h);
    return 0;
}

int lstrlen(LPCSTR s) { return s ? int(strlen(s)) : 0; }

LPSTR lstrcpy(LPSTR d, LPCSTR s)
{
    if (!d) return nullptr;
    if (!s) s = "";
    memmove(d, s, strlen(s) + 1);
    return d;
}

LPSTR lstrcpyn(LPSTR d, LPCSTR s, int n)
{
    if (!d || n <= 0) return d;
    if (!s) s = "";
    size_t len = strnlen(s, size_t(n - 1));
    memmove(d, s, len);
    d[len] = '\0';
    return d;
}

LPSTR lstrcat(LPSTR d, LPCSTR s)
{
    if (!d) return nullptr;
    if (!s) return d;
    memmove(d + strlen(d), s, strlen(s) + 1);
    return d;
}

LPSTR AnsiPrev(LPCSTR start, LPCSTR cur)
{
    // One byte is one character in the single-byte character set.
    return const_cast<LPSTR>(cur > start ? cur - 1 : start);
}

int winl::vformat(LPSTR out, int cb, LPCSTR fmt, va_list ap)
{
    if (!out || cb <= 0) return 0;
    if (!fmt) {
        out[0] = '\0';
        return 0;
    }
    int n = vsnprintf(out, size_t(cb), fmt, ap);
    if (n < 0) {
        out[0] = '\0';
        return 0;
    }
    return n < cb ? n : cb - 1;
}

int wnsprintf(LPSTR out, int cb, LPCSTR fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    int n = vformat(out, cb, fmt, ap);
    va_end(ap);
    return n;
}

void FatalExit(int code) { std::_Exit(code); }
