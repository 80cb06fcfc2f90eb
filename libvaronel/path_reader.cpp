// The reader of a path: the library's one use of the host's files, apart so
// that a build of the memory and callback readers alone (the page's
// WebAssembly) links no file I/O.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include <unistd.h>

#include "default_ext.h"
#include "fd_reader.h"
#include "file_open.h"
#include "reader.h"

namespace {

using namespace varonel;

void close_file(void* ctx)
{
    FD_READER* file = static_cast<FD_READER*>(ctx);
    if (file->buf) ::close(file->fd);
    fd_reader_free(file);
    delete file;
}

int rewind_file(void* ctx) { return fd_reader_rewind(static_cast<FD_READER*>(ctx)); }

int keep_path(varonel_reader* r, const std::string& path)
{
    r->path = static_cast<char*>(std::malloc(path.size() + 1));
    if (!r->path) return fail(r, VARONEL_E_NOMEM, ENOMEM, "out of memory");
    std::memcpy(r->path, path.c_str(), path.size() + 1);
    return VARONEL_OK;
}

int open_path(const char* path, const varonel_options* options, varonel_reader** reader)
{
    if (!reader) return VARONEL_E_ARGUMENT;
    varonel_reader* r = *reader = make_reader();
    if (!r) return VARONEL_E_NOMEM;
    if (!path) return fail(r, VARONEL_E_ARGUMENT, 0, "no path");
    int code = start(r, options);
    if (code != VARONEL_OK) return code;
    int fd;
    std::string opened;
    if (r->flags & VARONEL_DEFAULT_EXT) {
        std::string tried;
        fd = open_default_ext(path, MEM_DEFAULT_EXT, 0, &tried, &opened);
        if (fd < 0) opened = tried;
    } else {
        // An empty path names no file (open(2) says ENOENT too).
        fd = *path ? open_read_only(path, 0) : (errno = ENOENT, -1);
        opened = path;
    }
    int err = errno;
    if (int rc = keep_path(r, opened)) {
        if (fd >= 0) ::close(fd);
        return rc;
    }
    if (fd < 0) {
        char name[1024];
        return fail(r, VARONEL_E_OPEN, err, "cannot open %s: %s",
                    shown(reinterpret_cast<const unsigned char*>(opened.data()), opened.size(),
                          name, sizeof name),
                    std::strerror(err));
    }
    FD_READER* file = new (std::nothrow) FD_READER{-1, 0, 0, 0, 0, 0, nullptr};
    if (!file || !fd_reader_init(file, fd, FD_READER_BUF_SIZE)) {
        delete file;
        ::close(fd);
        return fail(r, VARONEL_E_NOMEM, ENOMEM, "out of memory");
    }
    r->input = Input{fd_reader_read, file, &file->error, close_file, rewind_file};
    r->stream = mem_stream_begin(r->input.read, r->input.ctx);
    return VARONEL_OK;
}

}  // namespace

extern "C" int varonel_open_path(const char* path, const varonel_options* options,
                                 varonel_reader** reader)
{
    // The path reader builds names as strings: a failed allocation there is
    // the one exception the library can meet, and it stops here.
    int rc;
    try {
        rc = open_path(path, options, reader);
    } catch (...) {
        rc = VARONEL_E_NOMEM;
    }
    return opened(rc, reader);
}
