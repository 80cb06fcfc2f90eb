// The entries of one input as the library's reader hands them out: each a
// varonel_entry with its typed value, and its name and character value
// decoded once to valid UTF-8. The writers take them from here and only
// escape and lay them out.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "export_options.h"
#include "mem_stream.h"
#include "varonel.h"

class Encoding;

// The code page and the errors mode, set up once for every input of a run.
class Decoder {
  public:
    // nullptr when the encoding's name is not known.
    static std::unique_ptr<Decoder> open(const ExportOptions& options);
    ~Decoder();
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;
    const std::string& encoding_name() const { return name_; }

  private:
    friend class EntryReader;
    Decoder() = default;
    std::string name_;
    bool strict_ = false;
    std::unique_ptr<Encoding> encoding_;
};

class EntryReader {
  public:
    // Reads through read(ctx, ...), which gives fewer bytes than asked only
    // at the end of the input, or a negative number when it failed.
    EntryReader(Decoder& decoder, varonel_read_fn read, void* ctx);
    EntryReader(const EntryReader&) = delete;
    EntryReader& operator=(const EntryReader&) = delete;

    // VARONEL_ENTRY with e filled (valid until the next call), VARONEL_END,
    // VARONEL_E_READ, or VARONEL_E_DECODE (strict: e is filled all the same,
    // with U+FFFD). message() then says what went wrong.
    int next(varonel_entry& e);
    const std::string& message() const { return message_; }

  private:
    Decoder& decoder_;
    varonel_read_fn read_;
    void* ctx_;
    MEM_STREAM stream_;
    std::string message_;
    std::string name_text_, text_;
    std::vector<unsigned char> value_;
};
