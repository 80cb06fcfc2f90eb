// The text of one entry's line, in the desktop form (tabs, for the sorted
// list box) and the console form (printed, beginning with a line break).
#pragma once

#include <cstddef>
#include <cstdint>

#include "mem_array.h"
#include "mem_format.h"

constexpr size_t LINE_BUF_SIZE = 512;  // the desktop edition's line buffers
constexpr int VIEW_MAX = 55;           // characters of a value's view
// Longest console line, NUL included: a name of 32 bytes (one with no NUL
// runs to the end of the header) shown as "<HH>" each, a type letter as
// "<HH>", an element's index ("[65535,65535]"), and the longest tail, a
// character value's.
constexpr size_t DOS_LINE_MAX = 256;

// The view of a character value: printable bytes (0x20-0x7E) as they are,
// every other byte as "<HH>". Stops once the view holds len characters or
// more, or when the avail bytes present run out. The text lives in a static
// buffer, valid until the next call. A len of 0 or less gives "".
const char* str2view(const unsigned char* str, int len, size_t avail);

// The n bytes at s as text that is safe on a terminal: printable bytes as
// they are, every other one as "<HH>", into out of cap characters (4 * n + 1
// holds all of them), NUL-terminated. Returns the length written; a byte
// whose text would not fit is left out with all after it.
size_t escape_bytes(const unsigned char* s, size_t n, char* out, size_t cap);

// The two hexadecimal digits of c: high byte the upper digit, low byte the
// lower one (0x0D gives 0x3044).
uint16_t byte2hex(unsigned char c);

// The desktop form: writes the line of the entry at `entry` (its header and
// the avail bytes present from its start, at least 32) into line, which holds
// LINE_BUF_SIZE characters (a long name is taken from behind the header, and
// a line past the buffer is cut). Returns 1, or 0 when the name test fails, in
// which case line is left as it was.
int disp_entry(const unsigned char* entry, size_t avail, char* line);
// The same for an array's element, whose name shows its index; index may be
// NULL.
int disp_entry_at(const unsigned char* entry, size_t avail, const MEM_INDEX* index, char* line);

// The console form's text for a header and the got bytes of its value that
// were read, into out (at least DOS_LINE_MAX characters). Returns its length.
size_t dos_entry_text(const MEM_DEF& mem, const unsigned char* value, size_t got, char* out);

// The same with the name given apart (a long name, whole) into out of cap
// characters: DOS_LINE_MAX + 4 * name_len holds the whole line.
size_t dos_entry_line(const MEM_DEF& mem, const unsigned char* name, size_t name_len,
                      const unsigned char* value, size_t got, char* out, size_t cap);
// And for an array's element, whose name shows its index (index may be NULL).
size_t dos_entry_line_at(const MEM_DEF& mem, const unsigned char* name, size_t name_len,
                         const unsigned char* value, size_t got, const MEM_INDEX* index, char* out,
                         size_t cap);

// %G of a number: six significant digits, trailing zeros dropped, exponent
// form below 1E-4 and from 1E+6 on, with at least exp_digits exponent digits
// (3 in the desktop form, 2 in the console form). Infinities and NaN read
// "INF", "-INF" and "NAN". Returns the length written into out (32 chars).
size_t format_g(double v, int exp_digits, char* out);
