// --format=sqlite: the tables of sql_writers.h written into a SQLite
// database file through SQLite itself, in one transaction, each row through
// a prepared statement. Built where the build found SQLite
// (VARONEL_HAVE_SQLITE); elsewhere sqlite_available() is false and the
// program refuses the format, pointing to --format=sql.
#pragma once

#include <memory>
#include <string>

#include "export_options.h"
#include "writers.h"

enum class DbMode {
    CREATE,   // refuse a database that already holds the tables
    APPEND,   // add to them
    REPLACE,  // drop them first
};

bool sqlite_available();

// Opens (or creates) the database at path and makes its writer, whose
// end() commits. nullptr with *error set when it cannot be opened or
// holds the tables under DbMode::CREATE. A database made here and not
// committed is removed again when the writer goes.
std::unique_ptr<Writer> open_sqlite_writer(const std::string& path, DbMode mode,
                                           const ExportOptions& options,
                                           std::function<void(const std::string&)> warn,
                                           std::string* error);
