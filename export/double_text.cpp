/*
 * Formats through std::to_chars into the caller's buffer, adding no terminating NUL.
 */
#include "double_text.h"

#include <charconv>

char* put_double(char* p, double v) { return std::to_chars(p, p + 32, v).ptr; }
