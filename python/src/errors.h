// What the module says: Python's exception for a reader's error code, the
// module's warning, and names shown as the programs show them.
#pragma once

#include <pybind11/pybind11.h>

#include <string>

#include "varonel.h"

namespace varonel_python {

namespace py = pybind11;

// A name for a message on a terminal: each byte that is not printable
// ASCII as <HH>, as the programs show names.
std::string shown(const py::object& name);

// Sets the Python exception for the reader's error code and throws it on.
// filename is what names the input (None for bytes); entry is the entry of
// a decode error.
[[noreturn]] void raise_code(int code, const char* msg, int os_error, const py::object& filename,
                             const varonel_entry* entry);

// A varonel.MemWarning; raises when the warnings filter makes it an error.
void warn(const std::string& text);

}  // namespace varonel_python
