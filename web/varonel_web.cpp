// The page's WebAssembly: the export of one file held in memory, in any of
// its formats and code pages, streamed out through a function the page
// supplies, with the export's warnings through another. The page reads its
// table from the JSON Lines and offers the formats as downloads, so every
// value it shows is the export's, and every download is its bytes.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "entry_reader.h"
#include "export_options.h"
#include "export_stream.h"
#include "sink.h"
#include "writers.h"

#define VW_EXPORT(name) extern "C" __attribute__((export_name(#name)))
#define VW_IMPORT(name) extern "C" __attribute__((import_module("env"), import_name(#name)))

// Supplied by the page: n bytes of output, or of one warning line, at p;
// valid for the call only.
VW_IMPORT(vw_output) void vw_output(const char* p, size_t n);
VW_IMPORT(vw_warning) void vw_warning(const char* p, size_t n);

namespace {

struct Memory {
    const unsigned char* data;
    size_t size;
    size_t pos;
};

ptrdiff_t read_memory(void* ctx, void* buf, size_t n)
{
    Memory* m = static_cast<Memory*>(ctx);
    size_t k = m->size - m->pos < n ? m->size - m->pos : n;
    if (k) std::memcpy(buf, m->data + m->pos, k);
    m->pos += k;
    return static_cast<ptrdiff_t>(k);
}

int write_page(void*, const char* p, size_t n)
{
    vw_output(p, n);
    return 0;
}

ExportOptions options_for(const char* encoding, int format)
{
    ExportOptions o;
    o.format = format == 1 ? Format::JSON : format == 2 ? Format::CSV : Format::JSONL;
    o.encoding = encoding;
    return o;
}

}  // namespace

VW_EXPORT(vw_alloc) void* vw_alloc(size_t n) { return std::malloc(n ? n : 1); }
VW_EXPORT(vw_free) void vw_free(void* p) { std::free(p); }

// 1 when the export knows the encoding (a NUL-terminated name).
VW_EXPORT(vw_encoding_known) int vw_encoding_known(const char* name)
{
    return Decoder::open(options_for(name, 0)) != nullptr;
}

// Exports the size bytes at data as the file name, in format 0 (JSON
// Lines), 1 (JSON) or 2 (CSV), from the code page encoding, as
// `varonel-export --format=F --encoding=E NAME` would. Returns 1, or 0 for
// an encoding the export does not know.
VW_EXPORT(vw_export)
int vw_export(const unsigned char* data, size_t size, const char* name, const char* encoding,
              int format)
{
    ExportOptions options = options_for(encoding, format);
    std::unique_ptr<Decoder> decoder = Decoder::open(options);
    if (!decoder) return 0;
    auto sink = std::make_unique<Sink>(write_page, nullptr);
    std::unique_ptr<Writer> writer = make_writer(options, *sink);
    auto warn = [](const std::string& line) { vw_warning(line.data(), line.size()); };
    ExportSession run{options, NameFilter(options.names), *writer, *sink, warn, options.encoding};
    Memory input{data, size, 0};
    EntryReader reader(*decoder, read_memory, &input);
    writer->begin();
    export_stream(run, reader, name);
    writer->end();
    sink->flush();
    return 1;
}
