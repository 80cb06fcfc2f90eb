// Keyboard: standard input, decoded into PC key codes one key at a time.
// Raw mode is set up by dos_init; here the bytes are only read and decoded.
#include "dosio.h"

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
    in_len += static_cast<size_t>(n);
    return 1;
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
                std::fflush(stdout);
                if (fill(ESC_PAUSE_MS)) continue;
                used = key_decode(in_buf + in_pos, in_len - in_pos, 0, &key);
            }
            in_pos += used;
            return key;
        }
        if (in_eof) return -1;
        std::fflush(stdout);  // every line is out before the wait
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
