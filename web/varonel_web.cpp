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

// 1 when the library knows the encoding (a NUL-terminated name).
VW_EXPORT(vw_encoding_known) int vw_encoding_known(const char* name)
{
    return varonel_encoding_known(name);
}

// The library's index'th built-in encoding, NULL past the last.
VW_EXPORT(vw_builtin_encoding) const char* vw_builtin_encoding(size_t index)
{
    return varonel_builtin_encoding(index);
}

// Exports the size bytes at data as the file name, in format 0 (JSON
// Lines), 1 (JSON) or 2 (CSV), from the code page encoding, as
// `varonel-export --format=F --encoding=E NAME` would. Returns 1, or 0 for
// an encoding the export does not know.
VW_EXPORT(vw_export)
int vw_export(const unsigned char* data, size_t size, const char* name, const char* encoding,
              int format)
{
    auto warn = [](const std::string& line) { vw_warning(line.data(), line.size()); };
    return export_memory(data, size, name, options_for(encoding, format), write_page, nullptr,
                         warn);
}
