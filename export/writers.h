// The three output formats, one entry at a time: JSON Lines (an object a
// line), JSON (one array over every file) and CSV (RFC 4180: a header row,
// CRLF line ends, fields quoted where needed). Names and character values
// are converted from the code page to UTF-8 as they are written.
#pragma once

#include <memory>
#include <string>

#include "encoding.h"
#include "options.h"
#include "sink.h"
#include "value.h"

class Writer {
  public:
    virtual ~Writer() = default;
    virtual void begin() = 0;
    // The entries that follow are of this file, named as given.
    virtual void file(const std::string& name) = 0;
    virtual void entry(const ExportEntry& e) = 0;
    virtual void end() = 0;
};

std::unique_ptr<Writer> make_writer(Format format, Sink& sink, Encoding& encoding);

// Appends s (n bytes of UTF-8) to out as the inside of a JSON string: the
// quote, the backslash and every control character (C0, DEL and C1)
// escaped; a byte that is not part of valid UTF-8 becomes U+FFFD.
void json_escape_utf8(const char* s, size_t n, std::string& out);
