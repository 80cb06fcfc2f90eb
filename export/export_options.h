// What shapes the export's output, whoever calls it: the program's options
// and the page's choices alike.
#pragma once

#include <string>
#include <vector>

#include "varonel.h"

// SQLITE is the program's alone: it writes a database file, not a stream.
enum class Format { JSONL, JSON, CSV, SQL, SQLITE };

struct ExportOptions {
    Format format = Format::JSONL;
    bool wide = false;               // one record per file, its variables by name
    bool header = true;              // CSV: the header row
    bool bom = false;                // a UTF-8 byte-order mark first
    std::string encoding;            // empty: a file's code-page mark decides, else cp437
    bool errors_strict = false;      // a byte the code page cannot map stops the file
    bool dialect = false;            // each file's dialect told on standard error
    std::vector<std::string> names;  // patterns; empty: every variable
    bool verbose = false;            // --encoding=auto's choice told for each file
    bool quiet = false;              // no notes (what auto chose, dialects), only warnings
};
