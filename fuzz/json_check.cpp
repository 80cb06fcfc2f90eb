#include "json_check.h"

#include <nlohmann/json.hpp>

namespace {

// Every object the export writes starts so: inside a JSON string a quote is
// always escaped, so the text cannot occur anywhere else.
const std::string OBJECT_START = "{\"file\":\"fuzz.mem\",\"offset\":";

size_t count_objects(const std::string& out)
{
    size_t n = 0;
    for (size_t at = out.find(OBJECT_START); at != std::string::npos;
         at = out.find(OBJECT_START, at + 1))
        ++n;
    return n;
}

}  // namespace

// Validity by nlohmann's parser for every line; the fields of the first
// entry in full (building every object would slow the fuzzer tenfold).
bool jsonl_ok(const std::string& out, size_t entries)
{
    size_t lines = 0, start = 0;
    while (start < out.size()) {
        size_t nl = out.find('\n', start);
        if (nl == std::string::npos) return false;
        std::string line = out.substr(start, nl - start);
        if (!nlohmann::json::accept(line) || line.rfind(OBJECT_START, 0) != 0) return false;
        if (lines == 0) {
            nlohmann::json j = nlohmann::json::parse(line);
            // The first entry is at offset 0, or behind Visual dBase's
            // 12-byte file header.
            if (!((j["offset"] == 0 || j["offset"] == 12) && j["name"].is_string() &&
                  j["type"].is_string() && j["type_byte"].is_number_integer() &&
                  j["truncated"].is_boolean() && j["name_valid"].is_boolean()))
                return false;
        }
        ++lines;
        start = nl + 1;
    }
    return lines == entries && count_objects(out) == entries;
}

bool json_ok(const std::string& out, size_t entries)
{
    return nlohmann::json::accept(out) && out[0] == '[' && count_objects(out) == entries;
}

bool wide_ok(const std::string& out, bool array, size_t names)
{
    nlohmann::json j = nlohmann::json::parse(out, nullptr, false);
    if (j.is_discarded()) return false;
    if (array) {
        if (!j.is_array() || j.size() != 1) return false;
        j = j[0];
    } else if (out.find('\n') != out.size() - 1) {
        return false;  // one line
    }
    return j.is_object() && j["file"] == "fuzz.mem" && j["values"].is_object() &&
           j["values"].size() == names && j["dialect"].is_string();
}
