/*
 * Hands out a source's entries one at a time and keeps what only a finished walk can tell: the
 * count, dialect, code page and verdict. Iterators, values() and scan() each take a walk from
 * walk() and pass it to ended() when it runs out. Until then count_ is -1, which makes the getters
 * run scan() first, or answer without reading when once_ is set.
 */
#include "mem_file.h"

#include <utility>

#include "convert.h"
#include "load.h"

namespace py = pybind11;

namespace varonel_python {

MemFile::MemFile(py::object source, const std::optional<std::string>& encoding,
                 const std::string& errors, bool raw, bool strict, bool default_ext,
                 bool bytes_are_data)
    : source_(Source::of(std::move(source),
                         make_options(encoding, errors, raw, strict, default_ext), bytes_are_data))
{
    // Opened at once, so that an OSError comes from the constructor.
    first_ = std::make_unique<Walk>(source_);
    // start is None when a file object could not give a position to return to. open_source()
    // refuses such a source a second time, so len() and the getters must not use up its one walk.
    once_ = first_->waits() || (source_.kind == Source::FILE && source_.start.is_none());
}

// A new walk: the one opened by the constructor first, then new ones.
std::unique_ptr<Walk> MemFile::walk()
{
    if (closed_) throw py::value_error("I/O operation on a closed MemFile");
    // The move leaves first_ null, so later calls open the source again, which raises ValueError
    // for a source that can be read only once.
    if (first_) return std::move(first_);
    auto w = std::make_unique<Walk>(source_, true);
    w->quiet = count_ >= 0;
    return w;
}

// What a walk that reached the end found.
void MemFile::ended(const Walk& w)
{
    count_ = w.count;
    dialect_ = w.dialect;
    dialect_reason_ = w.dialect_reason;
    decoded_ = w.decoded;
    decoded_reason_ = w.decoded_reason;
    verdict_ = w.verdict;
    verdict_offset_ = w.verdict_offset;
}

py::dict MemFile::values()
{
    std::unique_ptr<Walk> w = walk();
    py::dict d = dict_of(*w);
    ended(*w);
    return d;
}

Py_ssize_t MemFile::len()
{
    // list(f) makes its iterator before it asks for the length: that iterator queues the entries
    // here, its step() sets count_ through ended(), and scan() below then returns at once.
    if (count_ < 0 && fresh) fresh->read_all();
    // A walk for the length alone would use up a pipe. TypeError, which
    // list() takes as "no length known".
    if (count_ < 0 && once_)
        throw py::type_error("the length of a MemFile over a pipe is known once it is read");
    scan();
    return Py_ssize_t(count_);
}
py::object MemFile::verdict()
{
    if (count_ < 0 && once_) return py::none();  // not known before a pipe is read
    scan();
    return verdict_;
}
py::object MemFile::dialect(bool reason)
{
    if (count_ < 0 && once_) return py::none();  // not known before a pipe is read
    scan();
    return reason ? dialect_reason_ : dialect_;
}
py::object MemFile::decoded(bool reason)
{
    if (count_ < 0 && once_) return py::none();
    scan();
    return reason ? decoded_reason_ : decoded_;
}
py::object MemFile::verdict_offset()
{
    if (count_ < 0 && once_) return py::none();
    scan();
    return verdict_offset_ < 0 ? py::object(py::none()) : py::object(py::int_(verdict_offset_));
}

void MemFile::close()
{
    // An iterator that already has its walk goes on after close(), since step() does not test
    // closed_.
    first_.reset();
    closed_ = true;
}

std::string MemFile::repr() const
{
    if (source_.kind == Source::MEMORY)
        return "<varonel.MemFile of " + std::to_string(PyBytes_GET_SIZE(source_.object.ptr())) +
               " bytes>";
    if (source_.kind == Source::FILE)
        return "<varonel.MemFile of " + std::string(py::repr(source_.object)) + ">";
    return "<varonel.MemFile " + std::string(py::repr(source_.filename)) + ">";
}

void MemFile::scan()
{
    if (count_ >= 0) return;
    std::unique_ptr<Walk> w = walk();
    while (w->next()) {}
    ended(*w);
}

MemFileIterator::MemFileIterator(py::object file)
    : file_(std::move(file)), walk_(file_.cast<MemFile&>().walk())
{
    file_.cast<MemFile&>().fresh = this;
}

MemFileIterator::MemFileIterator(MemFileIterator&& other) noexcept
    : file_(std::move(other.file_)), walk_(std::move(other.walk_)),
      queued_(std::move(other.queued_))
{
    MemFile& f = file_.cast<MemFile&>();
    // The iterator has a new address after a move, and fresh must follow it. The moved-from file_
    // is null, which the destructor tests for.
    if (f.fresh == &other) f.fresh = this;
}

MemFileIterator::~MemFileIterator()
{
    if (!file_) return;
    MemFile& f = file_.cast<MemFile&>();
    if (f.fresh == this) f.fresh = nullptr;
}

py::object MemFileIterator::step()
{
    MemFile& f = file_.cast<MemFile&>();
    // Cleared before anything is read, so len() cannot pick an iteration whose first entries are
    // already gone.
    if (f.fresh == this) f.fresh = nullptr;
    if (!walk_) return py::object();
    const varonel_entry* e = walk_->next();
    if (!e) {
        f.ended(*walk_);
        walk_.reset();
        return py::object();
    }
    PyObject* entry = entry_of(*e);
    if (!entry) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(entry);
}

void MemFileIterator::read_all()
{
    while (py::object entry = step()) queued_.push_back(std::move(entry));
}

py::object MemFileIterator::next()
{
    if (!queued_.empty()) {
        py::object entry = std::move(queued_.front());
        queued_.pop_front();
        return entry;
    }
    py::object entry = step();
    if (!entry) throw py::stop_iteration();
    return entry;
}

}  // namespace varonel_python
