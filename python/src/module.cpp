// varonel._varonel: the Python face of the reading library. Each entry the
// library reads becomes Python objects here, built directly from its fields
// (no text in between); Entry, JulianDay and MemError are the package's own
// classes from varonel._types, made here without calling into Python code.
//
// The library reads through a callback of ours over every source (a path, a
// file object, bytes), so that a wait for input never holds the GIL and a
// signal that interrupts it runs Python's handler (Ctrl-C raises
// KeyboardInterrupt) instead of being retried inside the library.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <memory>
#include <string>
#include <utility>

#include "convert.h"
#include "folder.h"
#include "load.h"
#include "mem_file.h"
#include "screen.h"
#include "types.h"
#include "varonel.h"

namespace py = pybind11;
using namespace varonel_python;

namespace {

// A raw string, so its line breaks reach Python's help as they stand here. Its promises are kept
// elsewhere and must change together with that code: the first value of a name wins through
// PyDict_SetDefault in dict_of(), rows are built by add_element(), and bytes are not taken as data
// because load() passes false for bytes_are_data. So load(b"a.mem") opens a file of that name.
const char* const LOAD_DOC =
    R"(load(source, encoding=None, errors="replace", *, strict=False, default_ext=False)

Reads a whole .MEM file into a dict of each variable's name and its Python
value, in file order. A name that occurs twice keeps its first value
(MemFile yields both). An array (FoxPro's) is a list of its elements, a
list of rows for two dimensions. See the package's help for the values of
each type.

source is a path (str, bytes or os.PathLike) or a binary file object (an
open file, io.BytesIO, a zipfile member); bytes in memory go to loads().
A path is opened as given; default_ext=True finds it as dravell does:
".MEM" added to a name without a dot, and a name matched without regard
to case. encoding is the code page of names and character values: None
(the default: the page of the file's code-page mark, as Visual FoxPro
writes it, else cp437), cp437, cp850, cp852, cp866, cp1250, cp1251,
cp1252, latin1, utf-8, any name iconv knows, or "auto" (the mark, else
picked from the file's text bytes; MemFile.decoded_as says which).
errors="replace" (the default, as the export) puts U+FFFD for bytes the
code page cannot map and warns once (varonel.MemWarning); "strict" raises
MemError. A file that does not look like a .MEM file is warned of with
the export's words; strict=True raises MemError instead.

Raises FileNotFoundError, PermissionError, IsADirectoryError (an OSError)
when the file cannot be read, LookupError for an unknown encoding, and
MemError as said.)";

// What this text says of timing rests on MemFile: the constructor opens the first walk, which is
// why an OSError comes from there; scan() makes the walk for len() and verdict when none has
// ended; and close() sets the flag that makes walk() raise ValueError.
const char* const MEMFILE_DOC =
    R"(MemFile(source, encoding=None, errors="replace", raw=False, *, strict=False, default_ext=False)

A .MEM file as an iterable of Entry, in file order, duplicates included.
Memory stays the same whatever the size of the file. Each iteration reads
the file again from its start (a file object from where it stood, if it
can seek); len() is the number of entries and verdict None, or why the
file does not look like a .MEM file (a walk is made for them if none has
ended yet). close() (or the end of a with block) lets the file go.

The arguments are load()'s; raw=True leaves character values undecoded
(bytes). A path is opened at once, so an OSError comes from the
constructor; a MemError comes from the entry that does not decode.)";

}  // namespace

// Runs when the module is imported. An exception thrown in here makes the import fail, so
// import_datetime() and import_types() stand before the bindings whose functions build Python
// objects: none of those can be called with the setup undone.
PYBIND11_MODULE(_varonel, m)
{
    m.doc() = "The native reader under the varonel package: load(), loads() and MemFile.";
    import_datetime();
    import_types();
    add_folder(m);
    // None arrives as an empty std::optional, a conversion that pybind11/stl.h provides. What
    // follows kw_only() must be named: load(p, None, "strict") sets errors, while a fourth
    // positional argument is a TypeError. That keeps the strict flag, about files that do not look
    // right, apart from errors="strict", about bytes the code page cannot map.
    m.def("load", &load, LOAD_DOC, py::arg("source"), py::arg("encoding") = py::none(),
          py::arg("errors") = "replace", py::kw_only(), py::arg("strict") = false,
          py::arg("default_ext") = false);
    // There is no default_ext here, as data in memory has no path to look for; loads() passes
    // false for it.
    m.def("loads", &loads,
          "loads(data, encoding=None, errors=\"replace\", *, strict=False)\n\n"
          "load() of a .MEM file's bytes in memory (bytes, bytearray, memoryview ...).",
          py::arg("data"), py::arg("encoding") = py::none(), py::arg("errors") = "replace",
          py::kw_only(), py::arg("strict") = false);
    // A function, so the library itself answers when called, whereas __version__ below is a
    // constant fixed when this module is built.
    m.def("library_version", &varonel_version, "The C library's version, \"MAJOR.MINOR.PATCH\".");
    m.attr("__version__") = VARONEL_VERSION;  // the programs' version, the package's
    // The encoding arguments default to None and not to this value. None leaves Options::named
    // false, and Options::c() then gives the library a null encoding, so that the file's own mark
    // can decide.
    m.attr("DEFAULT_ENCODING") = VARONEL_DEFAULT_ENCODING;
    add_screen_functions(m);

    // No constructor is bound, so Python code gets one of these only from MemFile's __iter__. The
    // class returns itself from __iter__, as Python's iterator protocol asks, and the
    // py::stop_iteration thrown by next() becomes StopIteration, which ends a for loop.
    py::class_<MemFileIterator>(m, "MemFileIterator", "One walk over a MemFile's entries.")
        .def("__iter__", [](py::object self) { return self; })
        .def("__next__", &MemFileIterator::next);

    // The constructor's seventh parameter, bytes_are_data, is not among the types of py::init and
    // keeps its default of false, so bytes given to MemFile() are a path. Unlike in load(), the
    // fourth positional argument is allowed here: it is raw. __iter__ takes self as a py::object
    // because the iterator has to hold a reference to the Python object. __exit__ returns None, so
    // an exception raised inside the with block goes on to the caller.
    py::class_<MemFile>(m, "MemFile", MEMFILE_DOC)
        .def(py::init<py::object, std::optional<std::string>, std::string, bool, bool, bool>(),
             py::arg("source"), py::arg("encoding") = py::none(), py::arg("errors") = "replace",
             py::arg("raw") = false, py::kw_only(), py::arg("strict") = false,
             py::arg("default_ext") = false)
        .def_static(
            "from_bytes",
            [](py::object data, const std::optional<std::string>& encoding,
               const std::string& errors, bool raw, bool strict) {
                // Source::of() goes on to try a path or a file object when the data is no buffer.
                // Without this test from_bytes("a.mem") would open that file instead of raising
                // TypeError.
                if (!PyObject_CheckBuffer(data.ptr()))
                    throw py::type_error(std::string("from_bytes() reads bytes-like data, not ") +
                                         Py_TYPE(data.ptr())->tp_name);
                // The last two arguments are default_ext, which has no use without a path, and
                // bytes_are_data. The unique_ptr is the holder py::class_ uses by default, so
                // Python takes over the ownership of the new object.
                return std::make_unique<MemFile>(std::move(data), encoding, errors, raw, strict,
                                                 false, true);
            },
            "A MemFile over bytes in memory (bytes, bytearray, memoryview ...; any buffer but "
            "bytes is copied first).",
            py::arg("data"), py::arg("encoding") = py::none(), py::arg("errors") = "replace",
            py::arg("raw") = false, py::kw_only(), py::arg("strict") = false)
        .def("__iter__", [](py::object self) { return MemFileIterator(std::move(self)); })
        .def("__len__", &MemFile::len)
        .def("_values", &MemFile::values, "load()'s dict of a walk over the file.")
        .def("__repr__", &MemFile::repr)
        .def("close", &MemFile::close, "Lets the file go; iterating then raises ValueError.")
        .def("__enter__", [](py::object self) { return self; })
        .def("__exit__", [](MemFile& f, py::args) { f.close(); })
        .def_property_readonly("closed", &MemFile::closed, "True once closed.")
        .def_property_readonly("path", &MemFile::path,
                               "The path or file object given; None for bytes.")
        .def_property_readonly("name", &MemFile::name,
                               "The file's name as a str (a file object's name), or None.")
        .def_property_readonly("verdict", &MemFile::verdict,
                               "None, or why the file does not look like a .MEM file, with the "
                               "offset where that starts (the export's words).")
        .def_property_readonly("verdict_offset", &MemFile::verdict_offset,
                               "The offset of the verdict, or None.")
        .def_property_readonly(
            "dialect", [](MemFile& f) { return f.dialect(false); },
            "Which program's layout the file holds: \"dbase\" (dBase III, Clipper), "
            "\"foxpro\", \"harbour\" or \"unknown\".")
        .def_property_readonly(
            "dialect_reason", [](MemFile& f) { return f.dialect(true); },
            "One line saying what decided the dialect.")
        .def_property_readonly(
            "decoded_as", [](MemFile& f) { return f.decoded(false); },
            "The code page the text was decoded with: encoding=\"auto\" picks one from the "
            "file's text bytes.")
        .def_property_readonly(
            "decoded_reason", [](MemFile& f) { return f.decoded(true); },
            "Why encoding=\"auto\" picked that code page (None for one named).")
        .def_property_readonly("encoding", &MemFile::encoding,
                               "The code page named; None when the file's code-page mark "
                               "(else cp437) decides.")
        .def_property_readonly("errors", &MemFile::errors, "\"strict\" or \"replace\".")
        .def_property_readonly("raw", &MemFile::raw, "Character values come as bytes.")
        .def_property_readonly("strict", &MemFile::strict,
                               "A file that does not look like a .MEM file raises MemError.");
}
