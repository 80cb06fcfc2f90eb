// Keyboard: getch and kbhit over the host's input (key_fill), one key at a
// time: the bytes decoded into PC key codes, or the keys as the host took
// them. The same on both hosts.
#include "dos_internal.h"
#include "dos_keys.h"
#include "dosio.h"

#include <cstring>

#include "keydecode.h"

KEY_INPUT key_input;

namespace {

// How long the rest of an escape sequence may take to arrive before the
// bytes so far count as they stand (a lone ESC is then the Esc key).
constexpr int ESC_PAUSE_MS = 100;
constexpr size_t KEY_RING = sizeof key_input.keys / sizeof key_input.keys[0];

int pending_scan = -1;  // the scan code that follows a 0 from getch

int pop_key()
{
    KEY_INPUT& in = key_input;
    int key = in.keys[in.key_head];
    in.key_head = (in.key_head + 1) % KEY_RING;
    --in.key_count;
    return key;
}

// The next key; waits for one when none is there. Returns -1 once input has
// ended.
int next_key()
{
    KEY_INPUT& in = key_input;
    for (;;) {
        if (in.key_count > 0) return pop_key();
        if (in.pos < in.len) {
            int key = KEY_UNKNOWN;
            size_t used = key_decode(in.buf + in.pos, in.len - in.pos, !in.eof, &key);
            if (!used) {
                // An unfinished sequence: the rest comes at once or not at all.
                dos_flush_stdout();
                if (key_fill(ESC_PAUSE_MS)) continue;
                used = key_decode(in.buf + in.pos, in.len - in.pos, 0, &key);
            }
            in.pos += used;
            return key;
        }
        dos_flush_stdout();  // every line is out before the wait
        if (in.eof) return -1;
        key_fill(-1);
    }
}

}  // namespace

size_t key_room(void)
{
    KEY_INPUT& in = key_input;
    if (in.pos > 0) {
        std::memmove(in.buf, in.buf + in.pos, in.len - in.pos);
        in.len -= in.pos;
        in.pos = 0;
    }
    return sizeof in.buf - in.len;
}

void key_push(int key)
{
    KEY_INPUT& in = key_input;
    if (in.key_count == KEY_RING) return;
    in.keys[(in.key_head + in.key_count++) % KEY_RING] = key;
}

int key_ctrl_c_waiting(void)
{
    const KEY_INPUT& in = key_input;
    for (size_t i = 0; i < in.key_count; ++i)
        if (in.keys[(in.key_head + i) % KEY_RING] == KEY_CTRL_C) return 1;
    for (size_t i = in.pos; i < in.len; ++i)
        if (in.buf[i] == KEY_CTRL_C) return 1;
    return 0;
}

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
    const KEY_INPUT& in = key_input;
    if (pending_scan >= 0 || in.key_count > 0 || in.pos < in.len) return 1;
    if (in.eof) return 0;
    key_fill(0);
    return in.key_count > 0 || in.pos < in.len;
}
