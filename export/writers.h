// The three output formats, one entry at a time: JSON Lines (an object a
// line), JSON (one array over every file) and CSV (RFC 4180: a header row,
// CRLF line ends, fields quoted where needed); with --wide, one record per
// file. Entries come with their text already decoded to valid UTF-8: the
// writers only escape and lay out, into a Sink. Nothing here does I/O.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "export_options.h"
#include "sink.h"
#include "varonel.h"

class Writer {
  public:
    virtual ~Writer() = default;
    virtual void begin() = 0;
    // The entries that follow are of this file, named as given.
    virtual void file(const std::string& name) = 0;
    virtual void entry(const varonel_entry& e) = 0;
    virtual void end_file() = 0;
    virtual void end() = 0;

    // --wide keeps the first of a name in a file: this hears of each one
    // left out (by the end of the file at the latest).
    std::function<void(std::string_view name)> on_duplicate;

    // The file's dialect ("dbase", "foxpro", "harbour", "unknown"), set
    // before end_file(): --wide records carry it.
    std::string dialect = "unknown";
};

std::unique_ptr<Writer> make_writer(const ExportOptions& options, Sink& sink);

// Appends s (n bytes) to out as the inside of a JSON string: the quote, the
// backslash and every control character (C0, DEL and C1) escaped; a byte
// that is not part of valid UTF-8 becomes U+FFFD.
void json_escape_utf8(const char* s, size_t n, std::string& out);
