/*
 * Turns the arguments given from Python into the Options a Source keeps for its walks, raising
 * ValueError for a malformed encoding name or errors value before the source is opened.
 */
#include "options.h"

#include <pybind11/pybind11.h>

namespace py = pybind11;

namespace varonel_python {

Options make_options(const std::optional<std::string>& named, const std::string& errors, bool raw,
                     bool strict, bool default_ext)
{
    Options o;
    o.raw = raw;
    o.strict = strict;
    o.default_ext = default_ext;
    o.named = named.has_value();
    // With nothing named this refers to o.encoding itself, so the assignment below leaves that as
    // it was.
    const std::string& encoding = o.named ? *named : o.encoding;
    // A C string ends at the NUL: "cp437\0junk" would be read as cp437.
    if (encoding.find('\0') != std::string::npos)
        throw py::value_error("an encoding's name holds no NUL character");
    o.encoding = o.library_name = encoding;
    // Python's codecs are asked only about a name the library does not know; library_name stays as
    // given if they do not help.
    if (o.named && !varonel_encoding_known(encoding.c_str())) {
        try {
            std::string name =
                py::str(py::module_::import("codecs").attr("lookup")(encoding).attr("name"));
            if (varonel_encoding_known(name.c_str())) o.library_name = name;
        } catch (py::error_already_set&) {
            // Neither knows it: the open says so.
        }
    }
    if (errors == "strict")
        o.errors = VARONEL_ERRORS_STRICT;
    else if (errors == "replace")
        o.errors = VARONEL_ERRORS_REPLACE;
    else
        throw py::value_error("errors must be 'strict' or 'replace', not '" + errors + "'");
    return o;
}

}  // namespace varonel_python
