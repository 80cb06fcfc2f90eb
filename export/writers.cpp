#include "writers.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

constexpr char REPLACEMENT[] = "\xEF\xBF\xBD";  // U+FFFD
constexpr char BOM[] = "\xEF\xBB\xBF";

// The length of the valid UTF-8 sequence at s[0] (n bytes left), or 0 when
// the byte starts none: overlong forms, surrogates and values past U+10FFFF
// are not valid.
size_t utf8_len(const unsigned char* s, size_t n)
{
    unsigned char c = s[0];
    if (c < 0x80) return 1;
    auto cont = [&](size_t i) { return i < n && (s[i] & 0xC0) == 0x80; };
    if (c >= 0xC2 && c <= 0xDF) return cont(1) ? 2 : 0;
    if (n < 2) return 0;
    if (c >= 0xE0 && c <= 0xEF) {
        if ((c == 0xE0 && s[1] < 0xA0) || (c == 0xED && s[1] > 0x9F)) return 0;
        return cont(1) && cont(2) ? 3 : 0;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        if ((c == 0xF0 && s[1] < 0x90) || (c == 0xF4 && s[1] > 0x8F)) return 0;
        return cont(1) && cont(2) && cont(3) ? 4 : 0;
    }
    return 0;
}

void put_u00(std::string& out, unsigned c)
{
    static const char hex[] = "0123456789abcdef";
    char e[6] = {'\\', 'u', '0', '0', hex[c >> 4 & 0xF], hex[c & 0xF]};
    out.append(e, 6);
}

template <size_t N> char* cat(char* p, const char (&s)[N])
{
    std::memcpy(p, s, N - 1);
    return p + N - 1;
}

// Numbers into at least 32 bytes of room; each returns the end.
char* put_double(char* p, double v) { return std::to_chars(p, p + 32, v).ptr; }
char* put_ll(char* p, long long v) { return std::to_chars(p, p + 24, v).ptr; }

// v with at least width digits, a '-' before them when negative.
char* put_num(char* p, long v, int width)
{
    if (v < 0) *p++ = '-', v = -v;
    char digits[24];
    char* end = std::to_chars(digits, digits + sizeof digits, v).ptr;
    for (long k = end - digits; k < width; ++k) *p++ = '0';
    std::memcpy(p, digits, static_cast<size_t>(end - digits));
    return p + (end - digits);
}

// "YYYY-MM-DD" (more digits, or a sign, only outside years 0 to 9999), with
// "THH:MM:SS.mmm" for a timestamp; at most 40 bytes.
char* put_date(char* p, const varonel_entry& e)
{
    p = put_num(p, e.date.year, 4);
    *p++ = '-';
    p = put_num(p, e.date.month, 2);
    *p++ = '-';
    p = put_num(p, e.date.day, 2);
    if (e.kind != VARONEL_TIMESTAMP) return p;
    long t = e.millisecond;
    *p++ = 'T';
    p = put_num(p, t / 3600000, 2);
    *p++ = ':';
    p = put_num(p, t / 60000 % 60, 2);
    *p++ = ':';
    p = put_num(p, t / 1000 % 60, 2);
    *p++ = '.';
    return put_num(p, t % 1000, 3);
}

// Why a value is null, as the "special" field names it; nullptr for an
// empty or cut-short value, which the other fields already say.
const char* special_name(varonel_special s)
{
    switch (s) {
    case VARONEL_SPECIAL_NAN:
        return "nan";
    case VARONEL_SPECIAL_INF:
        return "inf";
    case VARONEL_SPECIAL_NEG_INF:
        return "-inf";
    case VARONEL_SPECIAL_OUT_OF_RANGE:
        return "out_of_range";
    default:
        return nullptr;
    }
}

// What a value is written as.
enum class Shape { NUL, TEXT, NUMBER, LOGICAL, DATE };

Shape shape(const varonel_entry& e)
{
    // A character value cut short is written as far as it goes.
    if (e.kind == VARONEL_CHARACTER) return e.text ? Shape::TEXT : Shape::NUL;
    if (e.special != VARONEL_SPECIAL_NONE) return Shape::NUL;
    switch (e.kind) {
    case VARONEL_NUMBER:
        return Shape::NUMBER;
    case VARONEL_LOGICAL:
        return Shape::LOGICAL;
    case VARONEL_DATE:
    case VARONEL_TIMESTAMP:
        return Shape::DATE;
    default:
        return Shape::NUL;
    }
}

// The day number a date's julian_day field holds: whole, and there for a
// dated value and one out of range (when it fits a 64-bit integer).
bool julian_day(const varonel_entry& e, long long* day)
{
    if (e.special == VARONEL_SPECIAL_NONE) {
        *day = e.date.julian_day;
        return true;
    }
    if (e.special != VARONEL_SPECIAL_OUT_OF_RANGE || !(std::fabs(e.number) < 9.2e18)) return false;
    *day = static_cast<long long>(std::trunc(e.number));
    return true;
}

// ---- JSON

// A JSON string's inside, written into the sink.
void json_text(Sink& sink, std::string& scratch, const char* s, size_t n)
{
    scratch.clear();
    json_escape_utf8(s, n, scratch);
    sink.put(scratch);
}

void json_value(Sink& sink, std::string& scratch, const varonel_entry& e)
{
    Shape sh = shape(e);
    if (sh == Shape::TEXT) {
        sink.put('"');
        json_text(sink, scratch, e.text, e.text_len);
        sink.put('"');
        return;
    }
    char* p = sink.room(64);
    switch (sh) {
    case Shape::NUMBER:
        p = put_double(p, e.number);
        break;
    case Shape::LOGICAL:
        p = e.logical ? cat(p, "true") : cat(p, "false");
        break;
    case Shape::DATE:
        *p++ = '"';
        p = put_date(p, e);
        *p++ = '"';
        break;
    default:
        p = cat(p, "null");
        break;
    }
    sink.advance(p);
}

// The header's width and decimals as the export states them: a number's
// declared figures; for a type without a value its stored decimals.
void json_figures(Sink& sink, const varonel_entry& e)
{
    char* p = sink.room(64);
    p = cat(p, ",\"width\":");
    p = e.kind == VARONEL_NUMBER ? put_ll(p, e.width) : cat(p, "null");
    p = cat(p, ",\"decimals\":");
    p = e.kind == VARONEL_NUMBER || e.kind == VARONEL_OTHER ? put_ll(p, e.decimals)
                                                            : cat(p, "null");
    sink.advance(p);
}

class JsonWriter : public Writer {
  public:
    JsonWriter(const ExportOptions& o, Sink& sink)
        : sink_(sink), array_(o.format == Format::JSON), bom_(o.bom)
    {
    }

    void begin() override
    {
        if (bom_) sink_.put(BOM, 3);
        if (array_) sink_.put('[');
    }

    void file(const std::string& name) override
    {
        prefix_ = "{\"file\":\"";
        json_escape_utf8(name.data(), name.size(), prefix_);
        prefix_ += "\",\"offset\":";
    }

    bool entry(const varonel_entry& e) override
    {
        if (array_) sink_.put(count_ ? ",\n" : "\n", count_ ? 2 : 1);
        ++count_;
        sink_.put(prefix_);
        char* p = sink_.room(64);
        p = put_ll(p, e.offset);
        p = cat(p, ",\"name\":\"");
        sink_.advance(p);
        json_text(sink_, scratch_, e.name_text, e.name_text_len);
        sink_.put("\",\"type\":\"", 10);
        char letter = e.type;
        json_text(sink_, scratch_, &letter, 1);
        p = sink_.room(64);
        p = cat(p, "\",\"type_byte\":");
        p = put_ll(p, e.type_byte);
        p = cat(p, ",\"length\":");
        p = put_ll(p, e.shown_length);
        sink_.advance(p);
        json_figures(sink_, e);
        p = sink_.room(64);
        p = cat(p, ",\"stored_length\":");
        p = put_ll(p, e.stored_length);
        p = cat(p, ",\"value\":");
        sink_.advance(p);
        json_value(sink_, scratch_, e);
        p = sink_.room(160);
        if (const char* special = special_name(e.special)) {
            p = cat(p, ",\"special\":\"");
            size_t n = std::strlen(special);
            std::memcpy(p, special, n);
            p += n;
            *p++ = '"';
        }
        if (e.kind == VARONEL_DATE) {
            long long day;
            p = cat(p, ",\"julian_day\":");
            p = julian_day(e, &day) ? put_ll(p, day) : cat(p, "null");
        }
        p = e.truncated ? cat(p, ",\"truncated\":true") : cat(p, ",\"truncated\":false");
        p = e.name_valid ? cat(p, ",\"name_valid\":true}") : cat(p, ",\"name_valid\":false}");
        if (!array_) *p++ = '\n';
        sink_.advance(p);
        return true;
    }

    void end_file() override {}

    void end() override
    {
        if (array_) sink_.put(count_ ? "\n]\n" : "]\n", count_ ? 3 : 2);
    }

  private:
    Sink& sink_;
    bool array_, bom_;
    long long count_ = 0;
    std::string prefix_, scratch_;
};

// One object per file: {"file": PATH, "values": {NAME: VALUE, ...}}.
class JsonWideWriter : public Writer {
  public:
    JsonWideWriter(const ExportOptions& o, Sink& sink)
        : sink_(sink), array_(o.format == Format::JSON), bom_(o.bom)
    {
    }

    void begin() override
    {
        if (bom_) sink_.put(BOM, 3);
        if (array_) sink_.put('[');
    }

    void file(const std::string& name) override
    {
        if (array_) sink_.put(count_ ? ",\n" : "\n", count_ ? 2 : 1);
        ++count_;
        sink_.put("{\"file\":\"", 9);
        scratch_.clear();
        json_escape_utf8(name.data(), name.size(), scratch_);
        sink_.put(scratch_);
        sink_.put("\",\"values\":{", 12);
        seen_.clear();
    }

    bool entry(const varonel_entry& e) override
    {
        if (!seen_.emplace(e.name_text, e.name_text_len).second) return false;
        if (seen_.size() > 1) sink_.put(',');
        sink_.put('"');
        json_text(sink_, scratch_, e.name_text, e.name_text_len);
        sink_.put("\":", 2);
        json_value(sink_, scratch_, e);
        return true;
    }

    void end_file() override
    {
        sink_.put("}}", 2);
        if (!array_) sink_.put('\n');
    }

    void end() override
    {
        if (array_) sink_.put(count_ ? "\n]\n" : "]\n", count_ ? 3 : 2);
    }

  private:
    Sink& sink_;
    bool array_, bom_;
    long long count_ = 0;
    std::string scratch_;
    std::unordered_set<std::string> seen_;
};

// ---- CSV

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
        size_t k = utf8_len(u + i, n - i);
        if (!k) {
            out.append(REPLACEMENT, 3);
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
    char buf[64];
    char* p = buf;
    switch (shape(e)) {
    case Shape::TEXT:
        csv_field(e.text, e.text_len, true, out);
        return;
    case Shape::NUMBER:
        p = put_double(p, e.number);
        break;
    case Shape::LOGICAL:
        p = e.logical ? cat(p, "true") : cat(p, "false");
        break;
    case Shape::DATE:
        p = put_date(p, e);
        break;
    case Shape::NUL:
        break;
    }
    out.append(buf, static_cast<size_t>(p - buf));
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
        if (header_) sink_.put("file,offset,name,type,length,decimals,value,width\r\n");
    }

    void file(const std::string& name) override { prefix_ = csv_file_field(name) + ','; }

    bool entry(const varonel_entry& e) override
    {
        row_ = prefix_;
        char buf[32];
        row_.append(buf, static_cast<size_t>(put_ll(buf, e.offset) - buf));
        row_ += ',';
        csv_field(e.name_text, e.name_text_len, false, row_);
        row_ += ',';
        csv_field(&e.type, 1, false, row_);
        row_ += ',';
        row_.append(buf, static_cast<size_t>(put_ll(buf, e.shown_length) - buf));
        row_ += ',';
        if (e.kind == VARONEL_NUMBER || e.kind == VARONEL_OTHER)
            row_.append(buf, static_cast<size_t>(put_ll(buf, e.decimals) - buf));
        row_ += ',';
        csv_value(e, row_);
        row_ += ',';
        if (e.kind == VARONEL_NUMBER)
            row_.append(buf, static_cast<size_t>(put_ll(buf, e.width) - buf));
        row_ += "\r\n";
        sink_.put(row_);
        return true;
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
    CsvWideWriter(const ExportOptions& o, Sink& sink) : sink_(sink), header_(o.header), bom_(o.bom)
    {
    }

    void begin() override {}

    void file(const std::string& name) override
    {
        rows_.push_back(Row{csv_file_field(name), {}});
        in_file_.clear();
    }

    bool entry(const varonel_entry& e) override
    {
        auto [it, added] =
            columns_.try_emplace(std::string(e.name_text, e.name_text_len), names_.size());
        if (added) names_.push_back(&it->first);
        if (!in_file_.insert(it->second).second) return false;
        std::string cell;
        csv_value(e, cell);
        rows_.back().cells.emplace_back(it->second, std::move(cell));
        return true;
    }

    void end_file() override {}

    void end() override
    {
        if (bom_) sink_.put(BOM, 3);
        std::string line;
        if (header_) {
            line = "file";
            for (const std::string* n : names_) {
                line += ',';
                csv_field(n->data(), n->size(), false, line);
            }
            line += "\r\n";
            sink_.put(line);
        }
        std::vector<const std::string*> by_column;
        for (const Row& row : rows_) {
            by_column.assign(names_.size(), nullptr);
            for (const auto& [column, cell] : row.cells) by_column[column] = &cell;
            line = row.file;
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
    };
    Sink& sink_;
    bool header_, bom_;
    std::unordered_map<std::string, size_t> columns_;
    std::vector<const std::string*> names_;
    std::unordered_set<size_t> in_file_;
    std::vector<Row> rows_;
};

}  // namespace

void json_escape_utf8(const char* s, size_t n, std::string& out)
{
    const unsigned char* u = reinterpret_cast<const unsigned char*>(s);
    for (size_t i = 0; i < n;) {
        // A run of bytes that need nothing is copied at once.
        size_t run = i;
        while (run < n && u[run] >= 0x20 && u[run] < 0x7F && u[run] != '"' && u[run] != '\\') ++run;
        out.append(s + i, run - i);
        if ((i = run) == n) break;
        unsigned char c = u[i];
        size_t k = utf8_len(u + i, n - i);
        if (k == 0) {
            out.append(REPLACEMENT, 3);
            ++i;
            continue;
        }
        if (k == 1) {
            switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                put_u00(out, c);  // the other C0 controls and DEL
            }
        } else if (k == 2 && c == 0xC2 && u[i + 1] < 0xA0) {
            put_u00(out, u[i + 1]);  // a C1 control, U+0080 to U+009F
        } else {
            out.append(s + i, k);
        }
        i += k;
    }
}

std::unique_ptr<Writer> make_writer(const ExportOptions& options, Sink& sink)
{
    if (options.format == Format::CSV) {
        if (options.wide) return std::make_unique<CsvWideWriter>(options, sink);
        return std::make_unique<CsvWriter>(options, sink);
    }
    if (options.wide) return std::make_unique<JsonWideWriter>(options, sink);
    return std::make_unique<JsonWriter>(options, sink);
}
