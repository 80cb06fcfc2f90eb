// How a source is read: the code page and what to do with bytes it cannot
// map, raw values, strict verdicts, the programs' way of finding a path.
#pragma once

#include <optional>
#include <string>

#include "varonel.h"

namespace varonel_python {

struct Options {
    std::string encoding;  // as named; "" when none was: the file's code-page mark, else cp437
    bool named = false;
    // The name the library is given: the one given, or Python's own name for
    // it (codecs.lookup) when the library knows only that: "latin-1" is
    // "iso8859-1".
    std::string library_name;
    int errors = VARONEL_ERRORS_REPLACE;
    bool raw = false;
    bool strict = false;       // a file that does not look like a .MEM file raises
    bool default_ext = false;  // a path is found as dravell finds it

    varonel_options c() const
    {
        varonel_options o = VARONEL_OPTIONS_INIT;
        o.encoding = named ? library_name.c_str() : nullptr;
        o.errors = errors;
        o.flags = raw ? VARONEL_RAW_VALUES : 0;
        return o;
    }
};

// The options of the arguments given; raises ValueError and the like.
Options make_options(const std::optional<std::string>& encoding, const std::string& errors,
                     bool raw, bool strict, bool default_ext);

}  // namespace varonel_python
