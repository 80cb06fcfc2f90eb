// varonel.MemFile, an iterable of a source's Entry records, and one
// iteration over it.
#pragma once

#include <pybind11/pybind11.h>

#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "source.h"
#include "walk.h"

namespace varonel_python {

namespace py = pybind11;

class MemFileIterator;

// A .MEM file: an iterable of its Entry records, each iteration a new walk
// from the start; len() and the verdict come from a walk too (the first
// one that ends, or one made for them).
class MemFile {
  public:
    MemFile(py::object source, const std::optional<std::string>& encoding,
            const std::string& errors, bool raw, bool strict, bool default_ext,
            bool bytes_are_data = false);

    // A new walk: the one opened by the constructor first, then new ones
    // (which say nothing the first walk to end has said).
    std::unique_ptr<Walk> walk();
    // The iteration whose walk has not begun: len() reads through it (as
    // list() asks after it made the iterator), so that the file is read once.
    MemFileIterator* fresh = nullptr;

    // What a walk that reached the end found.
    void ended(const Walk& w);

    Py_ssize_t len();
    // A walk as load()'s dict (for to_dataframe(wide=True)).
    py::dict values();
    py::object verdict();
    py::object dialect(bool reason);
    py::object decoded(bool reason);
    py::object verdict_offset();

    void close();
    bool closed() const { return closed_; }
    const py::object& path() const
    {
        return source_.kind == Source::MEMORY ? none_ : source_.object;
    }
    const py::object& name() const { return source_.filename; }
    // The encoding named, None when the file's mark (else cp437) decides.
    pybind11::object encoding() const
    {
        if (!source_.options.named) return pybind11::none();
        return pybind11::str(source_.options.encoding);
    }
    std::string errors() const
    {
        return source_.options.errors == VARONEL_ERRORS_STRICT ? "strict" : "replace";
    }
    bool raw() const { return source_.options.raw; }
    bool strict() const { return source_.options.strict; }
    std::string repr() const;

  private:
    void scan();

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
    explicit MemFileIterator(py::object file);
    ~MemFileIterator();
    MemFileIterator(MemFileIterator&& other) noexcept;
    MemFileIterator(const MemFileIterator&) = delete;
    MemFileIterator& operator=(const MemFileIterator&) = delete;

    py::object next();
    // Reads the rest of the walk into the iteration's queue (for len()).
    void read_all();

  private:
    // The next entry of the walk, or a null object at its end.
    py::object step();

    py::object file_;  // keeps the MemFile, whose source the walk reads, alive
    std::unique_ptr<Walk> walk_;
    std::deque<py::object> queued_;
};

}  // namespace varonel_python
