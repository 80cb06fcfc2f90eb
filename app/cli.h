// The options the program's names take before an edition starts: --help
// and --version for each, and for varonel the check that nothing else on
// its command line is an option.
#pragma once

// What the command line asks for.
struct CLI {
    int done;    // 1: the command line has been answered (help, version or a usage error)
    int status;  // the exit code then
    int files;   // varonel: the number of files named; file is the first
    const char* file;
};

// Started as dravell, only a lone "--help" or "--version" is an option (the
// one argument is otherwise a file name, whatever it looks like). Started
// as varonel, every argument before "--" that begins with '-' is one, and
// one it does not know is a one-line usage error (status 2). Help and
// version go to standard output (status 0; 1 with a message on standard
// error when they cannot be written), errors to standard error.
CLI read_command_line(int dravell_rules, int argc, char** argv);
