#include "keydecode.h"

namespace {

constexpr unsigned char ESC = 0x1B;

// Longest unfinished sequence waited for; beyond it, what has come is
// taken as one unknown key.
constexpr size_t SEQ_MAX = 32;

// ESC [ <number> ~ forms (VT220 and xterm; 7 and 8 are rxvt's Home/End).
int tilde_key(int n)
{
    switch (n) {
    case 1:
    case 7:
        return KEY_HOME;
    case 2:
        return KEY_INS;
    case 3:
        return KEY_DEL;
    case 4:
    case 8:
        return KEY_END;
    case 5:
        return KEY_PGUP;
    case 6:
        return KEY_PGDN;
    case 11:
        return KEY_F1;
    case 12:
        return KEY_F2;
    case 13:
        return KEY_F3;
    case 14:
        return KEY_F4;
    case 15:
        return KEY_F5;
    case 17:
        return KEY_F6;
    case 18:
        return KEY_F7;
    case 19:
        return KEY_F8;
    case 20:
        return KEY_F9;
    case 21:
        return KEY_F10;
    case 23:
        return KEY_F11;
    case 24:
        return KEY_F12;
    default:
        return KEY_UNKNOWN;
    }
}

// Final letters shared by the CSI and SS3 forms.
int letter_key(unsigned char c)
{
    switch (c) {
    case 'A':
        return KEY_UP;
    case 'B':
        return KEY_DOWN;
    case 'C':
        return KEY_RIGHT;
    case 'D':
        return KEY_LEFT;
    case 'H':
        return KEY_HOME;
    case 'F':
        return KEY_END;
    case 'P':
        return KEY_F1;
    case 'Q':
        return KEY_F2;
    case 'R':
        return KEY_F3;
    case 'S':
        return KEY_F4;
    default:
        return KEY_UNKNOWN;
    }
}

// ESC [ params final. Parameters after the first (xterm's modifiers) are
// ignored: Shift-Up is still Up.
size_t decode_csi(const unsigned char* b, size_t n, int more, int* key)
{
    // The Linux console's F1-F5: ESC [ [ A to E.
    if (n >= 3 && b[2] == '[') {
        if (n < 4) {
            if (more) return 0;
            *key = KEY_UNKNOWN;
            return n;
        }
        *key = b[3] >= 'A' && b[3] <= 'E' ? KEY_F1 + (b[3] - 'A') * 0x100 : KEY_UNKNOWN;
        return b[3] >= 0x20 && b[3] <= 0x7E ? 4 : 3;
    }
    size_t i = 2;
    for (; i < n; ++i) {
        unsigned char c = b[i];
        if (c >= 0x40 && c <= 0x7E) break;  // the final byte
        if (c < 0x20 || c > 0x3F) {         // not part of a sequence
            *key = KEY_UNKNOWN;
            return i;
        }
    }
    if (i == n) {
        if (more && n < SEQ_MAX) return 0;
        *key = KEY_UNKNOWN;
        return n;
    }
    int first = 0;
    bool digits_only = true;
    bool in_first = true;
    for (size_t j = 2; j < i; ++j) {
        unsigned char c = b[j];
        if (c == ';') {
            in_first = false;
        } else if (c >= '0' && c <= '9') {
            if (in_first && first < 1000) first = first * 10 + (c - '0');
        } else {
            digits_only = false;  // private forms such as mouse reports
        }
    }
    if (!digits_only)
        *key = KEY_UNKNOWN;
    else if (b[i] == '~')
        *key = tilde_key(first);
    else
        *key = letter_key(b[i]);
    return i + 1;
}

// ESC O final (application cursor keys, F1-F4).
size_t decode_ss3(const unsigned char* b, size_t n, int more, int* key)
{
    if (n < 3) {
        if (more) return 0;
        *key = KEY_UNKNOWN;
        return n;
    }
    if (b[2] < 0x20 || b[2] > 0x7E) {
        *key = KEY_UNKNOWN;
        return 2;
    }
    *key = letter_key(b[2]);
    return 3;
}

// A UTF-8 character is one key press: its code point when it fits a byte.
size_t decode_utf8(const unsigned char* b, size_t n, int more, int* key)
{
    size_t len = b[0] >= 0xF0 ? 4 : b[0] >= 0xE0 ? 3 : 2;
    unsigned cp = b[0] & (len == 2 ? 0x1Fu : len == 3 ? 0x0Fu : 0x07u);
    for (size_t i = 1; i < len; ++i) {
        if (i == n) {
            if (more) return 0;
            break;
        }
        if ((b[i] & 0xC0) != 0x80) break;
        cp = cp << 6 | (b[i] & 0x3Fu);
        if (i + 1 == len) {
            *key = cp <= 0xFF ? static_cast<int>(cp) : KEY_UNKNOWN;
            return len;
        }
    }
    // Not UTF-8 after all: the byte alone, as an 8-bit terminal sends it.
    *key = b[0];
    return 1;
}

}  // namespace

size_t key_decode(const unsigned char* b, size_t n, int more, int* key)
{
    unsigned char c = b[0];
    if (c == ESC) {
        if (n == 1) {
            if (more) return 0;  // Esc, or the start of a sequence: wait
            *key = ESC;
            return 1;
        }
        if (b[1] == '[') return decode_csi(b, n, more, key);
        if (b[1] == 'O') return decode_ss3(b, n, more, key);
        if (b[1] >= 0x20 && b[1] <= 0x7E) {  // Alt with a character
            *key = KEY_UNKNOWN;
            return 2;
        }
        *key = ESC;  // Esc, then a key of its own
        return 1;
    }
    if (c >= 0xC2 && c <= 0xF4) return decode_utf8(b, n, more, key);
    if (c == 0x00)
        *key = KEY_CTRL_AT;
    else if (c == 0x7F)
        *key = 0x08;  // Backspace, as the PC sends it
    else
        *key = c;
    return 1;
}
