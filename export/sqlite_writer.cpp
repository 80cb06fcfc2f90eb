/*
 * Writes the export into a SQLite database, or, in a build without SQLite, refuses with a message.
 * The opening function checks what the database already holds, turns the mode into a setup and
 * hands the connection to the writer. The writer passes its calls to an inner writer, whose
 * statements and rows come back through a target that runs them on that connection. The first
 * error stays in the target and stops later statements, and it also decides at the end whether the
 * run counts as committed.
 */
#include "sqlite_writer.h"

#ifndef VARONEL_HAVE_SQLITE

bool sqlite_available() { return false; }

std::unique_ptr<Writer> open_sqlite_writer(const std::string&, DbMode, const ExportOptions&,
                                           std::function<void(const std::string&)>,
                                           std::string* error)
{
    *error = "this build has no SQLite; write --format=sql and load it with sqlite3";
    return nullptr;
}

#else

#include <cstdio>
#include <utility>

#include <sqlite3.h>
#include <sys/stat.h>

#include "sql_writers.h"

bool sqlite_available() { return true; }

namespace {

// Borrows the connection and owns the two insert statements, so it cannot be copied: two copies
// would finalize the same statements.
class SqliteTarget : public SqlTarget {
  public:
    explicit SqliteTarget(sqlite3* db) : db_(db) {}
    ~SqliteTarget() override { finalize(); }
    // May run more than once: the pointers are cleared, and finalizing a null statement does
    // nothing. The owner calls it before closing the connection, and the destructor calls it
    // again.
    void finalize()
    {
        sqlite3_finalize(files_);
        sqlite3_finalize(variables_);
        files_ = variables_ = nullptr;
    }
    SqliteTarget(const SqliteTarget&) = delete;
    SqliteTarget& operator=(const SqliteTarget&) = delete;

    void exec(const std::string& sql) override
    {
        if (!error.empty()) return;
        char* message = nullptr;
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK)
            error = message ? message : sqlite3_errmsg(db_);
        // The message is SQLite's allocation, already copied into error; freeing null is harmless.
        sqlite3_free(message);
    }

    void insert(SqlTable table, const SqlValue* values) override
    {
        if (!error.empty()) return;
        bool files = table == SqlTable::FILES;
        sqlite3_stmt*& stmt = files ? files_ : variables_;
        size_t n = files ? FILES_COLUMNS : VARIABLES_COLUMNS;
        // Prepared at the first row of each table, not in the constructor, because the table must
        // exist by then and may be created through exec in this same run.
        if (!stmt && !prepare(stmt, files ? "files" : "variables", n)) return;
        for (size_t i = 0; i < n; ++i) {
            const SqlValue& v = values[i];
            // SQLite counts parameters from 1, so values[0] goes to parameter 1.
            int c = static_cast<int>(i + 1);
            switch (v.type) {
            case SqlValue::NUL:
                sqlite3_bind_null(stmt, c);
                break;
            case SqlValue::INTEGER:
                sqlite3_bind_int64(stmt, c, v.i);
                break;
            case SqlValue::REAL:
                sqlite3_bind_double(stmt, c, v.d);
                break;
            case SqlValue::TEXT:
                // The step below is done with the text before the caller's
                // buffer changes.
                sqlite3_bind_text(stmt, c, v.s.data(), static_cast<int>(v.s.size()), SQLITE_STATIC);
                break;
            }
        }
        if (sqlite3_step(stmt) != SQLITE_DONE) error = sqlite3_errmsg(db_);
        // Makes the statement ready for the next row. Bindings survive a reset, but the loop above
        // binds every column again before the next step.
        sqlite3_reset(stmt);
    }

    // Asks the library loaded at run time; 3037000 is 3 * 1000000 + 37 * 1000, version 3.37.0.
    bool strict() const override { return sqlite3_libversion_number() >= 3037000; }

  private:
    // The INSERT names no columns, so values must come in the table's column order and n must
    // equal its column count; n = 3 gives VALUES(?,?,?).
    bool prepare(sqlite3_stmt*& stmt, const char* table, size_t n)
    {
        std::string sql = std::string("INSERT INTO ") + table + " VALUES(?";
        for (size_t i = 1; i < n; ++i) sql += ",?";
        sql += ')';
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK) return true;
        error = sqlite3_errmsg(db_);
        return false;
    }

    sqlite3* db_;
    sqlite3_stmt* files_ = nullptr;
    sqlite3_stmt* variables_ = nullptr;
};

// The writer, with the database it owns: end() commits, and a database
// that this run made is removed when it was never committed.
class SqliteWriter : public SqlForwardingWriter {
  public:
    SqliteWriter(sqlite3* db, std::string path, bool made, SqlWriterSetup setup,
                 const ExportOptions& options, std::function<void(const std::string&)> warn)
        : db_(db), path_(std::move(path)), made_(made), target_(db)
    {
        // Made in the body because the base class's inner_ is initialized before target_ exists.
        inner_ = make_sql_writer(options, target_, std::move(setup), std::move(warn));
    }
    // The order matters: roll back while the connection is open, finalize the statements because
    // sqlite3_close refuses while any remain, and remove the file only once it is closed.
    ~SqliteWriter() override
    {
        if (!committed_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        target_.finalize();
        sqlite3_close(db_);
        if (made_ && !committed_) std::remove(path_.c_str());
        inner_.reset();  // before the target it writes to
    }
    SqliteWriter(const SqliteWriter&) = delete;
    SqliteWriter& operator=(const SqliteWriter&) = delete;

    void end() override
    {
        inner_->end();
        // Stays false if any statement failed, the last ones included, so the destructor then
        // rolls back.
        committed_ = target_.error.empty();
    }

  private:
    sqlite3* db_;
    std::string path_;
    bool made_;
    bool committed_ = false;
    SqliteTarget target_;
};

// One value of a one-row query, or -1.
long long query_integer(sqlite3* db, const char* sql, std::string* error)
{
    sqlite3_stmt* stmt = nullptr;
    long long v = -1;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
        *error = sqlite3_errmsg(db);
        return -1;
    }
    int r = sqlite3_step(stmt);
    if (r == SQLITE_ROW)
        v = sqlite3_column_int64(stmt, 0);
    else if (r != SQLITE_DONE)
        *error = sqlite3_errmsg(db);
    sqlite3_finalize(stmt);
    return v;
}

// --append: the view's columns as the tables have them, in the order first
// seen.
bool wide_columns(sqlite3* db, std::vector<WideColumn>* columns, std::string* error)
{
    // The sort key puts the file before the offset as long as offsets stay below 2^40: file 2 at
    // offset 32 gives 2199023255584, after everything in file 1. Grouping by name and kind means a
    // name seen with two kinds comes back as two columns entries, each with its own kind's bit.
    const char* sql = "SELECT name, kind, min(file_id * 1099511627776 + \"offset\") AS first"
                      " FROM variables WHERE index_row IS NULL"
                      " AND (value IS NOT NULL OR kind = 'array')"
                      " GROUP BY name, kind ORDER BY first";
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
        *error = sqlite3_errmsg(db);
        return false;
    }
    int r;
    while ((r = sqlite3_step(stmt)) == SQLITE_ROW) {
        const char* name = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        const char* kind = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
        // The name is copied here because SQLite's text pointers last only until the next step.
        columns->push_back(WideColumn{name ? name : "", wide_kind_bit(kind ? kind : "")});
    }
    if (r != SQLITE_DONE) *error = sqlite3_errmsg(db);
    sqlite3_finalize(stmt);
    return r == SQLITE_DONE;
}

}  // namespace

std::unique_ptr<Writer> open_sqlite_writer(const std::string& path, DbMode mode,
                                           const ExportOptions& options,
                                           std::function<void(const std::string&)> warn,
                                           std::string* error)
{
    struct stat st;
    // Asked before the open, which would itself create the file.
    bool made = ::stat(path.c_str(), &st) != 0;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        *error = db ? sqlite3_errmsg(db) : "out of memory";
        // A failed open can still leave a handle that must be closed; closing null does nothing.
        sqlite3_close(db);
        return nullptr;
    }
    auto fail = [&](const std::string& why) -> std::unique_ptr<Writer> {
        *error = why;
        sqlite3_close(db);
        if (made) std::remove(path.c_str());
        return nullptr;
    };
    // The journal stays on: an --append that fails leaves the database as
    // it was. Only the waits for the disk are fewer.
    sqlite3_exec(db, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
    // A database made now has nothing to roll back to: were the run to
    // fail, the file is removed.
    if (made) sqlite3_exec(db, "PRAGMA journal_mode=OFF", nullptr, nullptr, nullptr);
    std::string why;
    // Also the first real read of the file: SQLite opens lazily, so a file that is no database
    // fails here.
    long long held = query_integer(
        db, "SELECT count(*) FROM sqlite_schema WHERE name IN ('files', 'variables', 'wide')",
        &why);
    if (held < 0) return fail(why);
    SqlWriterSetup setup;
    if (held > 0 && mode == DbMode::CREATE)
        return fail("the database already holds the tables files and variables; add --append "
                    "to add to them or --replace to write them anew");
    // Appending to a database without these tables skips this block and creates them as usual.
    if (held > 0 && mode == DbMode::APPEND) {
        setup.create = false;
        // With ids up to 7 the next file gets 8; an empty table gives 1.
        setup.first_file_id = query_integer(db, "SELECT coalesce(max(id), 0) + 1 FROM files", &why);
        if (setup.first_file_id < 0 || !wide_columns(db, &setup.wide_seen, &why)) return fail(why);
    }
    setup.drop = held > 0 && mode == DbMode::REPLACE;
    // From here the writer owns db and closes it.
    return std::make_unique<SqliteWriter>(db, path, made, std::move(setup), options,
                                          std::move(warn));
}

#endif
