// KERNEL on POSIX: files with the error numbers of DOS, local memory, strings.
#include "file_open.h"
#include "file_table.h"
#include "path_parts.h"
#include "win_internal.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

using namespace winl;

namespace {

struct Block {
    std::vector<char> bytes;
    int locks = 0;
};

FILE_TABLE<int> fds(-1);
std::map<HLOCAL, Block> blocks;

// An open that failed other than for a missing name, as DOS numbered it.
int dos_error(int err)
{
    switch (err) {
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return DOS_PATH_NOT_FOUND;
    case EMFILE:
    case ENFILE:
        return DOS_TOO_MANY_OPEN_FILES;
    default:
        return DOS_ACCESS_DENIED;
    }
}

int fd_of(HFILE h) { return fds.of(h); }

}  // namespace

HFILE OpenFile(LPCSTR name, OFSTRUCT* of, UINT style)
{
    *of = OFSTRUCT{};
    of->cBytes = BYTE(sizeof *of);
    auto fail = [of](int code) {
        of->nErrCode = WORD(code);
        return -1;
    };
    (void)style;  // always OF_READ: nothing here writes
    if (!name || !*name) return fail(DOS_FILE_NOT_FOUND);
    int slot = fds.free_slot();
    if (slot < 0) return fail(DOS_TOO_MANY_OPEN_FILES);

    std::string path;
    int fd = open_any_case(name, OPEN_REGULAR_ONLY, &path);
    // "NAME." was how a name without extension was typed.
    std::string last = path_base(name);
    if (fd < 0 && errno == ENOENT && last.size() > 1 && last.back() == '.' &&
        last[last.size() - 2] != '.')
        fd = open_any_case(std::string(name, std::strlen(name) - 1), OPEN_REGULAR_ONLY, &path);
    if (fd < 0) return fail(errno == ENOENT ? DOS_FILE_NOT_FOUND : dos_error(errno));

    char cwd[4096];
    if (path[0] != '/' && getcwd(cwd, sizeof cwd)) path = std::string(cwd) + "/" + path;
    copy_out(path, of->szPathName, OFS_MAXPATHNAME);
    return fds.put(slot, fd);
}

int _lread(HFILE h, LPVOID buf, UINT n)
{
    int fd = fd_of(h);
    if (fd < 0 || (!buf && n)) return -1;
    size_t got = 0;
    for (ssize_t r = 1; got < n && r != 0;) {
        r = read(fd, static_cast<char*>(buf) + got, n - got);
        if (r < 0 && errno != EINTR) return -1;
        if (r > 0) got += size_t(r);
    }
    return int(got);
}

HFILE _lclose(HFILE h)
{
    int fd = fd_of(h);
    if (fd < 0) return -1;
    close(fd);
    fds.remove(h);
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

// Blocks never move, and always start zeroed.
HLOCAL LocalAlloc(UINT, UINT n)
{
    if (test_services && test_services->refuse_alloc && test_services->refuse_alloc()) return 0;
    HLOCAL h = handle_new();
    if (h) blocks[h].bytes.assign(n ? n : 1, 0);  // a block of 0 bytes still has an address
    return h;
}

PSTR LocalLock(HLOCAL h)
{
    auto it = blocks.find(h);
    if (it == blocks.end()) return nullptr;
    ++it->second.locks;
    return it->second.bytes.data();
}

BOOL LocalUnlock(HLOCAL h)
{
    auto it = blocks.find(h);
    if (it == blocks.end() || it->second.locks == 0) return FALSE;
    return --it->second.locks > 0;
}

HLOCAL LocalFree(HLOCAL h)
{
    if (!blocks.erase(h)) return h;
    handle_free(h);
    return 0;
}

// One byte is one character in the single-byte character set.
LPSTR AnsiPrev(LPCSTR start, LPCSTR cur)
{
    return const_cast<LPSTR>(cur > start ? cur - 1 : start);
}

void FatalExit(int code) { std::_Exit(code); }
