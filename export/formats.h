// The export's output formats, one row each: the one table that --format,
// --help's list, the writers and the page's module read. A new format is a
// value of Format, one row here and its writer.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "export_options.h"
#include "writers.h"

struct FormatRow {
    Format format;
    const char* name;        // --format's word, and the page's
    const char* label;       // as a person calls it ("JSON Lines")
    const char* media_type;  // of a download
    const char* help;        // --help's words after the name
    std::unique_ptr<Writer> (*make)(const ExportOptions& options, Sink& sink);
};

extern const FormatRow FORMATS[];
extern const size_t FORMAT_COUNT;

// The row of a --format word, or nullptr.
const FormatRow* format_named(std::string_view name);
// The row of a format (every Format has one).
const FormatRow& format_row(Format format);
// The words, for a message: "jsonl, json or csv".
std::string format_names();
