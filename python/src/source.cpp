#include "source.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

#include "default_ext.h"
#include "errors.h"
#include "fd_reader.h"
#include "file_open.h"

namespace py = pybind11;

namespace varonel_python {

namespace {

bool is_path(const py::object& o)
{
    return PyUnicode_Check(o.ptr()) || PyBytes_Check(o.ptr()) ||
           PyObject_HasAttrString(o.ptr(), "__fspath__");
}

// The str a path stands for in messages and MemError.filename.
py::object path_text(const py::object& path)
{
    py::object file = py::reinterpret_steal<py::object>(PyOS_FSPath(path.ptr()));
    if (!file) throw py::error_already_set();
    if (PyBytes_Check(file.ptr()))
        file = py::reinterpret_steal<py::object>(PyUnicode_DecodeFSDefaultAndSize(
            PyBytes_AS_STRING(file.ptr()), PyBytes_GET_SIZE(file.ptr())));
    if (!file) throw py::error_already_set();
    return file;
}

// Opens a path (str, bytes or os.PathLike) into reader.input, as every
// program opens one: never waiting in open() for a FIFO's writer.
void open_path(Reader& reader, const py::object& path, const Options& o)
{
    if (PyBytes_Check(path.ptr()) &&
        std::memchr(PyBytes_AS_STRING(path.ptr()), 0, size_t(PyBytes_GET_SIZE(path.ptr()))))
        throw py::value_error("a path holds no NUL byte; the bytes of a file are read by "
                              "varonel.loads()");
    PyObject* encoded = nullptr;
    if (!PyUnicode_FSConverter(path.ptr(), &encoded)) throw py::error_already_set();
    py::object bytes = py::reinterpret_steal<py::object>(encoded);
    std::string name(PyBytes_AS_STRING(encoded), size_t(PyBytes_GET_SIZE(encoded)));
    int fd = -1, err = 0;
    bool wait = false;
    Py_BEGIN_ALLOW_THREADS;
    if (o.default_ext) {
        std::string tried;
        fd = open_default_ext(name, MEM_DEFAULT_EXT, 0, &tried);
    } else {
        // An empty path names no file (open(2) says ENOENT too).
        fd = name.empty() ? (errno = ENOENT, -1) : open_read_only(name.c_str(), 0);
    }
    err = errno;
    if (fd >= 0) wait = !fd_is_disk(fd);
    Py_END_ALLOW_THREADS;
    if (fd < 0) {
        errno = err;
        PyErr_SetFromErrnoWithFilenameObject(PyExc_OSError, path.ptr());
        throw py::error_already_set();
    }
    reader.input.fd = fd;
    reader.input.wait = wait;
}

// Opens a reader with open(options, &reader).
template <typename Open>
void open_reader(Reader& reader, const Options& o, const py::object& filename, Open open)
{
    varonel_options c = o.c();
    int rc = open(&c, &reader.r);
    if (rc != VARONEL_OK) raise_error(reader, rc, filename, nullptr);
}

}  // namespace

Source Source::of(py::object given, Options o, bool bytes_are_data)
{
    Source s;
    s.options = std::move(o);
    if (bytes_are_data ? PyObject_CheckBuffer(given.ptr()) : false) {
        s.kind = MEMORY;
        // Bytes are immutable, so the reader may point into them; any
        // other buffer is copied into bytes first.
        if (PyBytes_Check(given.ptr())) {
            s.object = std::move(given);
        } else {
            PyObject* copy = PyBytes_FromObject(given.ptr());
            if (!copy) throw py::error_already_set();
            s.object = py::reinterpret_steal<py::object>(copy);
        }
        s.filename = py::none();
    } else if (is_path(given)) {
        s.kind = PATH;
        s.filename = path_text(given);
        s.object = std::move(given);
    } else if (PyObject_HasAttrString(given.ptr(), "read")) {
        if (py::isinstance(given, py::module_::import("io").attr("TextIOBase")))
            throw py::type_error("a .MEM file is read from a file opened in binary mode "
                                 "('rb'), not a text file");
        s.kind = FILE;
        py::object name = py::getattr(given, "name", py::none());
        s.filename = is_path(name) ? path_text(name) : py::object(py::none());
        // A file that can seek is read again from where it stood.
        s.start = py::none();
        try {
            if (py::bool_(given.attr("seekable")())) s.start = given.attr("tell")();
        } catch (py::error_already_set&) {
        }
        s.object = std::move(given);
    } else {
        throw py::type_error(std::string("a .MEM file is read from a path (str, bytes, "
                                         "os.PathLike) or a binary file object, not ") +
                             Py_TYPE(given.ptr())->tp_name +
                             (bytes_are_data ? "" : "; bytes in memory go to varonel.loads()"));
    }
    if (s.kind == Source::MEMORY)
        s.label = "<memory>";
    else if (s.filename.is_none())
        s.label = "<" + std::string(py::str(py::type::of(s.object).attr("__name__"))) + ">";
    else
        try {
            s.label = shown(s.filename);
        } catch (py::error_already_set&) {
            // A path the system cannot take (a NUL in it): its open says why.
            s.label = std::string(py::repr(s.filename));
        }
    return s;
}

// Opens a new reader over the source, from its start.
void open_source(Reader& reader, const Source& s, bool again)
{
    if (s.kind == Source::MEMORY) {
        reader.data = s.object;
        open_reader(
            reader, s.options, s.filename, [&](const varonel_options* c, varonel_reader** r) {
                return varonel_open_memory(PyBytes_AS_STRING(reader.data.ptr()),
                                           size_t(PyBytes_GET_SIZE(reader.data.ptr())), c, r);
            });
        return;
    }
    if (s.kind == Source::PATH) {
        open_path(reader, s.object, s.options);
        // A pipe named by a path (/dev/fd/N, a FIFO) gave its bytes to the
        // first walk: a second would read nothing, or another writer's.
        if (again && reader.input.wait)
            throw py::value_error(s.label + " is a pipe or a FIFO, not a disk file: it is read "
                                            "once");
    } else {
        if (again && s.start.is_none())
            throw py::value_error("this file object cannot seek: it is read once");
        reader.input.file = s.object;
        reader.input.at = s.start;
        reader.input.start = s.start;
    }
    open_buffer(reader.input);
    open_reader(reader, s.options, s.filename, [&](const varonel_options* c, varonel_reader** r) {
        varonel_options with_rewind = *c;
        with_rewind.rewind = rewind_input;
        return varonel_open_callback(read_input, &reader.input, &with_rewind, r);
    });
}

}  // namespace varonel_python
