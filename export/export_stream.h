// The export of one input, the same for the program and the page: every
// entry the reader gives, chosen by name, written by the writer, with the
// warnings a user needs (one line each, without the program's name).
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "entry_reader.h"
#include "export_options.h"
#include "name_filter.h"
#include "sink.h"
#include "writers.h"

using Warn = std::function<void(const std::string& line)>;

// What a run remembers across its inputs.
struct ExportSession {
    const ExportOptions& options;
    const NameFilter names;
    Writer& writer;
    Sink& sink;
    Warn warn;
    bool replaced_said = false;  // the U+FFFD warning is given once a run
    long long written = 0;       // entries that the names chose, over the run
    // --encoding=auto's choices not told file by file: the code pages in
    // the order first chosen, and how many files each.
    std::vector<std::pair<std::string, long long>> auto_pages{};
};

// The end of a run: one line for what --encoding=auto chose, where it was
// not told for each file.
void say_auto_summary(ExportSession& run);

enum class Outcome {
    DONE,        // every entry was read (the sink may have failed: see its error)
    READ_ERROR,  // a read failed; the entries before it are written
    STOPPED,     // --errors=strict: a byte without a character; the message was warned
};

struct StreamResult {
    Outcome outcome = Outcome::DONE;
    bool malformed = false;  // an entry was not well formed (warned once)
};

// Exports the entries of reader as the file name.
StreamResult export_stream(ExportSession& run, EntryReader& reader, const std::string& name);

// One input held in memory, and the name it is exported as.
struct MemoryInput {
    const unsigned char* data;
    size_t size;
    std::string name;
};

// The whole export of inputs held in memory, as a program run with those
// FILEs in that order writes it, into write (ctx), its warnings to warn
// (what --encoding=auto chose told for each file, as with --verbose).
// Returns false, with nothing written, for an encoding the export does not
// know.
bool export_memory(const MemoryInput* inputs, size_t count, const ExportOptions& options,
                   Sink::WriteFn write, void* ctx, const Warn& warn);

// export_memory of one input.
bool export_memory(const unsigned char* data, size_t n, const std::string& file_name,
                   const ExportOptions& options, Sink::WriteFn write, void* ctx, const Warn& warn);
