// The system's converter for encodings the library does not carry: one
// small interface, one implementation a platform (iconv on POSIX; none
// where there is no converter, so that only the built-in names work).
#pragma once

#include <cstddef>

struct SystemConverter;

// The longest output of one input byte, and a little more for the whole
// conversion: the caller's buffer holds SYSTEM_OUT_PER_BYTE * n +
// SYSTEM_OUT_SLACK bytes for n input bytes.
constexpr size_t SYSTEM_OUT_PER_BYTE = 8;
constexpr size_t SYSTEM_OUT_SLACK = 16;

// A converter from encoding name to UTF-8, or nullptr when the system knows
// none.
SystemConverter* system_converter_open(const char* name);
void system_converter_close(SystemConverter* c);

// Converts the n bytes at in, from the initial state, into out (cap bytes).
// A byte that starts no character, or a sequence cut off by the end, gives
// U+FFFD and counts in *unmapped; *first_bad gets the index of the first
// (untouched when there is none). The output is not checked: the caller
// validates it. Returns the bytes written.
size_t system_convert(SystemConverter* c, const unsigned char* in, size_t n, char* out, size_t cap,
                      size_t* unmapped, size_t* first_bad);
