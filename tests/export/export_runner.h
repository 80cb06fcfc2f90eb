// Running the built varonel-export as a user would, with its standard
// output and standard error kept apart, and the parsers that read its
// output back: nlohmann's for JSON, Python's csv module for CSV.
#pragma once

#include <csignal>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

extern const char* const EXPORT;  // the varonel-export symlink of the build tree

struct ExportRun {
    int status = -1;  // as from waitpid
    std::string out, err;
};

struct RunSetup {
    std::string cwd = ".";
    // Standard output: "" for a pipe that is read, "closed" for a pipe
    // whose reading end is already closed, or a path opened for writing.
    std::string stdout_to;
    bool ignore_sigpipe = false;
    long file_size_limit = -1;  // RLIMIT_FSIZE in bytes, with SIGXFSZ ignored
    int umask = 022;
    int term_after_ms = -1;      // SIGTERM after this long, unless it has ended
    int term_signal = SIGTERM;   // the signal sent then
    bool stderr_closed = false;  // standard error a pipe whose reading end is closed
    std::string stdin_from;      // a file for standard input ("": /dev/null; "closed": none)
    bool as_nobody = false;      // run as the user nobody (the test must run as root)
};

ExportRun run_export(const std::vector<std::string>& args, const RunSetup& setup = {});
ExportRun run_export(const std::vector<std::string>& args, const std::string& cwd);

// Each line of JSON Lines text parsed; a line that does not parse fails
// the test (and is left out).
std::vector<nlohmann::json> parse_jsonl(const std::string& text);

// CSV text parsed by Python's csv module in strict mode: its rows.
std::vector<std::vector<std::string>> parse_csv(const std::string& text);

// The memgen lines of a T entry (type byte 0xD4) whose 8 bytes hold v.
std::string timestamp_entry(const std::string& name, double v);
