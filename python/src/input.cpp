#include "input.h"

#include <cerrno>
#include <cstring>
#include <new>

#include <unistd.h>

#include "errors.h"
#include "fd_reader.h"

namespace py = pybind11;

namespace varonel_python {

namespace {

// The input a thread is reading: the descriptor's wait has no context of
// its own.
thread_local Input* reading = nullptr;

// The wait before a read of a FIFO or a terminal, without the GIL. An
// interrupted wait gives Python its signals; a handler's exception stops
// the read (read_input then fails with it).
int python_ready(int fd)
{
    for (;;) {
        int ready, err = 0;
        Py_BEGIN_ALLOW_THREADS;
        ready = fd_wait_readable(fd);
        if (ready < 0) err = errno;
        Py_END_ALLOW_THREADS;
        if (ready >= 0) return ready;
        if (err != EINTR && err != EAGAIN) {
            errno = err;
            return -1;
        }
        if (PyErr_CheckSignals() < 0) {
            reading->python_error = true;
            return 0;
        }
    }
}

// From the descriptor through the host's reader.
ptrdiff_t read_fd(Input& in, void* out, size_t n)
{
    // On the read-ahead thread (a disk file, no GIL) there is no wait.
    in.fd_reader.ready = in.plain ? fd_wait_readable : python_ready;
    Input* outer = reading;
    reading = &in;
    int failed;
    size_t got = fd_reader_take(&in.fd_reader, out, n, &failed);
    reading = outer;
    if (in.python_error) return -1;
    if (failed) {
        in.os_error = in.fd_reader.error;
        return -1;
    }
    return ptrdiff_t(got);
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
    if (in.fd >= 0) return read_fd(in, out, n);
    if (in.pos == in.len) {
        ptrdiff_t got = fill_file(in);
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
        in.pos = in.len = 0;
        return 0;
    }
    return fd_reader_rewind(&in.fd_reader);
}

void open_buffer(Input& in)
{
    if (in.fd < 0) {
        in.buf.reset(new unsigned char[Input::CAP]);
        return;
    }
    if (!fd_reader_init(&in.fd_reader, in.fd, Input::CAP)) throw std::bad_alloc();
    in.fd_reader_open = true;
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
