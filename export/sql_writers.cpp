#include "sql_writers.h"

#include <cmath>
#include <cstring>
#include <iterator>
#include <utility>

#include "double_text.h"
#include "name_set.h"
#include "record_fields.h"
#include "value_text.h"

namespace {

const char* kind_name(varonel_kind k) { return varonel_kind_name(k); }

// Text that is valid UTF-8: each byte that is not part of a sequence
// becomes U+FFFD (a path's bytes are whatever the file system holds).
std::string valid_utf8(const std::string& s)
{
    std::string out;
    const unsigned char* u = reinterpret_cast<const unsigned char*>(s.data());
    for (size_t i = 0; i < s.size();) {
        size_t k = utf8_sequence(u + i, s.size() - i);
        if (!k) {
            out.append(VARONEL_REPLACEMENT, 3);
            ++i;
            continue;
        }
        out.append(s, i, k);
        i += k;
    }
    return out;
}

// A column's name in the view. A control byte (a NUL ends the statement for
// SQLite, a line break splits it for a reader of lines) is shown as <HH>,
// as the programs show names; the name's own rows keep its bytes.
void quote_identifier(std::string& out, std::string_view name)
{
    static const char hex[] = "0123456789ABCDEF";
    out += '"';
    for (char c : name) {
        unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) {
            out += '<';
            out += hex[u >> 4];
            out += hex[u & 15];
            out += '>';
            continue;
        }
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

void quote_text(std::string& out, std::string_view s)
{
    SqlValue v = SqlValue::text(s);
    sql_literal(out, v);
}

enum KindBit : unsigned {
    K_NUMBER = 1,
    K_TEXT = 2,
    K_DATE = 4,  // dates and timestamps: both ISO text that sorts as time does
    K_LOGICAL = 8,
    K_ARRAY = 16,
};

// The table variables' columns after file_id, in the schema's order.
constexpr Field SQL_COLUMNS[] = {
    Field::OFFSET,    Field::NAME,         Field::STORED_TYPE,   Field::KIND,
    Field::LENGTH,    Field::WIDTH,        Field::DECIMALS,      Field::VALUE,
    Field::SPECIAL,   Field::SHAPE,        Field::ARRAY_COLUMNS, Field::ARRAY_OFFSET,
    Field::INDEX_ROW, Field::INDEX_COLUMN, Field::MALFORMED,     Field::NULL_TYPE,
};
static_assert(std::size(SQL_COLUMNS) + 1 == VARIABLES_COLUMNS);

class SqlWriter : public Writer {
  public:
    SqlWriter(SqlTarget& target, SqlWriterSetup setup, std::function<void(const std::string&)> warn)
        : target_(target), setup_(std::move(setup)), warn_(std::move(warn)),
          file_id_(setup_.first_file_id - 1)
    {
        for (const WideColumn& c : setup_.wide_seen) add_column(c.name, c.kinds);
    }

    void begin() override
    {
        target_.exec("BEGIN TRANSACTION");
        if (setup_.drop)
            for (const char* s : {"DROP VIEW IF EXISTS wide", "DROP TABLE IF EXISTS variables",
                                  "DROP TABLE IF EXISTS files"})
                target_.exec(s);
        if (setup_.create)
            for (const std::string& s : sql_schema(target_.strict())) target_.exec(s);
    }

    void file(const std::string& name) override
    {
        ++file_id_;
        path_ = valid_utf8(name);
        entries_ = 0;
        ++file_mark_;
    }

    void entry(const varonel_entry& e) override
    {
        if (!target_.error.empty()) return;
        ++entries_;
        SqlValue row[VARIABLES_COLUMNS];
        row[0] = SqlValue::integer(file_id_);
        SqlValue* cell = row + 1;
        for (Field f : SQL_COLUMNS) {
            if (carries(f, e)) *cell = column(f, e);
            ++cell;
        }
        target_.insert(SqlTable::VARIABLES, row);
        if (!e.element) seen(std::string_view(e.name_text, e.name_text_len), e);
    }

    // A column's value of an entry that carries it.
    SqlValue column(Field f, const varonel_entry& e)
    {
        switch (f) {
        case Field::OFFSET:
            return SqlValue::integer(e.offset);
        case Field::NAME:
            return SqlValue::text({e.name_text, e.name_text_len});
        case Field::STORED_TYPE:
            return SqlValue::text({&e.type, 1});
        case Field::KIND:
            return SqlValue::text(kind_name(e.kind));
        case Field::LENGTH:
            return SqlValue::integer(e.shown_length);
        case Field::WIDTH:
            return SqlValue::integer(e.width);
        case Field::DECIMALS:
            return SqlValue::integer(e.decimals);
        case Field::VALUE:
            return value(e);
        case Field::SPECIAL:
            return SqlValue::text(special_text(e));
        case Field::SHAPE:
            return SqlValue::integer(e.array_rows);
        case Field::ARRAY_COLUMNS:
            return SqlValue::integer(e.array_columns);
        case Field::ARRAY_OFFSET:
            return SqlValue::integer(e.array_offset);
        case Field::INDEX_ROW:
            return SqlValue::integer(e.index_row);
        case Field::INDEX_COLUMN:
            return SqlValue::integer(e.index_column);
        case Field::MALFORMED:
            return SqlValue::text(e.malformed);
        case Field::NULL_TYPE:
            return SqlValue::text({&e.null_type, 1});
        default:
            return SqlValue{};
        }
    }

    void end_file() override
    {
        SqlValue row[FILES_COLUMNS];
        row[0] = SqlValue::integer(file_id_);
        row[1] = SqlValue::text(path_);
        row[2] = SqlValue::text(dialect);
        if (!dialect_reason.empty()) row[3] = SqlValue::text(dialect_reason);
        row[4] = SqlValue::text(encoding);
        if (!encoding_reason.empty()) row[5] = SqlValue::text(encoding_reason);
        if (!verdict.empty()) {
            row[6] = SqlValue::text(verdict);
            row[7] = SqlValue::integer(verdict_offset);
        }
        row[8] = SqlValue::integer(entries_);
        target_.insert(SqlTable::FILES, row);
    }

    void end() override
    {
        if (left_out_ && warn_)
            warn_("the view wide has the first " + std::to_string(WIDE_MAX_NAMES) +
                  " names; the others are in the table variables alone");
        target_.exec("DROP VIEW IF EXISTS wide");
        target_.exec(sql_wide_view(columns_));
        target_.exec("COMMIT");
    }

    const std::string* failure() const override
    {
        return target_.error.empty() ? nullptr : &target_.error;
    }

  private:
    SqlValue value(const varonel_entry& e)
    {
        switch (shape(e)) {
        case Shape::TEXT:
            return SqlValue::text({e.text, e.text_len});
        case Shape::NUMBER:
            // A whole number declared without decimals is an INTEGER, so that
            // a count stays one; any other is a REAL.
            if (e.decimals == 0 && std::fabs(e.number) < 9007199254740992.0 &&
                e.number == std::trunc(e.number))
                return SqlValue::integer(static_cast<long long>(e.number));
            return SqlValue::real(e.number);
        case Shape::CURRENCY:
            // A number like the others, so that max() and comparisons hold
            // across N and Y; its exact ten-thousandths are the other formats'.
            return SqlValue::real(static_cast<double>(e.currency) / 10000.0);
        case Shape::LOGICAL:
            return SqlValue::integer(e.logical ? 1 : 0);
        case Shape::DATE:
            return SqlValue::text(
                std::string_view(date_, static_cast<size_t>(put_date(date_, e) - date_)));
        default:
            return {};
        }
    }

    // The column of a name (any case), added while the view has room;
    // SIZE_MAX past that, the names left out only counted.
    size_t column(std::string_view name)
    {
        key_.assign(name);
        for (char& c : key_)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (columns_.size() >= WIDE_MAX_NAMES) {
            size_t i = names_.find(key_.data(), key_.size());
            left_out_ |= i == SIZE_MAX;
            return i;
        }
        auto [index, added] = names_.insert(key_.data(), key_.size());
        if (added) {
            columns_.push_back(WideColumn{std::string(name), 0});
            marks_.push_back(0);
        }
        return index;
    }

    void add_column(const std::string& name, unsigned kinds)
    {
        size_t i = column(name);
        if (i != SIZE_MAX) columns_[i].kinds |= kinds;
    }

    // The first entry of a name in a file gives the view's column its kind.
    void seen(std::string_view name, const varonel_entry& e)
    {
        size_t index = column(name);
        if (index == SIZE_MAX || marks_[index] == file_mark_) return;
        marks_[index] = file_mark_;
        unsigned bit = wide_kind_bit(kind_name(e.kind));
        if (e.kind != VARONEL_ARRAY && shape(e) == Shape::NUL) bit = 0;  // a NULL agrees with any
        columns_[index].kinds |= bit;
    }

    SqlTarget& target_;
    SqlWriterSetup setup_;
    std::function<void(const std::string&)> warn_;
    long long file_id_;
    std::string path_;
    long long entries_ = 0;
    char date_[48];
    NameSet names_;  // lower case, for the view's columns
    std::vector<WideColumn> columns_;
    std::vector<size_t> marks_;  // by column: the file_mark_ that last saw it
    size_t file_mark_ = 0;
    std::string key_;
    bool left_out_ = false;  // a name found no room in the view
};

}  // namespace

std::vector<std::string> sql_schema(bool strict)
{
    const char* table_end = strict ? ") STRICT" : ")";
    std::string files = "CREATE TABLE files (\n"
                        "  id INTEGER PRIMARY KEY,\n"
                        "  path TEXT NOT NULL,\n"
                        "  dialect TEXT NOT NULL,\n"
                        "  dialect_reason TEXT,\n"
                        "  encoding TEXT NOT NULL,\n"
                        "  encoding_reason TEXT,\n"
                        "  verdict TEXT,\n"
                        "  verdict_offset INTEGER,\n"
                        "  entries INTEGER NOT NULL\n";
    files += table_end;
    // value holds each value in its own type: ANY in a STRICT table; no
    // declared type (no affinity) in a plain one, since a declared ANY
    // there would turn text of digits into numbers.
    std::string variables = "CREATE TABLE variables (\n"
                            "  file_id INTEGER NOT NULL,\n"
                            "  \"offset\" INTEGER NOT NULL,\n"
                            "  name TEXT NOT NULL,\n"
                            "  type TEXT NOT NULL,\n"
                            "  kind TEXT NOT NULL,\n"
                            "  length INTEGER NOT NULL,\n"
                            "  width INTEGER,\n"
                            "  decimals INTEGER,\n";
    variables += strict ? "  value ANY,\n" : "  value,\n";
    variables += "  special TEXT,\n"
                 "  array_rows INTEGER,\n"
                 "  array_columns INTEGER,\n"
                 "  array_offset INTEGER,\n"
                 "  index_row INTEGER,\n"
                 "  index_column INTEGER,\n"
                 "  malformed TEXT,\n"
                 "  null_type TEXT,\n"
                 "  PRIMARY KEY (file_id, \"offset\")\n";
    // Kept in the key's order: a file's rows are together, so the view's
    // look-ups by file are a short range each.
    variables += strict ? ") STRICT, WITHOUT ROWID" : ") WITHOUT ROWID";
    return {files, variables};
}

unsigned wide_kind_bit(std::string_view kind)
{
    if (kind == "number" || kind == "currency") return K_NUMBER;
    if (kind == "character" || kind == "long_text") return K_TEXT;
    if (kind == "date" || kind == "timestamp") return K_DATE;
    if (kind == "logical") return K_LOGICAL;
    if (kind == "array") return K_ARRAY;
    return 0;
}

std::string sql_wide_view(const std::vector<WideColumn>& columns)
{
    std::string sql = "CREATE VIEW wide AS SELECT f.id AS file_id, f.path AS file, f.dialect";
    size_t n = columns.size() < WIDE_MAX_NAMES ? columns.size() : WIDE_MAX_NAMES;
    for (size_t i = 0; i < n; ++i) {
        const WideColumn& c = columns[i];
        unsigned k = c.kinds;
        bool mixed = k & (k - 1);  // more than one kind: every value as text
        std::string cell = "v.value";
        if (k & K_ARRAY) {

            // For two dimensions, a list of rows, as --wide writes it.
            std::string json =
                "CASE WHEN v.array_columns IS NULL THEN"
                " (SELECT json_group_array(e.value) FROM variables e"
                " WHERE e.file_id = v.file_id AND e.array_offset = v.\"offset\")"
                " ELSE (SELECT json_group_array(json((SELECT json_group_array(c.value)"
                " FROM variables c WHERE c.file_id = v.file_id AND c.array_offset = v.\"offset\""
                " AND c.index_row = r.index_row))) FROM (SELECT DISTINCT e.index_row FROM"
                " variables e WHERE e.file_id = v.file_id AND e.array_offset = v.\"offset\""
                " ORDER BY e.index_row) r) END";
            cell = k == K_ARRAY ? json
                                : "CASE WHEN v.kind = 'array' THEN " + json +
                                      " ELSE CAST(v.value AS TEXT) END";
        } else if (mixed) {
            cell = "CAST(v.value AS TEXT)";
        }
        sql += ",\n  (SELECT " + cell +
               " FROM variables v WHERE v.file_id = f.id AND v.index_row IS NULL AND v.name = ";
        quote_text(sql, c.name);
        sql += " COLLATE NOCASE ORDER BY v.\"offset\" LIMIT 1) AS ";
        quote_identifier(sql, c.name);
    }
    sql += "\nFROM files f";
    return sql;
}

void sql_literal(std::string& out, const SqlValue& v)
{
    char buf[64];
    switch (v.type) {
    case SqlValue::NUL:
        out += "NULL";
        return;
    case SqlValue::INTEGER:
        out.append(buf, static_cast<size_t>(put_ll(buf, v.i) - buf));
        return;
    case SqlValue::REAL: {
        char* end = put_double(buf, v.d);
        bool has_point = false;
        for (char* p = buf; p < end; ++p) has_point |= *p == '.' || *p == 'e' || *p == 'E';
        out.append(buf, static_cast<size_t>(end - buf));
        if (!has_point) out += ".0";
        return;
    }
    case SqlValue::TEXT: {
        bool control = false;
        for (char c : v.s)
            control |= static_cast<unsigned char>(c) < 0x20 && c != '\n' && c != '\t';
        if (control) {
            // A NUL byte ends a quoted literal for some clients, and a reader of
            // lines (sqlite3's own) takes a CR before a line end for part of
            // it; joining pieces with char(N) nests an expression per byte,
            // past SQLite's depth limit for a long run of them. The bytes as
            // a blob, read as text, are the same value.
            static constexpr char HEX[] = "0123456789ABCDEF";
            out += "CAST(X'";
            for (char c : v.s) {
                unsigned char u = static_cast<unsigned char>(c);
                out += HEX[u >> 4];
                out += HEX[u & 15];
            }
            out += "' AS TEXT)";
            return;
        }
        out += '\'';
        for (char c : v.s) {
            if (c == '\'') out += '\'';
            out += c;
        }
        out += '\'';
        return;
    }
    }
}

void SqlTextTarget::exec(const std::string& sql)
{
    sink_.put(sql);
    sink_.put(";\n", 2);
}

void SqlTextTarget::insert(SqlTable table, const SqlValue* values)
{
    size_t n = table == SqlTable::FILES ? FILES_COLUMNS : VARIABLES_COLUMNS;
    line_ =
        table == SqlTable::FILES ? "INSERT INTO files VALUES(" : "INSERT INTO variables VALUES(";
    for (size_t i = 0; i < n; ++i) {
        if (i) line_ += ',';
        sql_literal(line_, values[i]);
    }
    line_ += ");\n";
    sink_.put(line_);
}

std::unique_ptr<Writer> make_sql_writer(const ExportOptions&, SqlTarget& target,
                                        SqlWriterSetup setup,
                                        std::function<void(const std::string&)> warn)
{
    return std::make_unique<SqlWriter>(target, std::move(setup), std::move(warn));
}

namespace {

// The text writer owns its target.
class SqlTextWriter : public SqlForwardingWriter {
  public:
    SqlTextWriter(const ExportOptions& o, Sink& sink, std::function<void(const std::string&)> warn)
        : target_(sink)
    {
        inner_ = make_sql_writer(o, target_, {}, std::move(warn));
    }
    // The writer goes before the target it writes to.
    ~SqlTextWriter() override { inner_.reset(); }

  private:
    SqlTextTarget target_;
};

}  // namespace

std::unique_ptr<Writer> make_sql_text_writer(const ExportOptions& options, Sink& sink,
                                             std::function<void(const std::string&)> warn)
{
    return std::make_unique<SqlTextWriter>(options, sink, std::move(warn));
}
