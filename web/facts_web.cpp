// The page's WebAssembly, continued: what the library tells of a file held
// in memory once it has walked it, for the npm package's read() beside the
// export's records: its dialect, the code page it was read in and the
// verdict, each with the library's reason.
#include <cstdint>
#include <cstdio>
#include <string>

#include "varonel.h"

#define VW_EXPORT(name) extern "C" __attribute__((export_name(#name)))
#define VW_IMPORT(name) extern "C" __attribute__((import_module("env"), import_name(#name)))

VW_IMPORT(vw_output) void vw_output(const char* p, size_t n);

// The size bytes at data read in encoding (empty: as the export reads a
// file without --encoding), then through vw_output in one piece six texts,
// each ended by a NUL: the dialect and its reason, the code page and its
// reason, the verdict's reason and its offset (an empty text where there is
// none). Returns 1, or the library's error code (an encoding not known, no
// memory), having written nothing.
VW_EXPORT(vw_facts) int vw_facts(const unsigned char* data, size_t size, const char* encoding)
{
    varonel_options options;
    varonel_options_init(&options);
    options.encoding = *encoding ? encoding : nullptr;
    varonel_reader* reader = nullptr;
    int rc = varonel_open_memory(data, size, &options, &reader);
    if (rc == VARONEL_OK) {
        const varonel_entry* entry;
        while ((rc = varonel_next(reader, &entry)) > 0) {}
    }
    if (rc < 0) {
        varonel_close(reader);
        return rc;
    }
    std::string out;
    auto put = [&out](const char* text) {
        if (text) out += text;
        out += '\0';
    };
    const char* reason = nullptr;
    put(varonel_dialect(reader, &reason));
    put(reason);
    reason = nullptr;
    put(varonel_encoding(reader, &reason));
    put(reason);
    int64_t offset = 0;
    const char* verdict = varonel_verdict(reader, &offset);
    put(verdict);
    put(verdict ? std::to_string(offset).c_str() : nullptr);
    vw_output(out.data(), out.size());
    varonel_close(reader);
    return 1;
}
