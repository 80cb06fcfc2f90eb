// The parser's view of the export's JSON: built without the fuzzer's
// coverage, so that the fuzzer explores the export and not the parser.
#pragma once

#include <cstddef>
#include <string>

// JSON Lines: each line parses, as one object of the file "fuzz.mem", and
// there is one line per entry.
bool jsonl_ok(const std::string& out, size_t entries);

// JSON: the whole text parses, as an array of one object per entry.
bool json_ok(const std::string& out, size_t entries);

// --wide: one object (JSON: an array of one) of the file "fuzz.mem" whose
// "values" hold names distinct names.
bool wide_ok(const std::string& out, bool array, size_t names);
