// BIOS video service: the calls become control sequences on the
// controlling terminal, so that standard output stays plain text.
#include "dosio.h"
#include "dos_internal.h"

#include <bit>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#include "video_seq.h"

static_assert(std::endian::native == std::endian::little,
              "the byte registers overlay the word registers low byte first");

namespace {

int tty_fd = -2;  // -2: not opened yet; -1: there is no terminal, or none to draw on

// A terminal named dumb, or none named, would print the sequences as text.
// It is taken as no screen at all, where the BIOS calls draw nothing: the
// screen is not cleared, and a page listed again follows the last one.
bool terminal_draws()
{
    const char* term = std::getenv("TERM");
    return term && *term && std::strcmp(term, "dumb") != 0;
}

void tty_write(const char* p, size_t n)
{
    if (tty_fd == -2)
        tty_fd = terminal_draws() ? open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC) : -1;
    while (tty_fd >= 0 && n > 0) {
        ssize_t w = write(tty_fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return;
        p += w;
        n -= static_cast<size_t>(w);
    }
}

}  // namespace

int int86(int intno, union REGS* in, union REGS* out)
{
    // The registers are taken as bytes, however the caller filled them.
    unsigned char b[sizeof(union REGS)];
    std::memcpy(b, in, sizeof b);
    dos_flush_stdout();  // what was printed comes before what is drawn
    if (intno == 0x10) {
        VIDEO_REGS r = video_regs_of(b);
        char seq[VIDEO_SEQ_MAX];
        size_t n = video_sequence(r, seq);
        if (n) tty_write(seq, n);
    }
    if (out != in) std::memcpy(out, b, sizeof b);
    return b[offsetof(BYTEREGS, al)] | b[offsetof(BYTEREGS, ah)] << 8;
}
