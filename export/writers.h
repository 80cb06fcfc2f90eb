// The three output formats, one entry at a time: JSON Lines (an object a
// line), JSON (one array over every file) and CSV (RFC 4180: a header row,
// CRLF line ends, fields quoted where needed); with --wide, one record per
// file. Entries come with their text already decoded to valid UTF-8: the
// writers only escape and lay out, into a Sink. Nothing here does I/O.
#pragma once

#include <cstddef>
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
    // left out, as it comes, with how many of the name the file has left
    // out so far (1 for the first repeat).
    std::function<void(std::string_view name, size_t repeat)> on_duplicate;

    // The file's dialect ("dbase", "foxpro", "harbour", "unknown"), set
    // before end_file(): --wide records carry it.
    std::string dialect = "unknown";

    // The rest of what is known of the file at its end, set before
    // end_file() for the database formats: why the dialect, the code page
    // read with and why (empty: as named), why the file does not look like
    // a .MEM file (empty when it does) and from where.
    std::string dialect_reason, encoding, encoding_reason, verdict;
    long long verdict_offset = 0;

    // After end(): why the output could not be made (a database's error),
    // or nullptr.
    virtual const std::string* failure() const { return nullptr; }
};

// The writer of the options' format: json_writers or csv_writers.
std::unique_ptr<Writer> make_writer(const ExportOptions& options, Sink& sink);
