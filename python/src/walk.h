// One walk over a source, entry by entry: the library's reader, or the
// records of a thread that reads ahead; its errors raised, its verdict and
// first replacement said.
#pragma once

#include <pybind11/pybind11.h>

#include <cstddef>
#include <cstdint>
#include <memory>

#include "ahead.h"
#include "source.h"

namespace varonel_python {

namespace py = pybind11;

// One walk over a source: its reader, and what it has said so far.
class Walk {
  public:
    // ahead: a large disk file or buffer is walked on a thread of its own
    // (for a dict: what it hands over is what a dict needs).
    explicit Walk(const Source& s, bool again = false, bool ahead = false);
    Walk(const Walk&) = delete;
    Walk& operator=(const Walk&) = delete;
    ~Walk() { close(); }  // the thread ends before the reader it reads

    // The next entry, or null at the end. Raises the reader's errors, and
    // says (or, with strict, raises) the verdict and the first replacement.
    const varonel_entry* next();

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
    bool quiet = false;  // a walk again: what the first said is not said again
    py::object verdict = py::none();
    long long verdict_offset = -1;
    py::object dialect = py::none(), dialect_reason = py::none();  // at the end
    py::object decoded = py::none(), decoded_reason = py::none();  // encoding="auto"'s pick

  private:
    // What every entry says, and its count.
    // replaced: the library's line for an entry with replaced bytes.
    const varonel_entry* entry(const varonel_entry* e, const char* replaced);

    // The next record of the thread's chunks, as the entry it was.
    const varonel_entry* next_ahead();

    // The library's verdict line, said once: when the first malformed
    // entry comes, or at the end (an empty input).
    void judge(const char* line, int64_t offset);

    const Source& source_;
    Reader reader_;
    std::unique_ptr<Ahead> ahead_;
    std::unique_ptr<Ahead::Chunk> chunk_;
    size_t at_ = 0;
    varonel_entry e_{};  // the entry of a record
    bool replaced_said_ = false;
};

}  // namespace varonel_python
