// The command line of varonel-export: GNU-style options, then the files.
#pragma once

#include <string>
#include <vector>

#include "export_options.h"

struct Options {
    ExportOptions out;          // what the writers lay out
    std::string output;         // empty: standard output ("-" too)
    bool recursive = false;     // directories are walked for .mem files
    bool strict = false;        // a file that does not look like a .MEM file makes the status 1
    bool compare = false;       // --compare A B: the differences, not the variables
    bool format_given = false;  // --format was given (--compare's default is lines)
    bool append = false;        // --format=sqlite: add to the tables the database holds
    bool replace = false;       // --format=sqlite: drop them first
    bool list = false;          // -l: the names of the files that hold a chosen variable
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
std::string usage_text();
