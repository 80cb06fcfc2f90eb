// The console's buffered file layer against the plain calls: random reads
// and seeks on a file must give exactly what pread gives at the same place,
// and on a pipe (read once, kept for reading again up to its bound) what
// the bytes read so far allow. The first byte chooses the kind of input
// and how much of the rest is the file; the other bytes are the calls.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

#include "dosio.h"

namespace {

void check(bool ok)
{
    if (!ok) std::abort();
}

// Consumes bytes of the fuzzer's input as numbers.
struct Ops {
    const uint8_t* p;
    size_t n;
    unsigned take(unsigned bytes)
    {
        unsigned v = 0;
        for (unsigned i = 0; i < bytes && n; ++i, --n) v = v << 8 | *p++;
        return v;
    }
};

std::string fd_path(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// A memfd holding the file; -1 if the system gives none.
int file_with(const std::vector<unsigned char>& bytes)
{
    int fd = memfd_create("dos-file", MFD_CLOEXEC);
    if (fd < 0) return -1;
    check(write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()));
    return fd;
}

void run_on_file(const std::vector<unsigned char>& file, Ops ops)
{
    int model = file_with(file);
    if (model < 0) return;
    int h = dos_open(fd_path(model).c_str());
    check(h >= 0);
    long pos = 0;
    std::vector<unsigned char> got, want;
    while (ops.n) {
        unsigned op = ops.take(1) % 3;
        if (op == 0) {  // a read of up to 70,000 bytes, past the buffer's size too
            unsigned n = ops.take(3) % 70000;
            got.assign(n, 0);
            want.assign(n, 0);
            int r = dos_read(h, got.data(), n);
            ssize_t w = pread(model, want.data(), n, pos);
            check(r == w && (r <= 0 || std::memcmp(got.data(), want.data(), size_t(r)) == 0));
            pos += r;
        } else {
            long off = static_cast<long>(ops.take(3)) - 0x400000;  // either side of the position
            int origin = static_cast<int>(op - 1);
            long base = origin == DOS_SEEK_SET ? 0 : pos;
            long r = dos_lseek(h, off, origin);
            long expected = base + off < 0 ? -1 : base + off;
            check(r == expected);
            if (r >= 0) pos = r;
        }
    }
    check(dos_close(h) == 0);
    close(model);
}

// A pipe holds the whole file (at most its buffer's 64 KB), then ends. What
// has been read can be sought to and read again; nothing else can.
void run_on_pipe(const std::vector<unsigned char>& file, Ops ops)
{
    int p[2];
    if (pipe(p) != 0) return;
    check(write(p[1], file.data(), file.size()) == static_cast<ssize_t>(file.size()));
    close(p[1]);
    int h = dos_open(fd_path(p[0]).c_str());
    check(h >= 0);
    long pos = 0, seen = 0;  // seen: bytes read from the pipe so far, at least
    std::vector<unsigned char> got;
    while (ops.n) {
        unsigned op = ops.take(1) % 3;
        if (op == 0) {
            unsigned n = ops.take(3) % 70000;
            got.assign(n, 0);
            int r = dos_read(h, got.data(), n);
            long left = static_cast<long>(file.size()) - pos;
            check(r == (n < left ? static_cast<long>(n) : left));
            check(r == 0 || std::memcmp(got.data(), file.data() + pos, size_t(r)) == 0);
            pos += r;
            if (pos > seen) seen = pos;
        } else {
            long target = static_cast<long>(ops.take(3) % (file.size() + 2));
            long r = dos_lseek(h, op == 1 ? target : target - pos,
                               op == 1 ? DOS_SEEK_SET : DOS_SEEK_CUR);
            if (target <= seen) check(r == target);
            if (r >= 0) {
                check(r == target);
                pos = r;
                if (pos > seen) seen = pos;  // it was read, then: it is held
            } else {
                check(target > seen);
            }
        }
    }
    check(dos_close(h) == 0);
    close(p[0]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    if (size < 3) return 0;
    bool pipe_kind = bytes[0] & 1;
    size_t file_len = (static_cast<size_t>(bytes[1]) << 8 | bytes[2]) * 8;
    const uint8_t* rest = bytes + 3;
    size_t left = size - 3;
    // The file: the input's bytes, repeated to its length, so that a short
    // input still gives files past the layer's 32 KB buffer.
    std::vector<unsigned char> file(file_len);
    for (size_t i = 0; i < file_len; ++i) file[i] = left ? rest[i % left] ^ (i >> 8) : 0;
    if (pipe_kind && file.size() > 60000) file.resize(60000);
    Ops ops{rest, left};
    if (pipe_kind)
        run_on_pipe(file, ops);
    else
        run_on_file(file, ops);
    return 0;
}
