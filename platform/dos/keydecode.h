// Terminal input bytes to PC key codes. A pure function: it never sees a
// file descriptor, so the keyboard service and the tests feed it alike.
#pragma once

#include <cstddef>

#include "dosio.h"  // the key codes

// Decodes the key at the start of bytes[0, n), n >= 1. Returns the number of
// bytes the key takes (at least 1) and stores its code in *key. When the
// bytes are only the start of a longer sequence and more may still come
// (more != 0), returns 0 and leaves *key alone; with more == 0 whatever is
// there is decoded, so a lone ESC is the Esc key and a cut sequence is one
// unknown key. An unknown or malformed sequence is consumed whole as one
// KEY_UNKNOWN, never re-read as loose characters.
size_t key_decode(const unsigned char* bytes, size_t n, int more, int* key);
