// CSV (RFC 4180: a header row, CRLF line ends, fields quoted where needed),
// a row per entry, or with --wide one per file under a header of every name.
#pragma once

#include <memory>

#include "writers.h"

std::unique_ptr<Writer> make_csv_writer(const ExportOptions& options, Sink& sink);
