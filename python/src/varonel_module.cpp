// varonel._varonel: the Python face of the reading library. Each entry the
// library reads becomes Python objects here, built directly from its fields
// (no text in between); Entry, JulianDay and MemError are the package's own
// classes from varonel._types, made here without calling into Python code.
#include <pybind11/pybind11.h>

#include <datetime.h>

#include <cerrno>
#include <cmath>
#include <memory>
#include <string>
#include <utility>

#include "varonel.h"

namespace py = pybind11;

namespace {

// The classes of varonel._types, held for the interpreter's life (never
// released: they must outlive every object that uses them).
PyTypeObject* entry_type = nullptr;
PyObject* julian_day_type = nullptr;
PyObject* mem_error_type = nullptr;
// Entry's field count, checked against the class when the module loads.
constexpr Py_ssize_t ENTRY_FIELDS = 12;
PyObject* special_names[VARONEL_SPECIAL_TRUNCATED + 1];

struct Options {
    std::string encoding;
    // The name the library is given: the one given, or Python's own name for
    // it (codecs.lookup) when the library knows only that: "latin-1" is
    // "iso8859-1".
    std::string library_name;
    int errors = VARONEL_ERRORS_STRICT;
    bool raw = false;

    varonel_options c() const
    {
        varonel_options o = VARONEL_OPTIONS_INIT;
        o.encoding = library_name.c_str();
        o.errors = errors;
        o.flags = raw ? VARONEL_RAW_VALUES : 0;
        return o;
    }
};

Options make_options(const std::string& encoding, const std::string& errors, bool raw)
{
    Options o;
    o.encoding = o.library_name = encoding;
    o.raw = raw;
    if (!varonel_encoding_known(encoding.c_str())) {
        try {
            std::string name =
                py::str(py::module_::import("codecs").attr("lookup")(encoding).attr("name"));
            if (varonel_encoding_known(name.c_str())) o.library_name = name;
        } catch (py::error_already_set&) {
            // Neither knows it: the open says so.
        }
    }
    if (errors == "strict")
        o.errors = VARONEL_ERRORS_STRICT;
    else if (errors == "replace")
        o.errors = VARONEL_ERRORS_REPLACE;
    else
        throw py::value_error("errors must be 'strict' or 'replace', not '" + errors + "'");
    return o;
}

// Owns a reader; closes it however the scope is left.
struct Reader {
    varonel_reader* r = nullptr;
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

// Sets the Python exception for the reader's error code and throws it on.
// filename is the path as the caller gave it (None for bytes); entry is the
// entry of a decode error.
[[noreturn]] void raise_error(const varonel_reader* r, int code, const py::object& filename,
                              const varonel_entry* entry)
{
    const char* msg = r ? varonel_errmsg(r) : varonel_strerror(code);
    int os_error = r ? varonel_os_error(r) : 0;
    switch (code) {
    case VARONEL_E_OPEN:
    case VARONEL_E_READ:
        if (os_error) {
            // OSError picks FileNotFoundError, PermissionError, IsADirectoryError
            // ... from the errno, as open() would.
            errno = os_error;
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
        py::object file = filename.is_none()
                              ? py::object(py::none())
                              : py::reinterpret_steal<py::object>(PyOS_FSPath(filename.ptr()));
        if (!file) throw py::error_already_set();
        if (PyBytes_Check(file.ptr()))
            file = py::reinterpret_steal<py::object>(
                PyUnicode_DecodeFSDefault(PyBytes_AS_STRING(file.ptr())));
        if (!file || !name) throw py::error_already_set();
        py::object err =
            py::reinterpret_borrow<py::object>(mem_error_type)(py::str(msg), file, name, offset);
        PyErr_SetObject(mem_error_type, err.ptr());
        break;
    }
    default:
        PyErr_SetString(PyExc_ValueError, msg);
        break;
    }
    throw py::error_already_set();
}

// Opens a reader with open(options, &reader).
template <typename Open>
void open_reader(Reader& reader, const Options& o, const py::object& path, Open open)
{
    varonel_options c = o.c();
    int rc = open(&c, &reader.r);
    if (rc != VARONEL_OK) raise_error(reader.r, rc, path, nullptr);
}

// Opens a path: str, bytes or os.PathLike, encoded as the file system wants.
void open_path(Reader& reader, const py::object& path, const Options& o)
{
    PyObject* encoded = nullptr;
    if (!PyUnicode_FSConverter(path.ptr(), &encoded)) throw py::error_already_set();
    py::object bytes = py::reinterpret_steal<py::object>(encoded);
    open_reader(reader, o, path, [&](const varonel_options* c, varonel_reader** r) {
        return varonel_open_path(PyBytes_AS_STRING(encoded), c, r);
    });
}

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

PyObject* julian_day(const varonel_entry& e, bool has_date, bool has_ms)
{
    // Every argument a new reference, None too: all are released after the call.
    PyObject* args[5] = {
        has_date ? PyLong_FromLong(e.date.julian_day) : PyLong_FromDouble(std::trunc(e.number)),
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

// The entry's value as Python wants it; a new reference, or null with the
// Python error set.
PyObject* value_of(const varonel_entry& e)
{
    switch (e.kind) {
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
        int32_t ms = e.millisecond;
        return PyDateTime_FromDateAndTime(e.date.year, e.date.month, e.date.day, ms / 3600000,
                                          ms / 60000 % 60, ms / 1000 % 60, ms % 1000 * 1000);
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
    default:
        return new_ref(unsigned(e.special) <= VARONEL_SPECIAL_TRUNCATED ? special_names[e.special]
                                                                        : Py_None);
    }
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

// A .MEM file read entry by entry: the iterator that MemFile is.
class MemFile {
  public:
    MemFile(py::object path, std::string encoding, std::string errors, bool raw)
        : options_(make_options(encoding, errors, raw)), path_(std::move(path))
    {
        open_path(reader_, path_, options_);
    }

    static std::unique_ptr<MemFile> from_bytes(py::object data, std::string encoding,
                                               std::string errors, bool raw)
    {
        return std::unique_ptr<MemFile>(
            new MemFile(std::move(data), make_options(encoding, errors, raw)));
    }

    py::object next()
    {
        if (!reader_.r) throw py::stop_iteration();
        const varonel_entry* e;
        int rc = varonel_next(reader_.r, &e);
        // The first verdict stays the verdict; copied, since its text is the
        // reader's, which goes at the end.
        if (!has_verdict_) {
            const char* verdict = varonel_verdict(reader_.r, &verdict_offset_);
            has_verdict_ = verdict != nullptr;
            if (has_verdict_) verdict_ = verdict;
        }
        if (rc == VARONEL_END) {
            reader_.reset();
            throw py::stop_iteration();
        }
        if (rc != VARONEL_ENTRY) raise_error(reader_.r, rc, path_, e);
        PyObject* entry = entry_of(*e);
        if (!entry) throw py::error_already_set();
        return py::reinterpret_steal<py::object>(entry);
    }

    void close()
    {
        reader_.reset();
        data_ = py::none();
    }
    bool closed() const { return !reader_.r; }
    const py::object& path() const { return path_; }
    const std::string& encoding() const { return options_.encoding; }
    std::string errors() const
    {
        return options_.errors == VARONEL_ERRORS_STRICT ? "strict" : "replace";
    }
    bool raw() const { return options_.raw; }
    py::object verdict() const
    {
        if (!has_verdict_) return py::none();
        return py::make_tuple(py::str(verdict_), py::int_(verdict_offset_));
    }

  private:
    MemFile(py::object data, Options o) : options_(std::move(o)), path_(py::none())
    {
        // Bytes are immutable, so the reader may keep pointing into them; any
        // other buffer is copied into bytes first.
        if (PyBytes_Check(data.ptr())) {
            data_ = std::move(data);
        } else {
            PyObject* copy = PyBytes_FromObject(data.ptr());
            if (!copy) throw py::error_already_set();
            data_ = py::reinterpret_steal<py::object>(copy);
        }
        open_reader(reader_, options_, path_, [&](const varonel_options* c, varonel_reader** r) {
            return varonel_open_memory(PyBytes_AS_STRING(data_.ptr()),
                                       size_t(PyBytes_GET_SIZE(data_.ptr())), c, r);
        });
    }

    Options options_;
    Reader reader_;
    bool has_verdict_ = false;
    std::string verdict_;
    int64_t verdict_offset_ = 0;
    py::object path_;
    py::object data_;
};

py::dict load(py::object path, std::string encoding, std::string errors)
{
    Options o = make_options(encoding, errors, false);
    Reader reader;
    open_path(reader, path, o);
    py::dict result;
    const varonel_entry* e;
    for (;;) {
        int rc = varonel_next(reader.r, &e);
        if (rc == VARONEL_END) break;
        if (rc != VARONEL_ENTRY) raise_error(reader.r, rc, path, e);
        PyObject* name = name_of(*e);
        if (!name) throw py::error_already_set();
        PyObject* value = value_of(*e);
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

const char* const LOAD_DOC =
    R"(Reads a whole .MEM file into a dict of each variable's name and its Python
value, in file order. A name that occurs twice keeps its first value
(MemFile yields both). See the package's help for the values of each type.

path is a str, bytes or os.PathLike; it is opened as given (no ".MEM" is
added). encoding is the code page of names and character values: cp437,
cp850, cp852, cp866, cp1252, latin1, utf-8 or any name iconv knows.
errors="strict" raises MemError for bytes the code page cannot map;
"replace" puts U+FFFD in their place.

Raises FileNotFoundError, PermissionError, IsADirectoryError (an OSError)
when the file cannot be read, LookupError for an unknown encoding, and
MemError in strict mode.)";

const char* const MEMFILE_DOC = R"(MemFile(path, encoding="cp437", errors="strict", raw=False)

A .MEM file read one entry at a time: an iterator of Entry, in file order,
duplicates included. Memory stays the same whatever the size of the file.
It is read once, as a file object is; close() (or the end of a with block)
lets the file go before the end.

The arguments are load()'s; raw=True leaves character values undecoded
(bytes). The file is opened at once, so an OSError comes from the
constructor; a MemError comes from the entry that does not decode.)";

}  // namespace

PYBIND11_MODULE(_varonel, m)
{
    m.doc() = "The native reader under the varonel package: load() and MemFile.";

    PyDateTime_IMPORT;
    if (!PyDateTimeAPI) throw py::error_already_set();
    py::module_ types = py::module_::import("varonel._types");
    py::object entry = types.attr("Entry");
    if (py::len(entry.attr("_fields")) != size_t(ENTRY_FIELDS))
        throw py::import_error("varonel._types.Entry does not have the fields the reader fills");
    entry_type = reinterpret_cast<PyTypeObject*>(entry.release().ptr());
    julian_day_type = py::object(types.attr("JulianDay")).release().ptr();
    mem_error_type = py::object(types.attr("MemError")).release().ptr();
    const char* names[] = {nullptr, "empty", "nan", "inf", "-inf", "out_of_range", "truncated"};
    static_assert(sizeof names / sizeof names[0] == VARONEL_SPECIAL_TRUNCATED + 1);
    special_names[0] = Py_None;
    for (int i = 1; i <= VARONEL_SPECIAL_TRUNCATED; ++i)
        special_names[i] = PyUnicode_InternFromString(names[i]);

    m.def("load", &load, LOAD_DOC, py::arg("path"), py::arg("encoding") = "cp437",
          py::arg("errors") = "strict");
    m.def("library_version", &varonel_version, "The C library's version, \"MAJOR.MINOR.PATCH\".");
    m.attr("__version__") = VARONEL_VERSION;  // the programs' version, the package's

    py::class_<MemFile>(m, "MemFile", MEMFILE_DOC)
        .def(py::init<py::object, std::string, std::string, bool>(), py::arg("path"),
             py::arg("encoding") = "cp437", py::arg("errors") = "strict", py::arg("raw") = false)
        .def_static("from_bytes", &MemFile::from_bytes,
                    "A MemFile over bytes in memory (bytes, bytearray, memoryview ...; any "
                    "buffer but bytes is copied first).",
                    py::arg("data"), py::arg("encoding") = "cp437", py::arg("errors") = "strict",
                    py::arg("raw") = false)
        .def("__iter__", [](py::object self) { return self; })
        .def("__next__", &MemFile::next)
        .def("close", &MemFile::close, "Lets the file go; iterating then ends at once.")
        .def("__enter__", [](py::object self) { return self; })
        .def("__exit__", [](MemFile& f, py::args) { f.close(); })
        .def_property_readonly("closed", &MemFile::closed,
                               "True once the file has been read to its end or closed.")
        .def_property_readonly("path", &MemFile::path, "The path given; None for bytes.")
        .def_property_readonly("encoding", &MemFile::encoding, "The code page.")
        .def_property_readonly("errors", &MemFile::errors, "\"strict\" or \"replace\".")
        .def_property_readonly("raw", &MemFile::raw, "Character values come as bytes.")
        .def_property_readonly("verdict", &MemFile::verdict,
                               "None while the entries read look like a .MEM file's, else (reason, "
                               "offset): the first malformed entry's, or \"the file is empty\" "
                               "once the end is read.");
}
