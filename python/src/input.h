// The bytes a reader reads from a descriptor (waited on with the GIL
// released) or a Python file object, through a buffer of ours; and the
// reader that owns them.
#pragma once

#include <pybind11/pybind11.h>

#include <cstddef>
#include <memory>

#include <unistd.h>

#include "fd_reader.h"
#include "varonel.h"

namespace varonel_python {

namespace py = pybind11;

// Where a reader's bytes come from: a descriptor we opened, a Python file
// object, or bytes in memory. A descriptor is read through the host's
// buffered reader, whose wait lets the GIL go; a file object through a
// buffer of our own, so that Python is called once per buffer, not once per
// entry.
struct Input {
    static constexpr size_t CAP = 64 * 1024;
    int fd = -1;
    bool wait = false;   // poll first: a FIFO or a terminal may have nothing yet
    bool plain = false;  // read on a thread of our own, which holds no GIL
    FD_READER fd_reader{};
    bool fd_reader_open = false;
    py::object file;   // a binary file object: readinto, else read
    py::object at;     // where this walk stands in a file that can seek, or None
    py::object start;  // where such a file's walks begin, or None
    std::unique_ptr<unsigned char[]> buf;  // a file object's
    size_t pos = 0, len = 0;
    bool python_error = false;  // a Python exception is set and waits to be raised
    int os_error = 0;

    Input() = default;
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;
    ~Input()
    {
        if (fd_reader_open) fd_reader_free(&fd_reader);
        if (fd >= 0) ::close(fd);
    }
};

// The input's buffer, once its descriptor or file object is set: throws
// when it cannot be had.
void open_buffer(Input& in);

// The library's read callback over an Input.
ptrdiff_t read_input(void* ctx, void* out, size_t n);

// The library's rewind over an Input: a disk file we opened, or a file
// object that can seek, is read again from its start (0); anything else is
// read once (-1).
int rewind_input(void* ctx);

// Owns a reader and its input; closes both however the scope is left.
struct Reader {
    varonel_reader* r = nullptr;
    Input input;
    py::object data;  // the bytes of a memory reader, kept alive while it reads

    Reader() = default;
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;
    ~Reader() { reset(); }
    void reset()
    {
        if (r) varonel_close(r);
        r = nullptr;
    }
};

// Raises the reader's error (or the Python exception its input left set).
[[noreturn]] void raise_error(const Reader& reader, int code, const py::object& filename,
                              const varonel_entry* entry);

}  // namespace varonel_python
