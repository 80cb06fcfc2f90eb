// JSON Lines (an object a line) and JSON (one array over every file), an
// object per entry, or with --wide one per file.
#pragma once

#include <memory>

#include "writers.h"

std::unique_ptr<Writer> make_json_writer(const ExportOptions& options, Sink& sink);
