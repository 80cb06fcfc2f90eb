// A double as the shortest text that reads back as the same double, in
// fixed or exponent form, whichever is shorter (fixed on a tie): what
// std::to_chars writes. The browser build's C++ library has no
// floating-point to_chars; that build supplies one (web/compat), so that the
// page writes the program's bytes.
#pragma once

#include <cstddef>

// Writes the text of the finite v at p (32 bytes of room); returns its end.
char* put_double(char* p, double v);
