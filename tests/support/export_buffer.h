// The export of one file held in memory into a string, for the tests and the
// fuzzer: export_memory's bytes, its warnings (and the reason for an empty
// result: an unknown encoding) into *warnings, one line each, when it is
// not null.
#pragma once

#include <string>

#include "export_stream.h"

inline std::string export_buffer(const unsigned char* data, size_t n, const std::string& file_name,
                                 const ExportOptions& options, std::string* warnings)
{
    auto warn = [warnings](const std::string& line) {
        if (warnings) *warnings += line + '\n';
    };
    auto append = [](void* ctx, const char* p, size_t k) {
        static_cast<std::string*>(ctx)->append(p, k);
        return 0;
    };
    std::string out;
    if (!export_memory(data, n, file_name, options, append, &out, warn))
        warn("unknown encoding '" + options.encoding + "'");
    return out;
}
