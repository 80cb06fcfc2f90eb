// A double as the shortest text that reads back as the same double, in
// fixed or exponent form, whichever is shorter (fixed on a tie): what
// std::to_chars writes. Where the C++ library has no floating-point
// to_chars (the browser build's), the same text is made from printf's
// correctly rounded digits, so that the page writes the program's bytes.
#pragma once

#include <cstddef>

// Writes the text of the finite v at p (32 bytes of room); returns its end.
char* put_double(char* p, double v);

// The text made without to_chars, whatever the library has: for the test
// that holds it to to_chars.
char* put_double_by_digits(char* p, double v);
