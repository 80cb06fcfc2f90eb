// The database formats: the tables files and variables and the view wide,
// written either as SQL text (--format=sql, into a Sink) or straight into a
// SQLite database (--format=sqlite, sqlite_writer.cpp). Both go through one
// SqlWriter, so the database that `sqlite3 DB < out.sql` makes is the one
// --format=sqlite makes: the same schema text, the same rows, the same
// types. docs/database.md describes the schema.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "export_options.h"
#include "sink.h"
#include "writers.h"

// One value of a row, as SQLite stores it.
struct SqlValue {
    enum Type { NUL, INTEGER, REAL, TEXT } type = NUL;
    long long i = 0;
    double d = 0;
    std::string_view s;  // valid UTF-8

    static SqlValue integer(long long v) { return {INTEGER, v, 0, {}}; }
    static SqlValue real(double v) { return {REAL, 0, v, {}}; }
    static SqlValue text(std::string_view v) { return {TEXT, 0, 0, v}; }
};

enum class SqlTable { FILES, VARIABLES };
constexpr size_t FILES_COLUMNS = 9;
constexpr size_t VARIABLES_COLUMNS = 17;

// Where the statements go. The first failure is kept; what follows it is
// dropped.
class SqlTarget {
  public:
    virtual ~SqlTarget() = default;
    // One statement, without its ';'.
    virtual void exec(const std::string& sql) = 0;
    virtual void insert(SqlTable table, const SqlValue* values) = 0;
    // STRICT tables: SQLite 3.37 and later.
    virtual bool strict() const = 0;
    std::string error;  // empty while all is well
};

// The statements that make the tables (not the view), strict or not.
std::vector<std::string> sql_schema(bool strict);

// A name's column in the view: the kinds its first entries had in the
// files (a bit per kind group), and its spelling as first seen.
struct WideColumn {
    std::string name;
    unsigned kinds = 0;
};
// The kind group's bit of a kind's name, as the variables table writes it.
unsigned wide_kind_bit(std::string_view kind);

// The statement that makes the view wide over these columns.
std::string sql_wide_view(const std::vector<WideColumn>& columns);
// Columns past this many are left out of the view (SQLite's limit of 2000
// columns, less the view's own three).
constexpr size_t WIDE_MAX_NAMES = 1997;

// A value as an SQL literal (a REAL always with a '.' or an exponent, so
// that it reads back as REAL; a text with control bytes other than a line
// feed or a tab as its bytes in hex).
void sql_literal(std::string& out, const SqlValue& v);

struct SqlWriterSetup {
    long long first_file_id = 1;        // --append: after the files already there
    bool create = true;                 // make the tables (not --append)
    bool drop = false;                  // --replace: drop them first, in the same transaction
    std::vector<WideColumn> wide_seen;  // --append: the view's columns so far
};

// The writer of both formats into target; warn hears of names left out of
// the view.
std::unique_ptr<Writer> make_sql_writer(const ExportOptions& options, SqlTarget& target,
                                        SqlWriterSetup setup,
                                        std::function<void(const std::string&)> warn);

// A writer that owns the SqlWriter it hands every call to, with the file's
// facts, so that the text and the database writers keep to one SqlWriter.
class SqlForwardingWriter : public Writer {
  public:
    void begin() override { inner_->begin(); }
    void file(const std::string& name) override { inner_->file(name); }
    void entry(const varonel_entry& e) override { inner_->entry(e); }
    void end_file() override
    {
        inner_->dialect = dialect;
        inner_->dialect_reason = dialect_reason;
        inner_->encoding = encoding;
        inner_->encoding_reason = encoding_reason;
        inner_->verdict = verdict;
        inner_->verdict_offset = verdict_offset;
        inner_->end_file();
    }
    void end() override { inner_->end(); }
    const std::string* failure() const override { return inner_->failure(); }

  protected:
    std::unique_ptr<Writer> inner_;  // made by the subclass, over its own target
};

// --format=sql: SQL text into sink, one transaction.
class SqlTextTarget : public SqlTarget {
  public:
    explicit SqlTextTarget(Sink& sink) : sink_(sink) {}
    void exec(const std::string& sql) override;
    void insert(SqlTable table, const SqlValue* values) override;
    bool strict() const override { return true; }

  private:
    Sink& sink_;
    std::string line_;
};

// The writer of --format=sql, with its target.
std::unique_ptr<Writer> make_sql_text_writer(const ExportOptions& options, Sink& sink,
                                             std::function<void(const std::string&)> warn);
