// The shortest-form std::to_chars of a double, which the C++ library of the
// WebAssembly toolchain does not have (it has the integer forms only). The
// export's writers print numbers with it, and must give the same bytes as
// the native build, so it is supplied here, for that build alone.
#pragma once

#include <charconv>

namespace std {
to_chars_result to_chars(char* first, char* last, double value);
}
