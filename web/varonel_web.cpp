// The page's WebAssembly: the export of one file held in memory, in any of
// its formats and code pages, streamed out through one function the page
// supplies. The page reads its table from the JSON Lines and offers the
// other formats as downloads, so every value it shows is the export's.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "encoding.h"
#include "exporter.h"
#include "options.h"
#include "sink.h"
#include "writers.h"

#define VW_EXPORT(name) extern "C" __attribute__((export_name(#name)))

// Supplied by the page: n bytes of output at p, valid for this call only.
extern "C" __attribute__((import_module("env"), import_name("vw_output"))) void vw_output(
    const char* p, size_t n);

namespace {

struct Memory {
    const unsigned char* data;
    size_t size;
    size_t pos;
};

int read_memory(void* ctx, void* buf, unsigned n)
{
    Memory* m = static_cast<Memory*>(ctx);
    size_t k = m->size - m->pos < n ? m->size - m->pos : n;
    std::memcpy(buf, m->data + m->pos, k);
    m->pos += k;
    return static_cast<int>(k);
}

int write_page(void*, const char* p, size_t n)
{
    vw_output(p, n);
    return 0;
}

}  // namespace

VW_EXPORT(vw_alloc) void* vw_alloc(size_t n) { return std::malloc(n ? n : 1); }
VW_EXPORT(vw_free) void vw_free(void* p) { std::free(p); }

// 1 when the export knows the encoding (a NUL-terminated name).
VW_EXPORT(vw_encoding_known) int vw_encoding_known(const char* name)
{
    return Encoding::open(name) != nullptr;
}

// Exports the size bytes at data as the file name, in format 0 (JSON
// Lines), 1 (JSON) or 2 (CSV), from the code page encoding. Returns 1, or 0
// for an encoding the export does not know.
VW_EXPORT(vw_export)
int vw_export(const unsigned char* data, size_t size, const char* name, const char* encoding,
              int format)
{
    std::unique_ptr<Encoding> enc = Encoding::open(encoding);
    if (!enc) return 0;
    Format f = format == 1 ? Format::JSON : format == 2 ? Format::CSV : Format::JSONL;
    auto sink = std::make_unique<Sink>(write_page, nullptr);
    std::unique_ptr<Writer> writer = make_writer(f, *sink, *enc);
    Memory input{data, size, 0};
    writer->begin();
    export_file(read_memory, &input, name, *writer, *sink, *enc, nullptr);
    writer->end();
    sink->flush();
    return 1;
}
