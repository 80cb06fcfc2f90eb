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

#include <datetime.h>

#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "default_ext.h"
#include "entry_line.h"
#include "fd_reader.h"
#include "file_open.h"
#include "varonel.h"

namespace py = pybind11;

namespace {

// The classes of varonel._types, held for the interpreter's life (never
// released: they must outlive every object that uses them).
PyTypeObject* entry_type = nullptr;
PyObject* julian_day_type = nullptr;
PyObject* mem_error_type = nullptr;
PyObject* mem_warning_type = nullptr;
// Entry's field count, checked against the class when the module loads.
constexpr Py_ssize_t ENTRY_FIELDS = 14;
PyObject* special_names[VARONEL_SPECIAL_TRUNCATED + 1];

struct Options {
    std::string encoding;
    // The name the library is given: the one given, or Python's own name for
    // it (codecs.lookup) when the library knows only that: "latin-1" is
    // "iso8859-1".
    std::string library_name;
    int errors = VARONEL_ERRORS_REPLACE;
    bool raw = false;
    bool strict = false;       // a file that does not look like a .MEM file raises
    bool default_ext = false;  // a path is found as dravell finds it

    varonel_options c() const
    {
        varonel_options o = VARONEL_OPTIONS_INIT;
        o.encoding = library_name.c_str();
        o.errors = errors;
        o.flags = raw ? VARONEL_RAW_VALUES : 0;
        return o;
    }
};

Options make_options(const std::string& encoding, const std::string& errors, bool raw, bool strict,
                     bool default_ext)
{
    // A C string ends at the NUL: "cp437\0junk" would be read as cp437.
    if (encoding.find('\0') != std::string::npos)
        throw py::value_error("an encoding's name holds no NUL character");
    Options o;
    o.encoding = o.library_name = encoding;
    o.raw = raw;
    o.strict = strict;
    o.default_ext = default_ext;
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

// A name for a message on a terminal: each byte that is not printable
// ASCII as <HH>, as the programs show names.
std::string shown(const py::object& name)
{
    if (name.is_none()) return "<memory>";
    PyObject* encoded = nullptr;
    if (!PyUnicode_FSConverter(name.ptr(), &encoded)) throw py::error_already_set();
    py::object bytes = py::reinterpret_steal<py::object>(encoded);
    size_t n = size_t(PyBytes_GET_SIZE(encoded));
    std::string out(4 * n + 1, '\0');
    out.resize(escape_bytes(reinterpret_cast<const unsigned char*>(PyBytes_AS_STRING(encoded)), n,
                            out.data(), out.size()));
    return out;
}

// Where a reader's bytes come from: a descriptor we opened, a Python file
// object, or bytes in memory. Reads go through a buffer of our own, so that
// the GIL is let go once per buffer, not once per entry.
struct Input {
    static constexpr size_t CAP = 64 * 1024;
    int fd = -1;
    bool wait = false;   // poll first: a FIFO or a terminal may have nothing yet
    bool plain = false;  // read on a thread of our own, which holds no GIL
    py::object file;     // a binary file object: readinto, else read
    py::object at;       // where this walk stands in a file that can seek, or None
    std::unique_ptr<unsigned char[]> buf;
    size_t pos = 0, len = 0;
    bool python_error = false;  // a Python exception is set and waits to be raised
    int os_error = 0;

    Input() = default;
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;
    ~Input()
    {
        if (fd >= 0) ::close(fd);
    }
};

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
        if (got) {
            n = got == Py_None ? 0 : PyLong_AsSsize_t(got);
            if (n == -1 && !PyErr_Occurred())
                PyErr_SetString(PyExc_OSError, "readinto() reported a failure");
        }
    } else {
        got = PyObject_CallMethod(f, "read", "n", Py_ssize_t(Input::CAP));
        if (got && !PyBytes_Check(got)) {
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

// Sets the Python exception for the reader's error code and throws it on.
// filename is what names the input (None for bytes); entry is the entry of
// a decode error.
[[noreturn]] void raise_code(int code, const char* msg, int os_error, const py::object& filename,
                             const varonel_entry* entry)
{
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
        if (!name) throw py::error_already_set();
        py::object err = py::reinterpret_borrow<py::object>(mem_error_type)(py::str(msg), filename,
                                                                            name, offset);
        PyErr_SetObject(mem_error_type, err.ptr());
        break;
    }
    default:
        PyErr_SetString(PyExc_ValueError, msg);
        break;
    }
    throw py::error_already_set();
}

[[noreturn]] void raise_error(const Reader& reader, int code, const py::object& filename,
                              const varonel_entry* entry)
{
    const varonel_reader* r = reader.r;
    if (reader.input.python_error) throw py::error_already_set();
    int os_error = reader.input.os_error ? reader.input.os_error : r ? varonel_os_error(r) : 0;
    raise_code(code, r ? varonel_errmsg(r) : varonel_strerror(code), os_error, filename, entry);
}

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

// What a walk reads: the object given, how it is read, and what names it.
struct Source {
    enum Kind { PATH, FILE, MEMORY } kind = PATH;
    py::object object;    // the path, the file object or the bytes
    py::object filename;  // str naming it in messages, or None
    py::object start;     // a file object's position at the start, or None
    Options options;

    static Source of(py::object given, Options o, bool bytes_are_data)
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
        return s;
    }
};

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
    } else {
        if (again && s.start.is_none())
            throw py::value_error("this file object cannot seek: it is read once");
        reader.input.file = s.object;
        reader.input.at = s.start;
    }
    reader.input.buf.reset(new unsigned char[Input::CAP]);
    open_reader(reader, s.options, s.filename, [&](const varonel_options* c, varonel_reader** r) {
        return varonel_open_callback(read_input, &reader.input, c, r);
    });
}

void warn(const std::string& text)
{
    if (PyErr_WarnEx(mem_warning_type, text.c_str(), 1) < 0) throw py::error_already_set();
}

// The library's walk of a large disk file or buffer for a dict, run on a
// thread of its own while Python's objects are made from what it read: the
// walk needs no GIL, so its time hides behind theirs. It hands over, in
// chunks reused in turn, only what a dict needs of each entry: a small
// record with the name's and the text's UTF-8 after it.
class Ahead {
  public:
    // Worth a thread from this many bytes on.
    static constexpr int64_t FROM = 1 << 20;

    // 48 bytes: what crosses from core to core is most of the cost.
    struct Record {
        double number;
        int64_t offset;
        int32_t millisecond, julian_day, year;
        uint32_t text_len;                     // the bytes after the name's; UINT32_MAX: no text
        uint16_t array_columns, index_column;  // of an array (its kind), of an element
        uint16_t name_len;                     // the bytes that follow
        uint8_t month, day;
        int8_t rc;  // varonel_next()'s
        uint8_t kind, special, logical, flags;
    };
    static_assert(sizeof(Record) == 48);
    enum { ELEMENT = 1, REPLACED = 2, VERDICT = 4 /* the chunk's verdict is said here */ };
    struct Chunk {
        std::vector<char> bytes;
        size_t used = 0;
        std::string message;  // of an error, with its os_error
        int os_error = 0;
        std::string verdict;  // the library's, first said in this chunk
        int64_t verdict_offset = 0;
    };
    static constexpr size_t CHUNK = 256 * 1024, QUEUED = 16;

    explicit Ahead(Reader& reader) : reader_(reader)
    {
        reader_.input.plain = true;
        thread_ = std::thread([this] { run(); });
    }
    Ahead(const Ahead&) = delete;
    Ahead& operator=(const Ahead&) = delete;
    ~Ahead()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            cancel_ = true;
        }
        changed_.notify_all();
        // The thread reads a disk file or memory only: it ends at once.
        Py_BEGIN_ALLOW_THREADS;
        thread_.join();
        Py_END_ALLOW_THREADS;
    }

    // The next chunk, waited for without the GIL; the one before it is
    // given back to be filled again.
    std::unique_ptr<Chunk> take(std::unique_ptr<Chunk> done)
    {
        std::unique_ptr<Chunk> c;
        Py_BEGIN_ALLOW_THREADS;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            if (done) spare_.push_back(std::move(done));
            changed_.wait(lock, [this] { return !ready_.empty(); });
            c = std::move(ready_.front());
            ready_.pop_front();
        }
        changed_.notify_all();
        Py_END_ALLOW_THREADS;
        return c;
    }

  private:
    static size_t padded(size_t n) { return (n + 7) & ~size_t(7); }

    void run()
    {
        bool more = true, judged = false, have = false;
        int rc = 0;
        const varonel_entry* e = nullptr;
        while (more) {
            std::unique_ptr<Chunk> c;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                if (!spare_.empty()) {
                    c = std::move(spare_.back());
                    spare_.pop_back();
                }
            }
            if (!c) c = std::make_unique<Chunk>();
            c->used = 0;
            c->verdict.clear();
            while (more) {
                if (!have) {
                    e = nullptr;
                    rc = varonel_next(reader_.r, &e);
                    have = true;
                }
                size_t need =
                    sizeof(Record) +
                    (e ? padded(e->name_text_len) + (e->text ? padded(e->text_len) : 0) : 0);
                if (c->bytes.size() < c->used + need) {
                    if (c->used) break;  // the entry goes first into the next chunk
                    c->bytes.resize(std::max(CHUNK, need));
                }
                have = false;
                more = put(*c, rc, e, judged);
            }
            std::unique_lock<std::mutex> lock(mutex_);
            changed_.wait(lock, [this] { return cancel_ || ready_.size() < QUEUED; });
            if (cancel_) return;
            ready_.push_back(std::move(c));
            lock.unlock();
            changed_.notify_all();
        }
    }

    // Appends the record of one varonel_next(); false when the walk is over.
    bool put(Chunk& c, int rc, const varonel_entry* e, bool& judged)
    {
        Record r{};
        r.rc = int8_t(rc);
        r.text_len = UINT32_MAX;
        if (!judged && rc >= 0) {
            const char* why = varonel_verdict(reader_.r, &c.verdict_offset);
            if (why) {
                judged = true;
                c.verdict = why;
                r.flags |= VERDICT;
            }
        }
        if (e) {
            r.kind = uint8_t(e->kind);
            r.special = uint8_t(e->special);
            r.logical = uint8_t(e->logical);
            r.flags |= (e->element ? ELEMENT : 0) | (e->replaced ? REPLACED : 0);
            r.millisecond = e->millisecond;
            r.number = e->number;
            r.julian_day = e->date.julian_day;
            r.year = e->date.year;
            r.month = uint8_t(e->date.month);
            r.day = uint8_t(e->date.day);
            r.offset = e->offset;
            // Shapes and indexes are two bytes in the file.
            r.array_columns = uint16_t(e->array_columns);
            r.index_column = uint16_t(e->index_column);
            r.name_len = uint16_t(e->name_text_len);  // 11 bytes through a code page
            if (e->text) r.text_len = uint32_t(e->text_len);
        }
        char* at = c.bytes.data() + c.used;
        std::memcpy(at, &r, sizeof r);
        at += sizeof r;
        if (e) {
            std::memcpy(at, e->name_text, r.name_len);
            at += padded(r.name_len);
            if (e->text) std::memcpy(at, e->text, e->text_len);
            at += e->text ? padded(e->text_len) : 0;
        }
        c.used = size_t(at - c.bytes.data());
        if (rc == VARONEL_ENTRY) return true;
        // A dict stops at the first that does not decode, as at an error.
        if (rc != VARONEL_END) {
            c.message = varonel_errmsg(reader_.r);
            c.os_error =
                reader_.input.os_error ? reader_.input.os_error : varonel_os_error(reader_.r);
        }
        return false;
    }

    Reader& reader_;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::unique_ptr<Chunk>> ready_;
    std::vector<std::unique_ptr<Chunk>> spare_;
    bool cancel_ = false;
};

// One walk over a source: its reader, and what it has said so far.
class Walk {
  public:
    // ahead: a large disk file or buffer is walked on a thread of its own
    // (for a dict: what it hands over is what a dict needs).
    explicit Walk(const Source& s, bool again = false, bool ahead = false) : source_(s)
    {
        open_source(reader_, s, again);
        if (!ahead) return;
        int64_t size = -1;
        struct stat st;
        if (s.kind == Source::MEMORY)
            size = PyBytes_GET_SIZE(s.object.ptr());
        else if (reader_.input.fd >= 0 && !reader_.input.wait && fstat(reader_.input.fd, &st) == 0)
            size = st.st_size;
        if (size >= Ahead::FROM) ahead_ = std::make_unique<Ahead>(reader_);
    }
    Walk(const Walk&) = delete;
    Walk& operator=(const Walk&) = delete;
    ~Walk() { close(); }  // the thread ends before the reader it reads

    // The next entry, or null at the end. Raises the reader's errors, and
    // says (or, with strict, raises) the verdict and the first replacement.
    const varonel_entry* next()
    {
        if (!reader_.r) return nullptr;
        if (ahead_) return next_ahead();
        const varonel_entry* e = nullptr;
        int rc = varonel_next(reader_.r, &e);
        if (rc < 0) raise_error(reader_, rc, source_.filename, nullptr);
        // The entry is whole, and the walk can go on past it.
        if (rc == VARONEL_W_DECODE) raise_error(reader_, rc, source_.filename, e);
        if (verdict.is_none()) {
            int64_t offset = 0;
            const char* why = varonel_verdict(reader_.r, &offset);
            if (why) judge(why, offset);
        }
        if (rc == VARONEL_END) {
            const char* reason = nullptr;
            const char* name = varonel_dialect(reader_.r, &reason);
            dialect = name ? py::object(py::str(name)) : py::object(py::none());
            dialect_reason = reason ? py::object(py::str(reason)) : py::object(py::none());
            const char* why = nullptr;
            const char* used = varonel_encoding(reader_.r, &why);
            decoded = used ? py::object(py::str(used)) : py::object(py::none());
            decoded_reason = why ? py::object(py::str(why)) : py::object(py::none());
            reader_.reset();
            return nullptr;
        }
        return entry(e);
    }

    bool done() const { return !reader_.r; }
    // The input is a pipe, a FIFO or a device: another walk would not see
    // the same bytes.
    bool waits() const { return reader_.input.wait; }
    void close()
    {
        ahead_.reset();
        chunk_.reset();
        reader_.reset();
    }

    long long count = 0;
    py::object verdict = py::none();
    long long verdict_offset = -1;
    py::object dialect = py::none(), dialect_reason = py::none();  // at the end
    py::object decoded = py::none(), decoded_reason = py::none();  // encoding="auto"'s pick

  private:
    // What every entry says, and its count.
    const varonel_entry* entry(const varonel_entry* e)
    {
        if (e->replaced && !replaced_said_) {
            replaced_said_ = true;
            warn(shown(source_.filename) + ": variable " +
                 shown(py::str(e->name_text, e->name_text_len)) + " at offset " +
                 std::to_string(e->offset) + " has bytes with no character in " +
                 source_.options.encoding + "; written as U+FFFD, here and wherever they recur");
        }
        ++count;
        return e;
    }

    // The next record of the thread's chunks, as the entry it was.
    const varonel_entry* next_ahead()
    {
        if (!chunk_ || at_ >= chunk_->used) {
            chunk_ = ahead_->take(std::move(chunk_));
            at_ = 0;
        }
        const char* data = chunk_->bytes.data();
        Ahead::Record r;
        std::memcpy(&r, data + at_, sizeof r);
        at_ += sizeof r;
        if (r.rc < 0) {
            std::string message = chunk_->message;
            int os_error = chunk_->os_error;
            close();
            raise_code(r.rc, message.c_str(), os_error, source_.filename, nullptr);
        }
        e_.kind = varonel_kind(r.kind);
        e_.special = varonel_special(r.special);
        e_.logical = r.logical;
        e_.replaced = (r.flags & Ahead::REPLACED) != 0;
        e_.element = (r.flags & Ahead::ELEMENT) != 0;
        e_.millisecond = r.millisecond;
        e_.number = r.number;
        e_.date = varonel_date{r.julian_day, r.year, r.month, r.day};
        e_.offset = r.offset;
        e_.array_columns = r.array_columns;
        e_.index_column = r.index_column;
        e_.name_text = data + at_;
        e_.name_text_len = r.name_len;
        at_ += (r.name_len + 7) & ~size_t(7);
        e_.text = r.text_len == UINT32_MAX ? nullptr : data + at_;
        e_.text_len = r.text_len == UINT32_MAX ? 0 : r.text_len;
        at_ += e_.text ? (e_.text_len + 7) & ~size_t(7) : 0;
        if (r.rc == VARONEL_W_DECODE)
            raise_code(r.rc, chunk_->message.c_str(), 0, source_.filename, &e_);
        if (r.flags & Ahead::VERDICT) judge(chunk_->verdict.c_str(), chunk_->verdict_offset);
        if (r.rc == VARONEL_END) {
            close();
            return nullptr;
        }
        return entry(&e_);
    }

    // The library's verdict, said once: when the first malformed entry
    // comes, or at the end (an empty input), in the export's words.
    void judge(const char* why, int64_t offset)
    {
        verdict = py::str("does not look like a .MEM file from offset " + std::to_string(offset) +
                          " (" + why + ")");
        verdict_offset = offset;
        if (source_.options.strict) {
            py::object err = py::reinterpret_borrow<py::object>(mem_error_type)(
                verdict, source_.filename, py::none(), py::int_(offset));
            close();
            PyErr_SetObject(mem_error_type, err.ptr());
            throw py::error_already_set();
        }
        warn(shown(source_.filename) + ": " + std::string(py::str(verdict)));
    }

    const Source& source_;
    Reader reader_;
    std::unique_ptr<Ahead> ahead_;
    std::unique_ptr<Ahead::Chunk> chunk_;
    size_t at_ = 0;
    varonel_entry e_{};  // the entry of a record
    bool replaced_said_ = false;
};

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

// A .MEM file: an iterable of its Entry records, each iteration a new walk
// from the start; len() and the verdict come from a walk too (the first
// one that ends, or one made for them).
class MemFile {
  public:
    MemFile(py::object source, const std::string& encoding, const std::string& errors, bool raw,
            bool strict, bool default_ext, bool bytes_are_data = false)
        : source_(Source::of(std::move(source),
                             make_options(encoding, errors, raw, strict, default_ext),
                             bytes_are_data))
    {
        // Opened at once, so that an OSError comes from the constructor.
        first_ = std::make_unique<Walk>(source_);
        once_ = first_->waits() || (source_.kind == Source::FILE && source_.start.is_none());
    }

    // A new walk: the one opened by the constructor first, then new ones.
    std::unique_ptr<Walk> walk()
    {
        if (closed_) throw py::value_error("I/O operation on a closed MemFile");
        if (first_) return std::move(first_);
        return std::make_unique<Walk>(source_, true);
    }

    // What a walk that reached the end found.
    void ended(const Walk& w)
    {
        count_ = w.count;
        dialect_ = w.dialect;
        dialect_reason_ = w.dialect_reason;
        decoded_ = w.decoded;
        decoded_reason_ = w.decoded_reason;
        verdict_ = w.verdict;
        verdict_offset_ = w.verdict_offset;
    }

    Py_ssize_t len()
    {
        // A walk for the length alone would use up a pipe. TypeError, which
        // list() takes as "no length known".
        if (count_ < 0 && once_)
            throw py::type_error("the length of a MemFile over a pipe is known once it is read");
        scan();
        return Py_ssize_t(count_);
    }
    py::object verdict()
    {
        if (count_ < 0 && once_) return py::none();  // not known before a pipe is read
        scan();
        return verdict_;
    }
    py::object dialect(bool reason)
    {
        if (count_ < 0 && once_) return py::none();  // not known before a pipe is read
        scan();
        return reason ? dialect_reason_ : dialect_;
    }
    py::object decoded(bool reason)
    {
        if (count_ < 0 && once_) return py::none();
        scan();
        return reason ? decoded_reason_ : decoded_;
    }
    py::object verdict_offset()
    {
        if (count_ < 0 && once_) return py::none();
        scan();
        return verdict_offset_ < 0 ? py::object(py::none()) : py::object(py::int_(verdict_offset_));
    }

    void close()
    {
        first_.reset();
        closed_ = true;
    }
    bool closed() const { return closed_; }
    const py::object& path() const
    {
        return source_.kind == Source::MEMORY ? none_ : source_.object;
    }
    const py::object& name() const { return source_.filename; }
    const std::string& encoding() const { return source_.options.encoding; }
    std::string errors() const
    {
        return source_.options.errors == VARONEL_ERRORS_STRICT ? "strict" : "replace";
    }
    bool raw() const { return source_.options.raw; }
    bool strict() const { return source_.options.strict; }
    std::string repr() const
    {
        if (source_.kind == Source::MEMORY)
            return "<varonel.MemFile of " + std::to_string(PyBytes_GET_SIZE(source_.object.ptr())) +
                   " bytes>";
        if (source_.kind == Source::FILE)
            return "<varonel.MemFile of " + std::string(py::repr(source_.object)) + ">";
        return "<varonel.MemFile " + std::string(py::repr(source_.filename)) + ">";
    }

  private:
    void scan()
    {
        if (count_ >= 0) return;
        std::unique_ptr<Walk> w = walk();
        while (w->next()) {}
        ended(*w);
    }

    Source source_;
    std::unique_ptr<Walk> first_;
    bool closed_ = false;
    bool once_ = false;  // the source cannot be read again
    long long count_ = -1;
    py::object verdict_ = py::none();
    long long verdict_offset_ = -1;
    py::object dialect_ = py::none(), dialect_reason_ = py::none();
    py::object decoded_ = py::none(), decoded_reason_ = py::none();
    py::object none_ = py::none();
};

// One iteration over a MemFile.
class MemFileIterator {
  public:
    explicit MemFileIterator(py::object file)
        : file_(std::move(file)), walk_(file_.cast<MemFile&>().walk())
    {
    }

    py::object next()
    {
        if (!walk_) throw py::stop_iteration();
        const varonel_entry* e = walk_->next();
        if (!e) {
            file_.cast<MemFile&>().ended(*walk_);
            walk_.reset();
            throw py::stop_iteration();
        }
        PyObject* entry = entry_of(*e);
        if (!entry) throw py::error_already_set();
        return py::reinterpret_steal<py::object>(entry);
    }

  private:
    py::object file_;  // keeps the MemFile, whose source the walk reads, alive
    std::unique_ptr<Walk> walk_;
};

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

// The dict of a whole walk: names and values straight from each entry.
py::dict read_dict(const Source& source)
{
    Walk w(source, false, true);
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

py::dict load(py::object source, const std::string& encoding, const std::string& errors,
              bool strict, bool default_ext)
{
    return read_dict(Source::of(std::move(source),
                                make_options(encoding, errors, false, strict, default_ext), false));
}

py::dict loads(py::object data, const std::string& encoding, const std::string& errors, bool strict)
{
    if (!PyObject_CheckBuffer(data.ptr()))
        throw py::type_error(std::string("loads() reads bytes-like data, not ") +
                             Py_TYPE(data.ptr())->tp_name);
    return read_dict(
        Source::of(std::move(data), make_options(encoding, errors, false, strict, false), true));
}

const char* const LOAD_DOC =
    R"(load(source, encoding="cp437", errors="replace", *, strict=False, default_ext=False)

Reads a whole .MEM file into a dict of each variable's name and its Python
value, in file order. A name that occurs twice keeps its first value
(MemFile yields both). An array (FoxPro's) is a list of its elements, a
list of rows for two dimensions. See the package's help for the values of
each type.

source is a path (str, bytes or os.PathLike) or a binary file object (an
open file, io.BytesIO, a zipfile member); bytes in memory go to loads().
A path is opened as given; default_ext=True finds it as dravell does:
".MEM" added to a name without a dot, and a name matched without regard
to case. encoding is the code page of names and character values: cp437,
cp850, cp852, cp866, cp1252, latin1, utf-8, any name iconv knows, or
"auto" (picked from the file's text bytes; MemFile.decoded_as says which).
errors="replace" (the default, as the export) puts U+FFFD for bytes the
code page cannot map and warns once (varonel.MemWarning); "strict" raises
MemError. A file that does not look like a .MEM file is warned of with
the export's words; strict=True raises MemError instead.

Raises FileNotFoundError, PermissionError, IsADirectoryError (an OSError)
when the file cannot be read, LookupError for an unknown encoding, and
MemError as said.)";

const char* const MEMFILE_DOC =
    R"(MemFile(source, encoding="cp437", errors="replace", raw=False, *, strict=False, default_ext=False)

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

PYBIND11_MODULE(_varonel, m)
{
    m.doc() = "The native reader under the varonel package: load(), loads() and MemFile.";

    PyDateTime_IMPORT;
    if (!PyDateTimeAPI) throw py::error_already_set();
    py::module_ types = py::module_::import("varonel._types");
    py::object entry = types.attr("Entry");
    if (py::len(entry.attr("_fields")) != size_t(ENTRY_FIELDS))
        throw py::import_error("varonel._types.Entry does not have the fields the reader fills");
    entry_type = reinterpret_cast<PyTypeObject*>(entry.release().ptr());
    julian_day_type = py::object(types.attr("JulianDay")).release().ptr();
    mem_error_type = py::object(types.attr("MemError")).release().ptr();
    mem_warning_type = py::object(types.attr("MemWarning")).release().ptr();
    const char* names[] = {nullptr, "empty", "nan", "inf", "-inf", "out_of_range", "truncated"};
    static_assert(sizeof names / sizeof names[0] == VARONEL_SPECIAL_TRUNCATED + 1);
    special_names[0] = Py_None;
    for (int i = 1; i <= VARONEL_SPECIAL_TRUNCATED; ++i)
        special_names[i] = PyUnicode_InternFromString(names[i]);

    m.def("load", &load, LOAD_DOC, py::arg("source"), py::arg("encoding") = "cp437",
          py::arg("errors") = "replace", py::kw_only(), py::arg("strict") = false,
          py::arg("default_ext") = false);
    m.def("loads", &loads,
          "loads(data, encoding=\"cp437\", errors=\"replace\", *, strict=False)\n\n"
          "load() of a .MEM file's bytes in memory (bytes, bytearray, memoryview ...).",
          py::arg("data"), py::arg("encoding") = "cp437", py::arg("errors") = "replace",
          py::kw_only(), py::arg("strict") = false);
    m.def("library_version", &varonel_version, "The C library's version, \"MAJOR.MINOR.PATCH\".");
    m.attr("__version__") = VARONEL_VERSION;  // the programs' version, the package's

    py::class_<MemFileIterator>(m, "MemFileIterator", "One walk over a MemFile's entries.")
        .def("__iter__", [](py::object self) { return self; })
        .def("__next__", &MemFileIterator::next);

    py::class_<MemFile>(m, "MemFile", MEMFILE_DOC)
        .def(py::init<py::object, std::string, std::string, bool, bool, bool>(), py::arg("source"),
             py::arg("encoding") = "cp437", py::arg("errors") = "replace", py::arg("raw") = false,
             py::kw_only(), py::arg("strict") = false, py::arg("default_ext") = false)
        .def_static(
            "from_bytes",
            [](py::object data, const std::string& encoding, const std::string& errors, bool raw,
               bool strict) {
                if (!PyObject_CheckBuffer(data.ptr()))
                    throw py::type_error(std::string("from_bytes() reads bytes-like data, not ") +
                                         Py_TYPE(data.ptr())->tp_name);
                return std::make_unique<MemFile>(std::move(data), encoding, errors, raw, strict,
                                                 false, true);
            },
            "A MemFile over bytes in memory (bytes, bytearray, memoryview ...; any buffer but "
            "bytes is copied first).",
            py::arg("data"), py::arg("encoding") = "cp437", py::arg("errors") = "replace",
            py::arg("raw") = false, py::kw_only(), py::arg("strict") = false)
        .def("__iter__", [](py::object self) { return MemFileIterator(std::move(self)); })
        .def("__len__", &MemFile::len)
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
        .def_property_readonly("encoding", &MemFile::encoding, "The code page.")
        .def_property_readonly("errors", &MemFile::errors, "\"strict\" or \"replace\".")
        .def_property_readonly("raw", &MemFile::raw, "Character values come as bytes.")
        .def_property_readonly("strict", &MemFile::strict,
                               "A file that does not look like a .MEM file raises MemError.");
}
