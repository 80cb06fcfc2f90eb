// The SQL text of --format=sql loaded into a database in memory by SQLite:
// whether it loads whole, with this many files and variables.
#pragma once

#include <cstddef>
#include <string>

bool sql_ok(const std::string& text, size_t files, size_t entries);
