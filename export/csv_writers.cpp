#include "csv_writers.h"

#include <string_view>
#include <utility>
#include <vector>

#include "json_text.h"
#include "name_set.h"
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

class CsvWriter : public Writer {
  public:
    CsvWriter(const ExportOptions& o, Sink& sink) : sink_(sink), header_(o.header), bom_(o.bom) {}

    void begin() override
    {
        if (bom_) sink_.put(BOM, 3);
        if (header_)
            sink_.put("file,offset,name,type,length,decimals,value,width,index,special,shape\r\n");
    }

    void file(const std::string& name) override { prefix_ = csv_file_field(name) + ','; }

    void entry(const varonel_entry& e) override
    {
        row_ = prefix_;
        char buf[32];
        row_.append(buf, static_cast<size_t>(put_ll(buf, e.offset) - buf));
        row_ += ',';
        csv_field(e.name_text, e.name_text_len, false, row_);
        row_ += ',';
        char letter = stated_type(e);
        csv_field(&letter, 1, false, row_);
        row_ += ',';
        row_.append(buf, static_cast<size_t>(put_ll(buf, e.shown_length) - buf));
        row_ += ',';
        unsigned fields = varonel_kind_fields(e.kind);
        if (fields & VARONEL_FIELD_DECIMALS)
            row_.append(buf, static_cast<size_t>(put_ll(buf, e.decimals) - buf));
        row_ += ',';
        csv_value(e, row_);
        row_ += ',';
        if (fields & VARONEL_FIELD_WIDTH)
            row_.append(buf, static_cast<size_t>(put_ll(buf, e.width) - buf));
        row_ += ',';
        if (e.element) {
            // "row,column" in one field, quoted for its comma.
            if (e.index_column) row_ += '"';
            row_.append(buf, static_cast<size_t>(put_ll(buf, e.index_row) - buf));
            if (e.index_column) {
                row_ += ',';
                row_.append(buf, static_cast<size_t>(put_ll(buf, e.index_column) - buf));
                row_ += '"';
            }
        }
        // Added after the first nine, so that readers by position still work:
        // why there is no value (an empty date, a day out of range and a NaN
        // differ), and an array's shape, "rows" or "rowsxcolumns".
        row_ += ',';
        if (const char* special = special_text(e)) row_ += special;
        row_ += ',';
        if (e.kind == VARONEL_ARRAY) {
            row_.append(buf, static_cast<size_t>(put_ll(buf, e.array_rows) - buf));
            if (e.array_columns) {
                row_ += 'x';
                row_.append(buf, static_cast<size_t>(put_ll(buf, e.array_columns) - buf));
            }
        }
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
