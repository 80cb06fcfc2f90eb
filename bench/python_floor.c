/* The floor under varonel.load: a C loop that builds the same dict of the
 * same objects (str names; float, datetime.date, bool, str and None values)
 * from values already in C, reading no file and walking no entry. What it
 * takes is what any reader of the file into that dict must spend; load's
 * time beyond it is the walk and the module's own work.
 *
 * prepare(d) copies a dict that load gave into C (not timed); build()
 * makes the dict again from that copy. */
#define PY_SSIZE_T_CLEAN
#include <Python.h>
#include <datetime.h>
#include <stdlib.h>
#include <string.h>

enum kind { NONE, FLOAT, DATE, TRUE_, FALSE_, TEXT };

struct value {
    enum kind kind;
    double number;
    int year, month, day;
    Py_ssize_t text_len, name_len;
    char* text; /* UTF-8, as the library hands it out */
    char* name;
};

static struct value* values;
static Py_ssize_t count;
/* Every name and text one after the other, as a reader's buffer holds
 * them: a floor that chased scattered allocations would be no floor. */
static char* arena;
static size_t arena_used, arena_cap;

static char* copy_utf8(PyObject* s, Py_ssize_t* len)
{
    const char* p = PyUnicode_AsUTF8AndSize(s, len);
    if (!p) return NULL;
    size_t need = (size_t)*len + 1;
    if (arena_used + need > arena_cap) {
        /* Grown only while preparing; offsets are fixed up after. */
        return NULL;
    }
    char* c = arena + arena_used;
    memcpy(c, p, need);
    arena_used += need;
    return c;
}

static void release(void)
{
    free(values);
    free(arena);
    values = NULL;
    arena = NULL;
    count = 0;
    arena_used = arena_cap = 0;
}

static PyObject* prepare(PyObject* self, PyObject* d)
{
    (void)self;
    if (!PyDict_Check(d)) return PyErr_Format(PyExc_TypeError, "prepare() takes a dict");
    release();
    values = calloc((size_t)PyDict_Size(d) + 1, sizeof *values);
    if (!values) return PyErr_NoMemory();
    PyObject *k, *v;
    Py_ssize_t pos = 0;
    while (PyDict_Next(d, &pos, &k, &v)) {
        Py_ssize_t n;
        if (!PyUnicode_AsUTF8AndSize(k, &n)) return NULL;
        arena_cap += (size_t)n + 1;
        if (PyUnicode_CheckExact(v)) {
            if (!PyUnicode_AsUTF8AndSize(v, &n)) return NULL;
            arena_cap += (size_t)n + 1;
        }
    }
    if (!(arena = malloc(arena_cap + 1))) return PyErr_NoMemory();
    pos = 0;
    while (PyDict_Next(d, &pos, &k, &v)) {
        struct value* out = &values[count++];
        if (!(out->name = copy_utf8(k, &out->name_len))) return PyErr_NoMemory();
        if (v == Py_None) {
            out->kind = NONE;
        } else if (PyBool_Check(v)) {
            out->kind = v == Py_True ? TRUE_ : FALSE_;
        } else if (PyFloat_CheckExact(v)) {
            out->kind = FLOAT;
            out->number = PyFloat_AS_DOUBLE(v);
        } else if (PyDate_CheckExact(v)) {
            out->kind = DATE;
            out->year = PyDateTime_GET_YEAR(v);
            out->month = PyDateTime_GET_MONTH(v);
            out->day = PyDateTime_GET_DAY(v);
        } else if (PyUnicode_CheckExact(v)) {
            out->kind = TEXT;
            if (!(out->text = copy_utf8(v, &out->text_len))) return PyErr_NoMemory();
        } else {
            return PyErr_Format(PyExc_TypeError, "no floor for a %s", Py_TYPE(v)->tp_name);
        }
    }
    return PyLong_FromSsize_t(count);
}

static PyObject* build(PyObject* self, PyObject* unused)
{
    (void)self;
    (void)unused;
    PyObject* d = PyDict_New();
    if (!d) return NULL;
    for (Py_ssize_t i = 0; i < count; ++i) {
        const struct value* in = &values[i];
        PyObject* name = PyUnicode_DecodeUTF8(in->name, in->name_len, "replace");
        PyObject* v;
        switch (in->kind) {
        case FLOAT:
            v = PyFloat_FromDouble(in->number);
            break;
        case DATE:
            v = PyDate_FromDate(in->year, in->month, in->day);
            break;
        case TRUE_:
            v = Py_NewRef(Py_True);
            break;
        case FALSE_:
            v = Py_NewRef(Py_False);
            break;
        case TEXT:
            v = PyUnicode_DecodeUTF8(in->text, in->text_len, "replace");
            break;
        default:
            v = Py_NewRef(Py_None);
            break;
        }
        if (!name || !v || !PyDict_SetDefault(d, name, v)) {
            Py_XDECREF(name);
            Py_XDECREF(v);
            Py_DECREF(d);
            return NULL;
        }
        Py_DECREF(name);
        Py_DECREF(v);
    }
    return d;
}

static PyMethodDef methods[] = {
    {"prepare", prepare, METH_O, "Copies a dict of load()'s into C; returns its size."},
    {"build", build, METH_NOARGS, "The same dict again, built from the copy."},
    {NULL, NULL, 0, NULL},
};

static struct PyModuleDef module = {
    PyModuleDef_HEAD_INIT, "python_floor", NULL, -1, methods, NULL, NULL, NULL, NULL};

PyMODINIT_FUNC PyInit_python_floor(void)
{
    PyDateTime_IMPORT;
    if (!PyDateTimeAPI) return NULL;
    return PyModule_Create(&module);
}
