// varonel-export --compare A B: the program's side of export/compare.h (the
// two files opened and read, the differences written, the exit status).
#pragma once

#include <functional>
#include <string>

#include "entry_reader.h"
#include "options.h"

// Returns the exit status as cmp and diff give it: 0 when the files hold
// the same variables with the same values, 1 when they differ, 2 when a
// file could not be opened or read (or stopped on a byte with
// --errors=strict, or did not look like a .MEM file with --strict) or the
// output could not be written. out_fd is where the differences go.
int compare_files(const Options& options, const Decoder& decoder, int out_fd,
                  const std::function<void(const std::string&)>& say);
