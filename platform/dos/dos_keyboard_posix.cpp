// Keyboard on POSIX: standard input's bytes, for the loop that decodes them
// (dos_keyboard.cpp). Raw mode is set up by dos_init; here the bytes are
// only read.
#include "dos_internal.h"
#include "dos_keys.h"
#include "dosio.h"

#include <cerrno>

#include <poll.h>
#include <unistd.h>

namespace {

// Ctrl-Z typed at the terminal (a byte 0x1A in raw mode, which no key
// sequence holds) stops the program as a job, wherever it is, instead of
// being a key. Returns the count of the other bytes, moved together.
size_t take_suspends(unsigned char* b, size_t n)
{
    size_t kept = 0;
    bool suspend = false;
    for (size_t i = 0; i < n; ++i) {
        if (b[i] == 0x1A)
            suspend = true;
        else
            b[kept++] = b[i];
    }
    if (suspend) dos_suspend();
    return kept;
}

}  // namespace

int key_fill(int ms)
{
    KEY_INPUT& in = key_input;
    if (in.eof) return 0;
    size_t room = key_room();
    if (room == 0) return 1;  // full: decode before reading more
    pollfd p = {0, POLLIN, 0};
    int r;
    do r = poll(&p, 1, ms);
    while (r < 0 && errno == EINTR);
    if (r == 0) return 0;
    if (r < 0) {
        in.eof = true;
        return 0;
    }
    ssize_t n;
    do n = read(0, in.buf + in.len, room);
    while (n < 0 && errno == EINTR);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return 0;
    if (n <= 0) {  // end of input, or a terminal that has gone
        in.eof = true;
        return 0;
    }
    size_t got = static_cast<size_t>(n);
    if (dos_raw_mode()) got = take_suspends(in.buf + in.len, got);
    in.len += got;
    return got > 0;
}

int dos_wait_readable(int fd)
{
    pollfd now = {fd, POLLIN, 0};
    if (poll(&now, 1, 0) > 0) return 1;  // the read will not wait: nothing to flush
    dos_flush_stdout();  // what was printed is on the screen before a wait of unknown length
    for (;;) {
        if (key_ctrl_c_waiting()) return 0;
        pollfd p[2] = {{fd, POLLIN, 0}, {0, POLLIN, 0}};
        const KEY_INPUT& in = key_input;
        int watched = in.eof || in.len == sizeof in.buf ? 1 : 2;
        int r = poll(p, static_cast<nfds_t>(watched), -1);
        if (r < 0 && errno != EINTR) return 1;  // let the read say what is wrong
        if (r > 0 && p[0].revents) return 1;
        if (r > 0 && watched == 2 && p[1].revents) key_fill(0);
    }
}
