// The export of one file: the core's walk over its bytes, read in sequence,
// with T values taking their 8 bytes; every entry typed and written as it
// is read, so memory stays the same whatever the file's size.
#pragma once

#include <cstdio>
#include <string>

#include "encoding.h"
#include "mem_stream.h"
#include "sink.h"
#include "writers.h"

// Writes every entry that read (over ctx) gives, under the file name name.
// Stops early once the sink has failed. The first byte the code page cannot
// map in the run is reported on diag (nullptr: not at all). Returns false
// when a read failed; the entries before it are written.
bool export_file(MEM_READ read, void* ctx, const std::string& name, Writer& writer, Sink& sink,
                 Encoding& encoding, std::FILE* diag);
