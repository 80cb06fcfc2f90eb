// The classes of varonel._types (Entry, JulianDay, MemError, MemWarning)
// that the module makes objects of, looked up once when it loads.
#pragma once

#include <pybind11/pybind11.h>

#include "varonel.h"

namespace varonel_python {

// Held for the interpreter's life (never released: they must outlive every
// object that uses them).
extern PyTypeObject* entry_type;
extern PyObject* julian_day_type;
extern PyObject* mem_error_type;
extern PyObject* mem_warning_type;
// Entry's field count, checked against the class when the module loads.
constexpr Py_ssize_t ENTRY_FIELDS = 14;
// The names of Entry.special, interned; None for none.
extern PyObject* special_names[VARONEL_SPECIAL_TRUNCATED + 1];

// Looks the classes up; raises ImportError when Entry is not the one filled.
void import_types();

}  // namespace varonel_python
