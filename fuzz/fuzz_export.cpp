// Any bytes as one .MEM file through the export, in every format and in a
// single-byte code page, one with unmapped bytes and a multi-byte encoding.
// The sanitizers catch a read past the data; the checks catch output that
// a parser would refuse: every JSON document and JSON Lines line must parse
// and hold one object per entry, and the CSV must have one record of seven
// fields per entry after its header.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "encoding.h"
#include "json_check.h"
#include "exporter.h"
#include "mem_stream.h"
#include "sink.h"
#include "writers.h"

namespace {

void check(bool ok)
{
    if (!ok) std::abort();
}

struct Input {
    const uint8_t* data;
    size_t size, pos;
};

int read_input(void* ctx, void* buf, unsigned n)
{
    Input* in = static_cast<Input*>(ctx);
    size_t take = n < in->size - in->pos ? n : in->size - in->pos;
    if (take) std::memcpy(buf, in->data + in->pos, take);  // data is null when empty
    in->pos += take;
    return static_cast<int>(take);
}

// The entries the export must write: the walk with T values taking 8 bytes.
size_t count_entries(const uint8_t* data, size_t size)
{
    Input in{data, size, 0};
    MEM_STREAM s = mem_stream_begin(read_input, &in);
    MEM_ENTRY e;
    static unsigned char value[MEM_VALUE_MAX];
    size_t n = 0;
    while (mem_read_next(&s, &e, value)) ++n;
    return n;
}

// RFC 4180 read strictly: a quote only at the start of a field or doubled
// inside a quoted one; records end with CRLF outside quotes.
void check_csv(const std::string& out, size_t entries)
{
    size_t records = 0, fields = 1, i = 0;
    bool at_field_start = true;
    while (i < out.size()) {
        char c = out[i];
        if (at_field_start && c == '"') {
            for (++i;; ++i) {
                check(i < out.size());
                if (out[i] != '"') continue;
                if (i + 1 < out.size() && out[i + 1] == '"') {
                    ++i;
                    continue;
                }
                break;
            }
            ++i;
            check(i < out.size() && (out[i] == ',' || out[i] == '\r'));
            at_field_start = false;
            continue;
        }
        if (c == ',') {
            ++fields;
            at_field_start = true;
        } else if (c == '\r') {
            check(i + 1 < out.size() && out[i + 1] == '\n');
            check(fields == 7);
            ++records;
            fields = 1;
            at_field_start = true;
            ++i;
        } else {
            check(c != '"' && c != '\n');
            at_field_start = false;
        }
        ++i;
    }
    check(at_field_start && fields == 1 && records == entries + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    static std::unique_ptr<Encoding> encodings[] = {
        Encoding::open("cp437"), Encoding::open("cp1252"), Encoding::open("UTF-8")};
    // A copy of exactly the input's size, so that a read past it is caught.
    std::vector<uint8_t> data(bytes, bytes + size);
    size_t entries = count_entries(data.data(), data.size());
    for (Format format : {Format::JSONL, Format::JSON, Format::CSV}) {
        for (auto& encoding : encodings) {
            check(encoding != nullptr);
            std::string out;
            Sink sink(write_string, &out);
            std::unique_ptr<Writer> writer = make_writer(format, sink, *encoding);
            Input in{data.data(), data.size(), 0};
            writer->begin();
            check(export_file(read_input, &in, "fuzz.mem", *writer, sink, *encoding, nullptr));
            writer->end();
            check(sink.flush());
            if (format == Format::JSONL) check(jsonl_ok(out, entries));
            if (format == Format::JSON) check(json_ok(out, entries));
            if (format == Format::CSV) check_csv(out, entries);
        }
    }
    return 0;
}
