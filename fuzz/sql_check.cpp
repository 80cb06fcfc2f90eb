/*
 * Loads the SQL text into a fresh in-memory SQLite database, then compares row counts with the
 * caller's numbers.
 */
#include "sql_check.h"

#include <sqlite3.h>

namespace {

// Stays -1 when the query fails, as for a missing table, so it matches no real count.
long long count(sqlite3* db, const char* sql)
{
    sqlite3_stmt* stmt = nullptr;
    long long n = -1;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
        n = sqlite3_column_int64(stmt, 0);
    sqlite3_finalize(stmt);
    return n;
}

}  // namespace

bool sql_ok(const std::string& text, size_t files, size_t entries)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(":memory:", &db) != SQLITE_OK) {
        // A failed open can still leave a handle that must be released.
        sqlite3_close(db);
        return false;
    }
    bool ok = sqlite3_exec(db, text.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK &&
              count(db, "SELECT count(*) FROM files") == static_cast<long long>(files) &&
              count(db, "SELECT count(*) FROM variables") == static_cast<long long>(entries) &&
              count(db, "SELECT count(*) FROM wide") == static_cast<long long>(files);
    sqlite3_close(db);
    return ok;
}
