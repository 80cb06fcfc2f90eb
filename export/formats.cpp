#include "formats.h"

#include "csv_writers.h"
#include "json_writers.h"

const FormatRow FORMATS[] = {
    {Format::JSONL, "jsonl", "JSON Lines", "application/jsonl", "one object per line (the default)",
     make_json_writer},
    {Format::JSON, "json", "JSON", "application/json", "one array over all files",
     make_json_writer},
    {Format::CSV, "csv", "CSV", "text/csv", "RFC 4180, CRLF", make_csv_writer},
};
const size_t FORMAT_COUNT = sizeof FORMATS / sizeof FORMATS[0];

const FormatRow* format_named(std::string_view name)
{
    for (const FormatRow& row : FORMATS)
        if (name == row.name) return &row;
    return nullptr;
}

const FormatRow& format_row(Format format)
{
    for (const FormatRow& row : FORMATS)
        if (row.format == format) return row;
    return FORMATS[0];
}

std::string format_names()
{
    std::string out;
    for (size_t i = 0; i < FORMAT_COUNT; ++i) {
        if (i) out += i + 1 == FORMAT_COUNT ? " or " : ", ";
        out += FORMATS[i].name;
    }
    return out;
}
