// Keyboard: standard input, decoded into PC key codes one key at a time.
// Raw mode is set up by dos_init; here the bytes are only read and decoded.
#include "dosio.h"
#include "dos_internal.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <poll.h>
#include <unistd.h>

#include "keydecode.h"

namespace {

// How long the rest of an escape sequence may take to arrive before the
// bytes so far count as they stand (a lone ESC is then the Esc key).
constexpr int ESC_PAUSE_MS = 100;

unsigned char in_buf[4096];
size_t in_pos, in_len;  // bytes not yet decoded: in_buf[in_pos, in_len)
bool in_eof;            // standard input has ended: there is no keyboard
int pending_scan = -1;  // the scan code that follows a 0 from getch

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

// Waits up to ms milliseconds (-1: as long as it takes) for input and takes
// what is there. Returns 1 when bytes came; at the end of input sets in_eof.
int fill(int ms)
{
    if (in_eof) return 0;
    if (in_pos > 0) {
        std::memmove(in_buf, in_buf + in_pos, in_len - in_pos);
        in_len -= in_pos;
        in_pos = 0;
    }
    if (in_len == sizeof in_buf) return 1;  // full: decode before reading more
    pollfd p = {0, POLLIN, 0};
    int r;
    do r = poll(&p, 1, ms);
    while (r < 0 && errno == EINTR);
    if (r == 0) return 0;
    if (r < 0) {
        in_eof = true;
        return 0;
    }
    ssize_t n;
    do n = read(0, in_buf + in_len, sizeof in_buf - in_len);
    while (n < 0 && errno == EINTR);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return 0;
    if (n <= 0) {  // end of input, or a terminal that has gone
        in_eof = true;
        return 0;
    }
    size_t got = static_cast<size_t>(n);
    if (dos_raw_mode()) got = take_suspends(in_buf + in_len, got);
    in_len += got;
    return got > 0;
}

// The next key from the bytes read; waits for one when none is there.
// Returns -1 once input has ended.
int next_key()
{
    for (;;) {
        if (in_pos < in_len) {
            int key = KEY_UNKNOWN;
            size_t used = key_decode(in_buf + in_pos, in_len - in_pos, !in_eof, &key);
            if (!used) {
                // An unfinished sequence: the rest comes at once or not at all.
                dos_flush_stdout();
                if (fill(ESC_PAUSE_MS)) continue;
                used = key_decode(in_buf + in_pos, in_len - in_pos, 0, &key);
            }
            in_pos += used;
            return key;
        }
        dos_flush_stdout();  // every line is out before the wait
        if (in_eof) return -1;
        fill(-1);
    }
}

}  // namespace

int getch(void)
{
    if (pending_scan >= 0) {
        int scan = pending_scan;
        pending_scan = -1;
        return scan;
    }
    int key = next_key();
    if (key < 0) return KEY_CTRL_C;  // no keyboard any more: as Ctrl-C
    if (key == KEY_UNKNOWN || key > 0xFF) {
        pending_scan = key >> 8;
        return 0;
    }
    return key;
}

int kbhit(void)
{
    if (pending_scan >= 0 || in_pos < in_len) return 1;
    if (in_eof) return 0;
    fill(0);
    return in_pos < in_len;
}

int dos_wait_readable(int fd)
{
    pollfd now = {fd, POLLIN, 0};
    if (poll(&now, 1, 0) > 0) return 1;  // the read will not wait: nothing to flush
    dos_flush_stdout();  // what was printed is on the screen before a wait of unknown length
    for (;;) {
        for (size_t i = in_pos; i < in_len; ++i)
            if (in_buf[i] == KEY_CTRL_C) return 0;
        pollfd p[2] = {{fd, POLLIN, 0}, {0, POLLIN, 0}};
        int watched = in_eof || in_len == sizeof in_buf ? 1 : 2;
        int r = poll(p, static_cast<nfds_t>(watched), -1);
        if (r < 0 && errno != EINTR) return 1;  // let the read say what is wrong
        if (r > 0 && p[0].revents) return 1;
        if (r > 0 && watched == 2 && p[1].revents) fill(0);
    }
}
