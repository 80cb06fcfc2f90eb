#include "load.h"

#include <utility>

#include "convert.h"
#include "options.h"
#include "source.h"
#include "walk.h"

namespace py = pybind11;

namespace varonel_python {

namespace {

// Puts an element into its array's list: one dimension a list of values,
// two a list of rows, each row begun by its first column.
void add_element(PyObject* array, bool rows, const varonel_entry& e)
{
    PyObject* list = array;
    if (rows) {
        Py_ssize_t n = PyList_GET_SIZE(array);
        if (e.index_column == 1 || n == 0) {
            PyObject* row = PyList_New(0);
            if (!row || PyList_Append(array, row) < 0) {
                Py_XDECREF(row);
                throw py::error_already_set();
            }
            Py_DECREF(row);
            n += 1;
        }
        list = PyList_GET_ITEM(array, n - 1);
    }
    PyObject* value = value_of(e);
    if (!value || PyList_Append(list, value) < 0) {
        Py_XDECREF(value);
        throw py::error_already_set();
    }
    Py_DECREF(value);
}

}  // namespace

py::dict dict_of(Walk& w)
{
    py::dict result;
    // The array whose elements come now (a list in result), or null: its
    // name came before, or the entry before was no array's.
    PyObject* array = nullptr;
    bool rows = false;  // two dimensions: a list of rows
    while (const varonel_entry* e = w.next()) {
        if (e->element) {
            if (array) add_element(array, rows, *e);
            continue;
        }
        array = nullptr;
        PyObject* name = name_of(*e);
        if (!name) throw py::error_already_set();
        // An array is a list its elements are put into as they come, so
        // that a shape no file's elements fill costs nothing.
        PyObject* value = e->kind == VARONEL_ARRAY ? PyList_New(0) : value_of(*e);
        if (e->kind == VARONEL_ARRAY && value && !PyDict_Contains(result.ptr(), name)) {
            array = value;  // held by result from here on
            rows = e->array_columns != 0;
        }
        // A name that comes again keeps its first value.
        if (!value || !PyDict_SetDefault(result.ptr(), name, value)) {
            Py_DECREF(name);
            Py_XDECREF(value);
            throw py::error_already_set();
        }
        Py_DECREF(name);
        Py_DECREF(value);
    }
    return result;
}

namespace {

py::dict read_dict(const Source& source)
{
    Walk w(source, false, true);
    return dict_of(w);
}

}  // namespace

py::dict load(py::object source, const std::optional<std::string>& encoding,
              const std::string& errors, bool strict, bool default_ext)
{
    return read_dict(Source::of(std::move(source),
                                make_options(encoding, errors, false, strict, default_ext), false));
}

py::dict loads(py::object data, const std::optional<std::string>& encoding,
               const std::string& errors, bool strict)
{
    if (!PyObject_CheckBuffer(data.ptr()))
        throw py::type_error(std::string("loads() reads bytes-like data, not ") +
                             Py_TYPE(data.ptr())->tp_name);
    return read_dict(
        Source::of(std::move(data), make_options(encoding, errors, false, strict, false), true));
}

}  // namespace varonel_python
