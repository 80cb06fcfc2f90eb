// Any bytes as one .MEM file through the export, the way the program and
// the page run it (export_memory): every format, long and --wide, in a
// single-byte code page, one with unmapped bytes, UTF-8 and auto. The sanitizers
// catch a read past the data; the checks catch output that a parser would
// refuse or that is not valid UTF-8: every JSON document and JSON Lines line
// must parse and hold one object per entry (--wide: one per file), and the
// CSV must have one record per entry after its header (--wide: one row of
// every name); the SQL text must load into SQLite whole, with a row per
// entry and one file (where the build has SQLite). The verdict is warned exactly when an entry is
// not well formed.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "export_buffer.h"
#include "json_check.h"
#ifdef VARONEL_HAVE_SQLITE
#include "sql_check.h"
#endif
#include "varonel.h"

namespace {

void check(bool ok)
{
    if (!ok) std::abort();
}

// What the library says of the input: its entries, its distinct names as
// UTF-8, and whether one is not well formed.
struct Facts {
    size_t entries = 0;
    size_t names = 0;
    bool malformed = false;
};

Facts facts(const uint8_t* data, size_t size, const char* encoding)
{
    Facts f;
    varonel_options o = VARONEL_OPTIONS_INIT;
    o.encoding = encoding;
    varonel_reader* r = nullptr;
    check(varonel_open_memory(data, size, &o, &r) == VARONEL_OK);
    const varonel_entry* e;
    std::set<std::string> names;
    while (varonel_next(r, &e) == VARONEL_ENTRY) {
        ++f.entries;
        names.emplace(e->name_text, e->name_text_len);
    }
    f.malformed = varonel_verdict(r, nullptr) != nullptr;
    varonel_close(r);
    f.names = names.size();
    return f;
}

// Strict UTF-8: no overlong form, surrogate or value past U+10FFFF.
bool valid_utf8(const std::string& s)
{
    const unsigned char* u = reinterpret_cast<const unsigned char*>(s.data());
    size_t n = s.size();
    for (size_t i = 0; i < n;) {
        unsigned char c = u[i];
        size_t k = c < 0x80                 ? 1
                   : c >= 0xC2 && c <= 0xDF ? 2
                   : c >= 0xE0 && c <= 0xEF ? 3
                   : c >= 0xF0 && c <= 0xF4 ? 4
                                            : 0;
        if (!k || i + k > n) return false;
        for (size_t j = 1; j < k; ++j)
            if ((u[i + j] & 0xC0) != 0x80) return false;
        if (k == 3 && ((c == 0xE0 && u[i + 1] < 0xA0) || (c == 0xED && u[i + 1] > 0x9F)))
            return false;
        if (k == 4 && ((c == 0xF0 && u[i + 1] < 0x90) || (c == 0xF4 && u[i + 1] > 0x8F)))
            return false;
        i += k;
    }
    return true;
}

// RFC 4180 read strictly: a quote only at the start of a field or doubled
// inside a quoted one; records end with CRLF outside quotes. Each record
// must have fields fields; returns the number of records.
size_t csv_records(const std::string& out, size_t fields_each)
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
            check(fields == fields_each);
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
    check(at_field_start && fields == 1);
    return records;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    // A copy of exactly the input's size, so that a read past it is caught.
    std::vector<uint8_t> data(bytes, bytes + size);
    for (const char* encoding : {"cp437", "cp1252", "utf-8", "auto"}) {
        Facts f = facts(data.data(), data.size(), encoding);
        for (Format format : {Format::JSONL, Format::JSON, Format::CSV, Format::SQL}) {
            for (bool wide : {false, true}) {
                // The view is always there; and one code page (with unmapped
                // bytes) is enough for the SQL, each load a database's work.
                if (format == Format::SQL && (wide || std::strcmp(encoding, "cp1252") != 0))
                    continue;
                ExportOptions o;
                o.format = format;
                o.wide = wide;
                o.encoding = encoding;
                std::string warnings;
                std::string out = export_buffer(data.data(), data.size(), "fuzz.mem", o, &warnings);
                check(valid_utf8(out));
                check((warnings.find("does not look like a .MEM file") != std::string::npos) ==
                      f.malformed);
                if (format == Format::SQL) {
#ifdef VARONEL_HAVE_SQLITE
                    check(sql_ok(out, 1, f.entries));
#endif
                } else if (format == Format::CSV) {
                    // Long: 11 fields; wide: the file, its dialect and a column a name.
                    size_t rows = csv_records(out, wide ? 2 + f.names : 11);
                    check(rows == (wide ? 2 : f.entries + 1));
                } else if (wide) {
                    check(wide_ok(out, format == Format::JSON, f.names));
                } else if (format == Format::JSONL) {
                    check(jsonl_ok(out, f.entries));
                } else {
                    check(json_ok(out, f.entries));
                }
            }
        }
    }
    return 0;
}
