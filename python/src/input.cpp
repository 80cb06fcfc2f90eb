#include "input.h"

#include <cerrno>
#include <cstring>

#include <unistd.h>

#include "errors.h"
#include "fd_reader.h"

namespace py = pybind11;

namespace varonel_python {

namespace {

// One buffer's worth from the descriptor, without the GIL. An interrupted
// wait gives Python its signals; a handler's exception ends the read.
ptrdiff_t fill_fd(Input& in)
{
    for (;;) {
        ssize_t got = -1;
        int err = 0;
        Py_BEGIN_ALLOW_THREADS;
        if (in.wait && fd_wait_readable(in.fd) < 0) err = errno;
        if (!err && (got = ::read(in.fd, in.buf.get(), Input::CAP)) < 0) err = errno;
        Py_END_ALLOW_THREADS;
        if (!err) return got;
        if (err != EINTR && err != EAGAIN) {
            in.os_error = err;
            return -1;
        }
        if (PyErr_CheckSignals() < 0) {
            in.python_error = true;
            return -1;
        }
    }
}

// One buffer's worth from a disk file, on a thread that is not Python's.
ptrdiff_t fill_plain(Input& in)
{
    for (;;) {
        ssize_t got = ::read(in.fd, in.buf.get(), Input::CAP);
        if (got >= 0) return got;
        if (errno != EINTR) {
            in.os_error = errno;
            return -1;
        }
    }
}

// A read that gave None: the file object is non-blocking and has nothing
// yet. Taking that for the end would lose the file, and there is no
// portable way to wait on a file object, so it is refused.
void non_blocking(const char* method)
{
    PyErr_Format(PyExc_ValueError,
                 "the file object is non-blocking: its %s() gave None (no data yet); read a "
                 "non-blocking file in blocking mode, or its bytes with varonel.loads()",
                 method);
}

// One buffer's worth from a file object (the GIL is held: it is Python).
ptrdiff_t fill_file(Input& in)
{
    PyObject* f = in.file.ptr();
    PyObject* got = nullptr;
    Py_ssize_t n = -1;
    // Two walks of one MemFile (list() asks len() while it iterates) share
    // the file object: each seeks to its own place first.
    if (!in.at.is_none()) {
        got = PyObject_CallMethod(f, "seek", "O", in.at.ptr());
        if (!got) {
            in.python_error = true;
            return -1;
        }
        Py_DECREF(got);
        got = nullptr;
    }
    if (PyObject_HasAttrString(f, "readinto")) {
        PyObject* view = PyMemoryView_FromMemory(reinterpret_cast<char*>(in.buf.get()),
                                                 Py_ssize_t(Input::CAP), PyBUF_WRITE);
        if (view) {
            got = PyObject_CallMethod(f, "readinto", "O", view);
            Py_DECREF(view);
        }
        if (got == Py_None) {
            non_blocking("readinto");
        } else if (got) {
            n = PyLong_AsSsize_t(got);
            if (n == -1 && !PyErr_Occurred())
                PyErr_SetString(PyExc_OSError, "readinto() reported a failure");
        }
    } else {
        got = PyObject_CallMethod(f, "read", "n", Py_ssize_t(Input::CAP));
        if (got == Py_None) {
            non_blocking("read");
        } else if (got && !PyBytes_Check(got)) {
            PyErr_Format(PyExc_TypeError,
                         "the file object's read() gave %s, not bytes: open the file in binary "
                         "mode ('rb')",
                         Py_TYPE(got)->tp_name);
        } else if (got) {
            n = PyBytes_GET_SIZE(got);
            if (size_t(n) > Input::CAP) n = Input::CAP;  // more than asked is not taken
            std::memcpy(in.buf.get(), PyBytes_AS_STRING(got), size_t(n));
        }
    }
    Py_XDECREF(got);
    if (n < 0 || size_t(n) > Input::CAP) {
        if (!PyErr_Occurred()) PyErr_SetString(PyExc_OSError, "readinto() gave a bad count");
        in.python_error = true;
        return -1;
    }
    if (!in.at.is_none()) {
        PyObject* next = PyNumber_Add(in.at.ptr(), py::int_(n).ptr());
        if (!next) {
            in.python_error = true;
            return -1;
        }
        in.at = py::reinterpret_steal<py::object>(next);
    }
    return n;
}

}  // namespace

// The library's read callback over an Input.
ptrdiff_t read_input(void* ctx, void* out, size_t n)
{
    Input& in = *static_cast<Input*>(ctx);
    if (in.python_error || in.os_error) return -1;
    if (in.pos == in.len) {
        ptrdiff_t got = in.fd < 0 ? fill_file(in) : in.plain ? fill_plain(in) : fill_fd(in);
        if (got <= 0) return got;
        in.pos = 0;
        in.len = size_t(got);
    }
    size_t k = n < in.len - in.pos ? n : in.len - in.pos;
    std::memcpy(out, in.buf.get() + in.pos, k);
    in.pos += k;
    return ptrdiff_t(k);
}

int rewind_input(void* ctx)
{
    Input& in = *static_cast<Input*>(ctx);
    if (in.python_error || in.os_error) return -1;
    if (in.fd < 0) {
        // A file object is read with the GIL held: at is Python's to set.
        if (in.start.is_none()) return -1;
        in.at = in.start;
    } else if (in.wait || ::lseek(in.fd, 0, SEEK_SET) < 0) {
        return -1;
    }
    in.pos = in.len = 0;
    return 0;
}

[[noreturn]] void raise_error(const Reader& reader, int code, const py::object& filename,
                              const varonel_entry* entry)
{
    const varonel_reader* r = reader.r;
    if (reader.input.python_error) throw py::error_already_set();
    int os_error = reader.input.os_error ? reader.input.os_error : r ? varonel_os_error(r) : 0;
    raise_code(code, r ? varonel_errmsg(r) : varonel_strerror(code), os_error, filename, entry);
}

}  // namespace varonel_python
