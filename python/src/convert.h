// An entry as Python objects, made straight from the library's fields:
// its value, its name, the whole Entry.
#pragma once

#include <pybind11/pybind11.h>

#include "varonel.h"

namespace varonel_python {

// datetime's C interface for this file's dates, taken when the module loads.
void import_datetime();

// The entry's value as Python wants it; a new reference, or null with the
// Python error set.
PyObject* value_of(const varonel_entry& e);

// The name as a str; the library's text is UTF-8 already.
PyObject* name_of(const varonel_entry& e);

// An Entry: a tuple of the NamedTuple's class, filled in place as
// tuple.__new__ would fill it.
PyObject* entry_of(const varonel_entry& e);

}  // namespace varonel_python
