// Names and character values to UTF-8: through a built-in code page's
// table, by validating UTF-8, or through the system's converter, whose
// output is validated too. What is not valid becomes U+FFFD. The output is
// always valid UTF-8 and bounded by text_capacity().
#pragma once

#include <cstddef>
#include <cstdint>

#include "system_converter.h"

struct TextDecoder {
    const char* name;     // as the caller gave it, for messages
    const uint16_t* map;  // a built-in code page, or
    // ... its bytes' UTF-8, each in 4 bytes with its length in utf8_len
    char (*utf8_of)[4];
    unsigned char* utf8_len;
    int ascii;  // the page maps 0x00-0x7F to themselves
    int utf8;   // UTF-8 validated, or
    SystemConverter* system;
    char* scratch;  // the system converter's unchecked output
    size_t scratch_cap;
};

// Opens the decoder of an encoding name (NULL: cp437). Returns 1, 0 when the
// name is not known, or -1 without memory; close it in every case.
int text_decoder_open(TextDecoder* d, const char* name);
void text_decoder_close(TextDecoder* d);

// The output buffer size (NUL included) that holds the text of n bytes.
size_t text_capacity(const TextDecoder* d, size_t n);

// The result of one decoding: bytes that did not decode, and where the first
// of them is (an index into the input; SIZE_MAX where only the converter's
// output was found wrong).
struct DecodeResult {
    size_t len;
    size_t replaced;
    size_t first_bad;
};

// Decodes n bytes into out of text_capacity(d, n) bytes, NUL-terminated.
// Returns 0 only when a system converter's scratch buffer cannot be had.
int text_decode(TextDecoder* d, const unsigned char* in, size_t n, char* out, DecodeResult* r);

// Copies n bytes of UTF-8 into out (3 * n + 1 bytes), each maximal
// ill-formed subpart replaced by U+FFFD. Returns the length; *bad counts the
// replacements and *first_bad (when one was found) has the first's index.
size_t utf8_clean(const unsigned char* in, size_t n, char* out, size_t* bad, size_t* first_bad);
