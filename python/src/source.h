// What a walk reads: a path, a file object or bytes, with its options and
// the name its messages give; and a reader opened over it.
#pragma once

#include <pybind11/pybind11.h>

#include <string>

#include "input.h"
#include "options.h"

namespace varonel_python {

namespace py = pybind11;

// What a walk reads: the object given, how it is read, and what names it.
struct Source {
    enum Kind { PATH, FILE, MEMORY } kind = PATH;
    py::object object;    // the path, the file object or the bytes
    py::object filename;  // str naming it (MemError.filename, OSError's), or None
    std::string label;    // what names it in messages: the path, a file object's name, else
                          // its type ("<BytesIO>"); "<memory>" for bytes
    py::object start;     // a file object's position at the start, or None
    Options options;

    // bytes_are_data: a bytes-like object is the file's bytes, not a path.
    static Source of(py::object given, Options o, bool bytes_are_data);
};

// Opens a new reader over the source, from its start; again: not the first
// walk of it (a file object that cannot seek is read once).
void open_source(Reader& reader, const Source& s, bool again);

}  // namespace varonel_python
