/*
 * Looks up the chosen format's row, whose make builds the writer.
 */
#include "writers.h"

#include "formats.h"

std::unique_ptr<Writer> make_writer(const ExportOptions& options, Sink& sink)
{
    return format_row(options.format).make(options, sink);
}
