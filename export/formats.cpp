/*
 * Holds the table of output formats and the lookups over it, by word or by value. The row found
 * carries the function that makes its writer; the SQL and SQLite rows share one.
 */
#include "formats.h"

#include "csv_writers.h"
#include "json_writers.h"
#include "sql_writers.h"

namespace {

// Drops the third argument, so that the function fits the make pointer of a row.
std::unique_ptr<Writer> make_sql_rows(const ExportOptions& options, Sink& sink)
{
    return make_sql_text_writer(options, sink, nullptr);
}

}  // namespace

const FormatRow FORMATS[] = {
    {Format::JSONL, "jsonl", "JSON Lines", "application/jsonl", "one object per line (the default)",
     make_json_writer},
    {Format::JSON, "json", "JSON", "application/json", "one array over all files",
     make_json_writer},
    {Format::CSV, "csv", "CSV", "text/csv", "RFC 4180, CRLF", make_csv_writer},
    {Format::SQL, "sql", "SQL", "application/sql", "the tables below as SQL text, one transaction",
     make_sql_rows},
    // The program writes the database itself (sqlite_writer.cpp); a caller
    // that has only a stream gets the same tables as SQL text.
    {Format::SQLITE, "sqlite", "SQLite", "application/vnd.sqlite3",
     "those tables in the SQLite database -o names", make_sql_rows},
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
    // Reached only by a value without a row; the reference returned is then the jsonl row.
    return FORMATS[0];
}

std::string format_names()
{
    std::string out;
    for (size_t i = 0; i < FORMAT_COUNT; ++i) {
        // The separator goes before each name but the first, so five rows give "jsonl, json, csv,
        // sql or sqlite".
        if (i) out += i + 1 == FORMAT_COUNT ? " or " : ", ";
        out += FORMATS[i].name;
    }
    return out;
}
