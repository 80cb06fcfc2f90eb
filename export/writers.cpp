#include "writers.h"

#include "csv_writers.h"
#include "json_writers.h"
#include "sql_writers.h"

std::unique_ptr<Writer> make_writer(const ExportOptions& options, Sink& sink)
{
    if (options.format == Format::CSV) return make_csv_writer(options, sink);
    if (options.format == Format::SQL) return make_sql_text_writer(options, sink, nullptr);
    return make_json_writer(options, sink);
}
