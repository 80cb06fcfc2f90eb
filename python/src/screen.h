// The library's rules for saved screens and colour settings, for the
// package's Screen and colours() (varonel/_screen.py, _colours.py).
#pragma once

#include <pybind11/pybind11.h>

namespace varonel_python {

void add_screen_functions(pybind11::module_& m);

}  // namespace varonel_python
