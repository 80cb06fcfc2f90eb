// The command line of varonel-export: GNU-style options, then the files.
#pragma once

#include <string>
#include <vector>

enum class Format { JSONL, JSON, CSV };

struct Options {
    Format format = Format::JSONL;
    std::string encoding = "cp437";
    std::string output;  // empty: standard output
    std::vector<std::string> files;
};

enum class Parse {
    RUN,      // options holds what to do
    HELP,     // --help was given
    VERSION,  // --version was given
    USAGE,    // a usage error; the message says which
};

// Reads argv into options. On Parse::USAGE, message holds one line (no
// program name, no line break) saying what is wrong. The encoding's name is
// not checked here. May be called more than once in a process.
Parse parse_options(int argc, char** argv, Options& options, std::string& message);

// The text of --help.
extern const char USAGE_TEXT[];
