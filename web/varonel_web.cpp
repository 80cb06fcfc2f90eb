// The page's WebAssembly: the export of files held in memory, one or
// several, in any of its formats and code pages, streamed out through a
// function the page supplies, with the export's warnings through another.
// The page reads its tables from the JSON Lines and offers the formats as
// downloads, so every value it shows is the export's, and every download
// is its bytes.
#include <malloc.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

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

// Formats 0 (JSON Lines), 1 (JSON), 2 (CSV), 3 (CSV --wide), 4 (JSON Lines
// --wide), 5 (JSON --wide).
ExportOptions options_for(const char* encoding, int format)
{
    ExportOptions o;
    o.format = format == 1 || format == 5   ? Format::JSON
               : format == 2 || format == 3 ? Format::CSV
                                            : Format::JSONL;
    o.wide = format >= 3;
    o.encoding = encoding;
    o.dialect = true;  // a warning line the page shows above the table; the bytes are the same
    return o;
}

void warn_page(const std::string& line) { vw_warning(line.data(), line.size()); }

#ifdef VARONEL_WEB_TEST
// The test module only: an export of a file whose name starts with "EXHAUST"
// (any format) or "EXHAUST-CSV" (CSV only) first takes every byte the
// allocator has left, so that the export's own allocations fail as they
// would in a module out of memory. What it takes is never given back: the
// page starts a fresh module after such a failure.
void exhaust_for(const char* name, int format)
{
    if (std::strncmp(name, "EXHAUST", 7) != 0) return;
    if (std::strncmp(name, "EXHAUST-CSV", 11) == 0 && format != 2 && format != 3) return;
    // Kept in a list through their first bytes: a block nobody uses could
    // be left unallocated.
    static void* taken = nullptr;
    for (size_t n = size_t{1} << 30; n >= sizeof(void*); n /= 2)
        while (void* p = std::malloc(n)) {
            std::memcpy(p, &taken, sizeof taken);
            taken = p;
        }
}
#else
void exhaust_for(const char*, int) {}
#endif

}  // namespace

// 0 when there is not the memory: the page says so for that file alone.
VW_EXPORT(vw_alloc) void* vw_alloc(size_t n) { return std::malloc(n ? n : 1); }
VW_EXPORT(vw_free) void vw_free(void* p) { std::free(p); }

// The bytes the module's allocator has handed out and not had back.
VW_EXPORT(vw_memory_in_use) size_t vw_memory_in_use() { return mallinfo().uordblks; }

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

// Exports the size bytes at data as the file name, in a format of
// options_for, from the code page encoding, as `varonel-export
// --format=F --encoding=E NAME` would. Returns 1, or 0 for an encoding
// the export does not know.
VW_EXPORT(vw_export)
int vw_export(const unsigned char* data, size_t size, const char* name, const char* encoding,
              int format)
{
    exhaust_for(name, format);
    return export_memory(data, size, name, options_for(encoding, format), write_page, nullptr,
                         warn_page);
}

// Exports count files at once, as `varonel-export NAME...` over them in
// this order: file i is size[i] bytes at data[i], named name[i].
VW_EXPORT(vw_export_all)
int vw_export_all(const unsigned char* const* data, const size_t* size, const char* const* name,
                  size_t count, const char* encoding, int format)
{
    for (size_t i = 0; i < count; i++) exhaust_for(name[i], format);
    std::vector<MemoryInput> inputs;
    inputs.reserve(count);
    for (size_t i = 0; i < count; i++) inputs.push_back({data[i], size[i], name[i]});
    return export_memory(inputs.data(), count, options_for(encoding, format), write_page, nullptr,
                         warn_page);
}
