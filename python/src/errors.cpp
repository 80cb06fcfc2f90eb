/*
 * Turns the library's failures into Python exceptions and warnings. raise_code() first sets the
 * Python error that suits the code, then throws error_already_set, which picks that error up and
 * carries it through the C++ frames. The functions here call Python, so the GIL must be held.
 */
#include "errors.h"

#include <cerrno>

#include "entry_line.h"
#include "types.h"

namespace py = pybind11;

namespace varonel_python {

std::string shown(const py::object& name)
{
    if (name.is_none()) return "<memory>";
    PyObject* encoded = nullptr;
    if (!PyUnicode_FSConverter(name.ptr(), &encoded)) throw py::error_already_set();
    py::object bytes = py::reinterpret_steal<py::object>(encoded);
    size_t n = size_t(PyBytes_GET_SIZE(encoded));
    // Four characters for each byte as <HH>, and one for the NUL: a letter and the byte 7 give
    // "a<07>", 5 characters in a buffer of 9.
    std::string out(4 * n + 1, '\0');
    out.resize(escape_bytes(reinterpret_cast<const unsigned char*>(PyBytes_AS_STRING(encoded)), n,
                            out.data(), out.size()));
    return out;
}

[[noreturn]] void raise_code(int code, const char* msg, int os_error, const py::object& filename,
                             const varonel_entry* entry)
{
    switch (code) {
    case VARONEL_E_OPEN:
    case VARONEL_E_READ:
        if (os_error) {
            // OSError picks FileNotFoundError, PermissionError, IsADirectoryError
            // ... from the errno, as open() would.
            errno = os_error;
            // A null filename leaves the name out of the exception.
            PyErr_SetFromErrnoWithFilenameObject(PyExc_OSError,
                                                 filename.is_none() ? nullptr : filename.ptr());
        } else {
            PyErr_SetString(PyExc_OSError, msg);
        }
        break;
    case VARONEL_E_NOMEM:
        PyErr_NoMemory();
        break;
    case VARONEL_E_ENCODING:
        PyErr_SetString(PyExc_LookupError, msg);
        break;
    case VARONEL_W_DECODE: {
        py::object name = py::none(), offset = py::none();
        if (entry) {
            name = py::reinterpret_steal<py::object>(PyUnicode_DecodeUTF8(
                entry->name_text, Py_ssize_t(entry->name_text_len), "replace"));
            offset = py::int_(entry->offset);
        }
        // A failed decode has left name null with its own Python error set, which is thrown
        // instead.
        if (!name) throw py::error_already_set();
        py::object err = py::reinterpret_borrow<py::object>(mem_error_type)(py::str(msg), filename,
                                                                            name, offset);
        // The finished instance is set, so the name and offset given to its constructor stay with
        // it.
        PyErr_SetObject(mem_error_type, err.ptr());
        break;
    }
    default:
        PyErr_SetString(PyExc_ValueError, msg);
        break;
    }
    throw py::error_already_set();
}

void warn(const std::string& text)
{
    if (PyErr_WarnEx(mem_warning_type, text.c_str(), 1) < 0) throw py::error_already_set();
}

}  // namespace varonel_python
