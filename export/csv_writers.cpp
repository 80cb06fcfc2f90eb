#include "csv_writers.h"

#include <iterator>
#include <string_view>
#include <utility>
#include <vector>

#include "json_text.h"
#include "name_set.h"
#include "record_fields.h"
#include "value_text.h"
#include "wide_array.h"

namespace {

// A CSV field needs quotes when it holds a comma, a quote, a line break or
// any other control character.
bool csv_special(unsigned char c) { return c == ',' || c == '"' || c < 0x20 || c == 0x7F; }

// Appends s as one field: valid UTF-8, quoted when it must be, or always
// (so that an empty string is "" and only a null is an empty field).
void csv_field(const char* s, size_t n, bool always_quote, std::string& out)
{
    const unsigned char* u = reinterpret_cast<const unsigned char*>(s);
    bool quote = always_quote && n == 0;
    for (size_t i = 0; i < n && !quote; ++i) quote = csv_special(u[i]);
    if (quote) out += '"';
    for (size_t i = 0; i < n;) {
        size_t k = utf8_sequence(u + i, n - i);
        if (!k) {
            out.append(VARONEL_REPLACEMENT, 3);
            ++i;
            continue;
        }
        if (s[i] == '"') out += '"';
        out.append(s + i, k);
        i += k;
    }
    if (quote) out += '"';
}

// A value as a CSV field: a null is empty, a string is "" when empty.
void csv_value(const varonel_entry& e, std::string& out)
{
    Shape sh = shape(e);
    if (sh == Shape::TEXT) {
        csv_field(e.text, e.text_len, true, out);
        return;
    }
    char buf[64];
    out.append(buf, static_cast<size_t>(put_scalar(buf, e, sh, false) - buf));
}

std::string csv_file_field(const std::string& name)
{
    std::string out;
    csv_field(name.data(), name.size(), false, out);
    return out;
}

// A CSV row, in its order: each column's header and field. The last two
// came after the first nine, so that readers by position still work: why
// there is no value (an empty date, a day out of range and a NaN differ),
// and an array's shape, "rows" or "rowsxcolumns".
struct CsvColumn {
    Field field;
    const char* header;
};
constexpr CsvColumn CSV_COLUMNS[] = {
    {Field::OFFSET, "offset"}, {Field::NAME, "name"},         {Field::TYPE, "type"},
    {Field::LENGTH, "length"}, {Field::DECIMALS, "decimals"}, {Field::VALUE, "value"},
    {Field::WIDTH, "width"},   {Field::INDEX, "index"},       {Field::SPECIAL, "special"},
    {Field::SHAPE, "shape"},
};

std::string csv_header()
{
    std::string line = "file";
    for (const CsvColumn& c : CSV_COLUMNS) (line += ',') += c.header;
    return line + "\r\n";
}

void append_ll(std::string& out, long long v)
{
    char buf[32];
    out.append(buf, static_cast<size_t>(put_ll(buf, v) - buf));
}

// A field the entry carries; an absent one is empty.
void csv_column(Field f, const varonel_entry& e, std::string& out)
{
    switch (f) {
    case Field::OFFSET:
        append_ll(out, e.offset);
        break;
    case Field::NAME:
        csv_field(e.name_text, e.name_text_len, false, out);
        break;
    case Field::TYPE: {
        char letter = stated_type(e);
        csv_field(&letter, 1, false, out);
        break;
    }
    case Field::LENGTH:
        append_ll(out, e.shown_length);
        break;
    case Field::DECIMALS:
        append_ll(out, e.decimals);
        break;
    case Field::VALUE:
        csv_value(e, out);
        break;
    case Field::WIDTH:
        append_ll(out, e.width);
        break;
    case Field::INDEX:
        // "row,column" in one field, quoted for its comma.
        if (carries(Field::INDEX_COLUMN, e)) {
            out += '"';
            append_ll(out, e.index_row);
            out += ',';
            append_ll(out, e.index_column);
            out += '"';
        } else {
            append_ll(out, e.index_row);
        }
        break;
    case Field::SPECIAL:
        out += special_text(e);
        break;
    case Field::SHAPE:
        append_ll(out, e.array_rows);
        if (carries(Field::ARRAY_COLUMNS, e)) {
            out += 'x';
            append_ll(out, e.array_columns);
        }
        break;
    default:
        break;
    }
}

// The row's I-th column, with the comma before it (but the first).
template <size_t I> void csv_at(const varonel_entry& e, std::string& out)
{
    constexpr Field f = CSV_COLUMNS[I].field;
    if constexpr (I > 0) out += ',';
    if (carries(f, e)) csv_column(f, e, out);
}

class CsvWriter : public Writer {
  public:
    CsvWriter(const ExportOptions& o, Sink& sink) : sink_(sink), header_(o.header), bom_(o.bom) {}

    void begin() override
    {
        if (bom_) sink_.put(BOM, 3);
        if (header_) sink_.put(csv_header());
    }

    void file(const std::string& name) override { prefix_ = csv_file_field(name) + ','; }

    void entry(const varonel_entry& e) override
    {
        row_ = prefix_;
        // By index, so that each column's choices are made when compiling.
        [&]<size_t... I>(std::index_sequence<I...>) { ((csv_at<I>(e, row_)), ...); }
        (std::make_index_sequence<std::size(CSV_COLUMNS)>{});
        row_ += "\r\n";
        sink_.put(row_);
    }

    void end_file() override {}
    void end() override {}

  private:
    Sink& sink_;
    bool header_, bom_;
    std::string prefix_, row_;
};

// A header of every name in the order first seen, then one row per file:
// the whole table is held until the end, since the header comes first.
class CsvWideWriter : public Writer {
  public:
    CsvWideWriter(const ExportOptions& o, Sink& sink)
        : sink_(sink), header_(o.header), bom_(o.bom), only_matched_(!o.names.empty())
    {
    }

    void begin() override {}

    void file(const std::string& name) override
    {
        rows_.push_back(Row{csv_file_field(name), {}, {}});
    }

    void entry(const varonel_entry& e) override
    {
        if (open_array_.waiting(e)) {
            element(e);
            return;
        }
        close_array();
        std::string_view name(e.name_text, e.name_text_len);
        auto [index, added] = columns_.insert(e.name_text, e.name_text_len);
        if (added) columns_of_.push_back(Column{0, 0});
        Column& column = columns_of_[index];
        if (column.row == rows_.size()) {  // a second entry of the name in this file
            on_duplicate(name, ++column.repeats);
            if (e.kind == VARONEL_ARRAY) open_array_.begin(e, false);  // its elements go too
            return;
        }
        column.row = rows_.size();
        column.repeats = 0;
        if (e.kind == VARONEL_ARRAY) {
            // The cell is the array as JSON text, made as its elements come.
            array_column_ = index;
            array_json_.assign(1, '[');  // not = "[": mingw GCC 12 takes it for an overlapping copy
            if (!open_array_.begin(e, true)) close_array();
            return;
        }
        std::string cell;
        csv_value(e, cell);
        rows_.back().cells.emplace_back(index, std::move(cell));
    }

    void end_file() override
    {
        close_array();
        rows_.back().dialect = dialect;
        // --name: a file without any of the names chosen is left out.
        if (only_matched_ && rows_.back().cells.empty()) rows_.pop_back();
    }

    void end() override
    {
        if (bom_) sink_.put(BOM, 3);
        std::string line;
        if (header_) {
            line = "file,dialect";
            for (size_t i = 0; i < columns_.size(); ++i) {
                std::string_view n = columns_.name(i);
                line += ',';
                csv_field(n.data(), n.size(), false, line);
            }
            line += "\r\n";
            sink_.put(line);
        }
        std::vector<const std::string*> by_column;
        for (const Row& row : rows_) {
            by_column.assign(columns_.size(), nullptr);
            for (const auto& [column, cell] : row.cells) by_column[column] = &cell;
            line = row.file + ',' + row.dialect;
            for (const std::string* cell : by_column) {
                line += ',';
                if (cell) line += *cell;
            }
            line += "\r\n";
            sink_.put(line);
        }
    }

  private:
    struct Row {
        std::string file;
        std::vector<std::pair<size_t, std::string>> cells;
        std::string dialect;
    };

    static int append(void* ctx, const char* p, size_t n)
    {
        static_cast<std::string*>(ctx)->append(p, n);
        return 0;
    }

    void element(const varonel_entry& e)
    {
        const char* before = open_array_.before(e);
        if (open_array_.open) {
            array_json_ += before;
            json_value(json_sink_, e);
            json_sink_.flush();
        }
        if (open_array_.last(e)) close_array();
    }

    void close_array()
    {
        if (open_array_.open) {
            array_json_ += open_array_.close_text();
            std::string cell;
            csv_field(array_json_.data(), array_json_.size(), false, cell);
            rows_.back().cells.emplace_back(array_column_, std::move(cell));
        }
        open_array_ = WideArray{};
    }

    struct Column {
        size_t row;      // the rows_.size() when last filled
        size_t repeats;  // in that row, left out
    };
    Sink& sink_;
    bool header_, bom_, only_matched_;
    WideArray open_array_;
    size_t array_column_ = 0;
    std::string array_json_;
    Sink json_sink_{append, &array_json_};
    NameSet columns_;                 // the names of the run, in the order first seen
    std::vector<Column> columns_of_;  // by the index in columns_
    std::vector<Row> rows_;
};

}  // namespace

std::unique_ptr<Writer> make_csv_writer(const ExportOptions& options, Sink& sink)
{
    if (options.wide) return std::make_unique<CsvWideWriter>(options, sink);
    return std::make_unique<CsvWriter>(options, sink);
}
