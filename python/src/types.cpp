/*
 * Fills the shared class pointers and name table in one call, import_types(), which needs the GIL
 * and must run before any of them is used, since they start out null.
 */
#include "types.h"

namespace py = pybind11;

namespace varonel_python {

PyTypeObject* entry_type = nullptr;
PyObject* julian_day_type = nullptr;
PyObject* mem_error_type = nullptr;
PyObject* mem_warning_type = nullptr;
PyObject* special_names[VARONEL_SPECIAL_TRUNCATED + 1];

void import_types()
{
    py::module_ types = py::module_::import("varonel._types");
    py::object entry = types.attr("Entry");
    // Checked before the first pointer is stored, so a mismatch raises with nothing half set.
    if (py::len(entry.attr("_fields")) != size_t(ENTRY_FIELDS))
        throw py::import_error("varonel._types.Entry does not have the fields the reader fills");
    // release() gives up the reference without dropping it, so the class outlives the local
    // handle.
    entry_type = reinterpret_cast<PyTypeObject*>(entry.release().ptr());
    julian_day_type = py::object(types.attr("JulianDay")).release().ptr();
    mem_error_type = py::object(types.attr("MemError")).release().ptr();
    mem_warning_type = py::object(types.attr("MemWarning")).release().ptr();
    // The library's names, made once; none is None.
    special_names[0] = Py_None;
    // Index 0 is filled above; the bound is inclusive because VARONEL_SPECIAL_TRUNCATED is the
    // table's last index.
    for (int i = 1; i <= VARONEL_SPECIAL_TRUNCATED; ++i)
        special_names[i] = PyUnicode_InternFromString(varonel_special_name(i));
}

}  // namespace varonel_python
