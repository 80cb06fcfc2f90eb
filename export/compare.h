// Two files compared (varonel-export --compare A B): the variables added,
// removed and changed, an array element by element, a change of type a
// change. The first variable of a name counts, as --wide and the Python
// module's load() keep it. No I/O here: the entries come from readers, the
// differences go to a Sink, so the program and the page compare alike.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "entry_reader.h"
#include "export_options.h"
#include "name_filter.h"
#include "sink.h"

// One value as the comparison keeps it.
struct ComparedValue {
    char type = 0;
    std::string key;    // equal keys are equal values of the type (NaN equals NaN)
    std::string json;   // the value as JSON
    std::string plain;  // ... as text (a CSV field, unquoted)
};

struct ComparedVariable {
    std::string name;
    ComparedValue value;  // an array's: its shape
    bool array = false;
    uint32_t rows = 0, columns = 0;
    // An array's elements by index (row, column; column 0 for one dimension).
    std::map<std::pair<uint32_t, uint32_t>, ComparedValue> elements;
};

// A file's variables in their order, the first of each name.
struct ComparedFile {
    std::vector<ComparedVariable> variables;
    std::map<std::string, size_t> by_name;
};

// Reads every entry of reader whose name the filter takes. Returns the
// reader's last result: VARONEL_END when it read to the end, else the
// code that stopped it (a read error, or VARONEL_W_DECODE with
// --errors=strict).
int read_compared(EntryReader& reader, const NameFilter& names, ComparedFile& file);

// Writes the differences from a to b in the options' format (lines: one
// per difference, "+", "-" or "~" first; JSON Lines, JSON, CSV: one record
// per difference) into sink. Returns how many there are.
size_t write_differences(const ComparedFile& a, const ComparedFile& b, Format format, bool lines,
                         const ExportOptions& options, Sink& sink);
