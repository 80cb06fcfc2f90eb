// The entries of one input as the library's reader hands them out: each a
// varonel_entry with its typed value, and its name and character value
// decoded once to valid UTF-8. The writers take them from here and only
// escape and lay them out.
#pragma once

#include <memory>
#include <string>

#include "export_options.h"
#include "varonel.h"

// The code page and the errors mode, for every input of a run.
class Decoder {
  public:
    // nullptr when the encoding's name is not known.
    static std::unique_ptr<Decoder> open(const ExportOptions& options);
    const varonel_options& options() const { return options_; }

  private:
    Decoder() = default;
    std::string encoding_;
    varonel_options options_ = VARONEL_OPTIONS_INIT;
};

class EntryReader {
  public:
    // Reads through read(ctx, ...), which gives fewer bytes than asked only
    // at the end of the input, or a negative number when it failed.
    // rewind (may be null) sets the input back to its start where it can.
    EntryReader(const Decoder& decoder, varonel_read_fn read, void* ctx,
                int (*rewind)(void* ctx) = nullptr);
    // Reads the size bytes at data (which outlive the reader) through the
    // library's memory reader, which "auto" looks at whole.
    EntryReader(const Decoder& decoder, const unsigned char* data, size_t size);
    ~EntryReader() { varonel_close(reader_); }
    EntryReader(const EntryReader&) = delete;
    EntryReader& operator=(const EntryReader&) = delete;

    // VARONEL_ENTRY or VARONEL_W_DECODE (--errors=strict) with *e set (valid
    // until the next call), VARONEL_END, or an error code: VARONEL_E_READ,
    // VARONEL_E_NOMEM. message() then says what went wrong.
    int next(const varonel_entry** e);
    std::string message() const
    {
        return reader_ ? varonel_errmsg(reader_) : varonel_strerror(status_);
    }
    // The library's line of a VARONEL_SAY_ code, or NULL when it has none.
    const char* say(int what) const { return varonel_say(reader_, what); }
    // Which program's layout the file holds (after the walk).
    const char* dialect() const { return varonel_dialect(reader_, nullptr); }
    // The same with why; the verdict's reason and offset; the code page
    // read with and, where auto chose it, why: the files table's facts.
    const char* dialect(const char** why) const { return varonel_dialect(reader_, why); }
    const char* verdict(int64_t* offset) const { return varonel_verdict(reader_, offset); }
    const char* encoding(const char** why) const { return varonel_encoding(reader_, why); }

  private:
    varonel_reader* reader_ = nullptr;
    int status_;
};
