/*
 * Walks one input in sequence, typing each entry and handing it to the writer before the next is
 * read.
 */
#include "exporter.h"

#include <vector>

#include "value.h"

bool export_file(MEM_READ read, void* ctx, const std::string& name, Writer& writer, Sink& sink,
                 Encoding& encoding, std::FILE* diag)
{
    // One buffer serves all entries, so a value's bytes hold only until the next read.
    std::vector<unsigned char> value(MEM_VALUE_MAX);
    MEM_STREAM s = mem_stream_begin(read, ctx);
    MEM_ENTRY e;
    writer.file(name);
    while (!sink.error() && mem_read_next(&s, &e, value.data())) {
        writer.entry(export_entry(e, value.data()));
        unsigned char bad;
        // Asked after the write, so a byte noted while writing is reported with its own entry's
        // offset.
        if (encoding.take_unmapped(&bad) && diag)
            std::fprintf(diag,
                         "varonel-export: %s: byte 0x%02X (in the entry at offset %lld) has no "
                         "character in %s; written as U+FFFD, here and wherever it recurs\n",
                         name.c_str(), bad, e.offset, encoding.name().c_str());
    }
    return !s.error;
}
