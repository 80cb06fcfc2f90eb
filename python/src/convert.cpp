#include "convert.h"

#include <datetime.h>

#include <cmath>
#include <cstdio>

#include "types.h"

namespace py = pybind11;

namespace varonel_python {

void import_datetime()
{
    PyDateTime_IMPORT;
    if (!PyDateTimeAPI) throw py::error_already_set();
}

namespace {

PyObject* new_ref(PyObject* o)
{
    Py_INCREF(o);
    return o;
}

bool gregorian_leap(int y) { return y % 4 == 0 && (y % 100 != 0 || y % 400 == 0); }

// datetime.date holds years 1 to 9999 of the proleptic Gregorian calendar;
// the library dates days before 1582 in the Julian one, whose 29 February
// of 1500, 1300 ... has no Gregorian twin.
bool date_fits(const varonel_date& d)
{
    if (d.year < 1 || d.year > 9999 || d.month < 1 || d.month > 12 || d.day < 1) return false;
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int last = days[d.month - 1] + (d.month == 2 && gregorian_leap(d.year) ? 1 : 0);
    return d.day <= last;
}

// The library's day number, with the date and the time where it gives them;
// None where it gives no day.
PyObject* julian_day(const varonel_entry& e, bool has_date, bool has_ms)
{
    if (!e.has_day_number) return new_ref(Py_None);
    // Every argument a new reference, None too: all are released after the call.
    PyObject* args[5] = {
        PyLong_FromLongLong(e.day_number),
        has_date ? PyLong_FromLong(e.date.year) : new_ref(Py_None),
        has_date ? PyLong_FromLong(e.date.month) : new_ref(Py_None),
        has_date ? PyLong_FromLong(e.date.day) : new_ref(Py_None),
        has_ms ? PyLong_FromLong(e.millisecond) : new_ref(Py_None),
    };
    PyObject* result = nullptr;
    if (args[0] && args[1] && args[2] && args[3] && args[4])
        result = PyObject_Vectorcall(julian_day_type, args, 5, nullptr);
    for (PyObject* a : args) Py_XDECREF(a);
    return result;
}

// The field of an Entry at index i; a new reference, or null with the Python
// error set.
PyObject* entry_field(const varonel_entry& e, Py_ssize_t i)
{
    switch (i) {
    case 0:
        return name_of(e);
    case 1: {
        char type[1] = {e.type};
        return PyUnicode_DecodeLatin1(type, 1, nullptr);
    }
    case 2:
        return value_of(e);
    case 3:
        return PyLong_FromLong(e.type_byte);
    case 4:
        return PyLong_FromLong(e.width);
    case 5:
        return PyLong_FromLong(e.decimals);
    case 6:
        return PyLong_FromLongLong(e.offset);
    case 7:
        return PyLong_FromUnsignedLong(e.stored_length);
    case 8:
        return PyBool_FromLong(e.truncated);
    case 9:
        return PyBool_FromLong(e.name_valid);
    case 10:
        return PyBytes_FromStringAndSize(reinterpret_cast<const char*>(e.bytes),
                                         Py_ssize_t(e.bytes_len));
    case 11:
        return new_ref(unsigned(e.special) <= VARONEL_SPECIAL_TRUNCATED ? special_names[e.special]
                                                                        : Py_None);
    case 12:  // an array's shape
        if (e.kind != VARONEL_ARRAY) return new_ref(Py_None);
        return Py_BuildValue("(kk)", static_cast<unsigned long>(e.array_rows),
                             static_cast<unsigned long>(e.array_columns));
    default:  // an element's index
        if (!e.element) return new_ref(Py_None);
        if (e.index_column == 0)
            return Py_BuildValue("(k)", static_cast<unsigned long>(e.index_row));
        return Py_BuildValue("(kk)", static_cast<unsigned long>(e.index_row),
                             static_cast<unsigned long>(e.index_column));
    }
}

}  // namespace

namespace {

// Currency as decimal.Decimal, from the integer's digits: exact, all four
// decimals ("40.2090").
PyObject* currency_of(const varonel_entry& e)
{
    static PyObject* decimal_type = nullptr;
    if (!decimal_type) {
        PyObject* module = PyImport_ImportModule("decimal");
        if (!module) return nullptr;
        decimal_type = PyObject_GetAttrString(module, "Decimal");
        Py_DECREF(module);
        if (!decimal_type) return nullptr;
    }
    uint64_t u =
        e.currency < 0 ? 0 - static_cast<uint64_t>(e.currency) : static_cast<uint64_t>(e.currency);
    char text[32];
    std::snprintf(text, sizeof text, "%s%llu.%04llu", e.currency < 0 ? "-" : "",
                  static_cast<unsigned long long>(u / 10000),
                  static_cast<unsigned long long>(u % 10000));
    return PyObject_CallFunction(decimal_type, "s", text);
}

}  // namespace

// The entry's value as Python wants it; a new reference, or null with the
// Python error set.
PyObject* value_of(const varonel_entry& e)
{
    switch (e.kind) {
    case VARONEL_CURRENCY:
        if (e.special == VARONEL_SPECIAL_TRUNCATED) return new_ref(Py_None);
        return currency_of(e);
    case VARONEL_LONG_TEXT:
    case VARONEL_CHARACTER:
        if (!e.text)
            return PyBytes_FromStringAndSize(reinterpret_cast<const char*>(e.bytes),
                                             Py_ssize_t(e.bytes_len));
        return PyUnicode_DecodeUTF8(e.text, Py_ssize_t(e.text_len), "replace");
    case VARONEL_NUMBER:
        // NaN and the infinities are floats like any other.
        if (e.special == VARONEL_SPECIAL_TRUNCATED) return new_ref(Py_None);
        return PyFloat_FromDouble(e.number);
    case VARONEL_LOGICAL:
        if (e.special == VARONEL_SPECIAL_TRUNCATED) return new_ref(Py_None);
        return PyBool_FromLong(e.logical);
    case VARONEL_DATE:
        if (e.special == VARONEL_SPECIAL_OUT_OF_RANGE) return julian_day(e, false, false);
        if (e.special != VARONEL_SPECIAL_NONE) return new_ref(Py_None);
        if (!date_fits(e.date)) return julian_day(e, true, false);
        return PyDate_FromDate(e.date.year, e.date.month, e.date.day);
    case VARONEL_TIMESTAMP: {
        if (e.special == VARONEL_SPECIAL_OUT_OF_RANGE) return julian_day(e, false, false);
        if (e.special != VARONEL_SPECIAL_NONE) return new_ref(Py_None);
        if (!date_fits(e.date)) return julian_day(e, true, true);
        return PyDateTime_FromDateAndTime(e.date.year, e.date.month, e.date.day, e.hour, e.minute,
                                          e.second, e.fraction_ms * 1000);
    }
    default:
        return new_ref(Py_None);
    }
}

// The name as a str; the library's text is UTF-8 already.
PyObject* name_of(const varonel_entry& e)
{
    return PyUnicode_DecodeUTF8(e.name_text, Py_ssize_t(e.name_text_len), "replace");
}

// An Entry: a tuple of the NamedTuple's class, filled in place as
// tuple.__new__ would fill it.
PyObject* entry_of(const varonel_entry& e)
{
    PyObject* t = entry_type->tp_alloc(entry_type, ENTRY_FIELDS);
    if (!t) return nullptr;
    for (Py_ssize_t i = 0; i < ENTRY_FIELDS; ++i) {
        PyObject* item = entry_field(e, i);
        if (!item) {
            Py_DECREF(t);  // the slots not yet filled are null, which dealloc skips
            return nullptr;
        }
        PyTuple_SET_ITEM(t, i, item);
    }
    return t;
}

}  // namespace varonel_python
