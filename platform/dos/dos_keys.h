// The keyboard's input as both hosts hold it, for the one loop that turns
// it into keys (dos_keyboard.cpp): bytes still to decode (a terminal, a
// pipe, a file), and keys taken whole (the Windows console's key records).
// Each host adds the one call that waits for more. Not for the edition.
#pragma once

#include <cstddef>

struct KEY_INPUT {
    unsigned char buf[4096];
    size_t pos, len;  // bytes not yet decoded: buf[pos, len)
    bool eof;         // input has ended, or the console went away: there is no keyboard
    int keys[256];    // keys taken whole, not yet handed out: a ring
    size_t key_head, key_count;
};

extern KEY_INPUT key_input;

// The host's part: takes what has come into key_input, waiting up to ms
// milliseconds for it (-1: as long as it takes). Returns 1 when bytes or
// keys came; at the end of input sets key_input.eof.
int key_fill(int ms);

// Room for more bytes behind those held, the decoded ones dropped: the
// count of bytes free (0: decode before reading more).
size_t key_room(void);

// Queues a key taken whole; one typed far ahead of the queue is lost.
void key_push(int key);

// 1 when a Ctrl-C is among the keys or bytes held.
int key_ctrl_c_waiting(void);
