#include "json_writers.h"

#include <cstring>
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

// A JSON Lines record, in its order: each field's key (with the comma
// before it) and what stands when the entry does not carry it.
enum class Absent { OMIT, NUL };
struct JsonField {
    Field field;
    const char* key;
    size_t key_len;
    Absent absent;
};
#define JSON_KEY(k) ",\"" k "\":", sizeof(",\"" k "\":") - 1
constexpr JsonField JSON_FIELDS[] = {
    {Field::OFFSET, JSON_KEY("offset"), Absent::NUL},
    {Field::NAME, JSON_KEY("name"), Absent::NUL},
    {Field::TYPE, JSON_KEY("type"), Absent::NUL},
    {Field::TYPE_BYTE, JSON_KEY("type_byte"), Absent::NUL},
    {Field::LENGTH, JSON_KEY("length"), Absent::NUL},
    {Field::WIDTH, JSON_KEY("width"), Absent::NUL},
    {Field::DECIMALS, JSON_KEY("decimals"), Absent::NUL},
    {Field::STORED_LENGTH, JSON_KEY("stored_length"), Absent::NUL},
    {Field::VALUE, JSON_KEY("value"), Absent::NUL},
    {Field::NULL_SPECIAL, JSON_KEY("special"), Absent::OMIT},
    {Field::JULIAN_DAY, JSON_KEY("julian_day"), Absent::OMIT},
    {Field::TRUNCATED, JSON_KEY("truncated"), Absent::NUL},
    {Field::NAME_VALID, JSON_KEY("name_valid"), Absent::NUL},
    {Field::SHAPE, JSON_KEY("array"), Absent::OMIT},
    {Field::INDEX, JSON_KEY("index"), Absent::OMIT},
};
#undef JSON_KEY

// A quoted text field.
void json_string(Sink& sink, const char* s, size_t n)
{
    sink.put('"');
    json_text(sink, s, n);
    sink.put('"');
}

// Room for the fields between two texts (each at most 70 bytes) and the
// record's end.
constexpr size_t FIELDS_ROOM = 512;

// A field the entry carries, after its key: text through the sink, the
// rest into the room at p. Returns the end.
char* json_field(Sink& sink, char* p, Field f, const varonel_entry& e)
{
    switch (f) {
    case Field::OFFSET:
        return put_ll(p, e.offset);
    case Field::NAME:
        sink.advance(p);
        json_string(sink, e.name_text, e.name_text_len);
        return sink.room(FIELDS_ROOM);
    case Field::TYPE: {
        sink.advance(p);
        char letter = stated_type(e);
        json_string(sink, &letter, 1);
        return sink.room(FIELDS_ROOM);
    }
    case Field::TYPE_BYTE:
        return put_ll(p, e.type_byte);
    case Field::LENGTH:
        return put_ll(p, e.shown_length);
    case Field::WIDTH:
        return put_ll(p, e.width);
    case Field::DECIMALS:
        return put_ll(p, e.decimals);
    case Field::STORED_LENGTH:
        return put_ll(p, e.stored_length);
    case Field::VALUE:
        sink.advance(p);
        json_value(sink, e);
        return sink.room(FIELDS_ROOM);
    case Field::NULL_SPECIAL: {
        const char* special = stated_special(e);
        size_t n = std::strlen(special);
        *p++ = '"';
        std::memcpy(p, special, n);
        p += n;
        *p++ = '"';
        return p;
    }
    case Field::JULIAN_DAY:
        return e.has_day_number ? put_ll(p, e.day_number) : cat(p, "null");
    case Field::TRUNCATED:
        return e.truncated ? cat(p, "true") : cat(p, "false");
    case Field::NAME_VALID:
        return e.name_valid ? cat(p, "true") : cat(p, "false");
    case Field::SHAPE:
        p = cat(p, "{\"rows\":");
        p = put_ll(p, e.array_rows);
        p = cat(p, ",\"columns\":");
        p = put_ll(p, e.array_columns);
        *p++ = '}';
        return p;
    case Field::INDEX:
        *p++ = '[';
        p = put_ll(p, e.index_row);
        if (carries(Field::INDEX_COLUMN, e)) {
            *p++ = ',';
            p = put_ll(p, e.index_column);
        }
        *p++ = ']';
        return p;
    default:
        return p;
    }
}

// The record's I-th field, if it is stated. By index, so that each field's
// choices are made when compiling.
template <size_t I> char* json_at(Sink& sink, char* p, const varonel_entry& e)
{
    constexpr JsonField f = JSON_FIELDS[I];
    bool carried = carries(f.field, e);
    if (!carried && f.absent == Absent::OMIT) return p;
    std::memcpy(p, f.key, f.key_len);
    p += f.key_len;
    return carried ? json_field(sink, p, f.field, e) : cat(p, "null");
}

// What both JSON writers share: the byte-order mark, and in the json
// format one array around all the objects (count_ of them so far).
class JsonFrame : public Writer {
  public:
    JsonFrame(const ExportOptions& o, Sink& sink)
        : sink_(sink), array_(o.format == Format::JSON), bom_(o.bom)
    {
    }

    void begin() override
    {
        if (bom_) sink_.put(BOM, 3);
        if (array_) sink_.put('[');
    }

    void end() override
    {
        if (array_) sink_.put(count_ ? "\n]\n" : "]\n", count_ ? 3 : 2);
    }

  protected:
    Sink& sink_;
    bool array_, bom_;
    long long count_ = 0;
};

class JsonWriter : public JsonFrame {
  public:
    JsonWriter(const ExportOptions& o, Sink& sink) : JsonFrame(o, sink) {}

    void file(const std::string& name) override
    {
        prefix_ = "{\"file\":\"";
        json_text(prefix_, name.data(), name.size());
        prefix_ += '"';
    }

    void entry(const varonel_entry& e) override
    {
        if (array_) sink_.put(count_ ? ",\n" : "\n", count_ ? 2 : 1);
        ++count_;
        sink_.put(prefix_);
        char* p = sink_.room(FIELDS_ROOM);
        [&]<size_t... I>(std::index_sequence<I...>) { ((p = json_at<I>(sink_, p, e)), ...); }
        (std::make_index_sequence<std::size(JSON_FIELDS)>{});
        *p++ = '}';
        if (!array_) *p++ = '\n';
        sink_.advance(p);
    }

    void end_file() override {}

  private:
    std::string prefix_;
};

// One object per file: {"file": PATH, "values": {NAME: VALUE, ...}}.
class JsonWideWriter : public JsonFrame {
  public:
    JsonWideWriter(const ExportOptions& o, Sink& sink)
        : JsonFrame(o, sink), only_matched_(!o.names.empty())
    {
    }

    // The record begins with the file's first pair (or at its end): with
    // --name, a file that has none of the names chosen is left out.
    void file(const std::string& name) override
    {
        name_ = name;
        begun_ = false;
        seen_.reset();
        repeats_.clear();
    }

    // A name's pair is written the first time the file has the name, and
    // only then: whether it came before is known before anything is written.
    void entry(const varonel_entry& e) override
    {
        if (open_array_.waiting(e)) {
            element(e);
            return;
        }
        close_array();
        if (e.kind == VARONEL_ARRAY) {
            begin_array(e);
            return;
        }
        if (pair_name(e)) json_value(sink_, e);
    }

    void end_file() override
    {
        close_array();
        if (!begun_ && only_matched_) return;
        begin_record();
        sink_.put("},\"dialect\":\"", 13);
        json_text(sink_, dialect.data(), dialect.size());
        sink_.put("\"}", 2);
        if (!array_) sink_.put('\n');
    }

  private:
    void begin_record()
    {
        if (begun_) return;
        begun_ = true;
        if (array_) sink_.put(count_ ? ",\n" : "\n", count_ ? 2 : 1);
        ++count_;
        sink_.put("{\"file\":\"", 9);
        json_text(sink_, name_.data(), name_.size());
        sink_.put("\",\"values\":{", 12);
    }

    // The name of the entry's pair, when the file has not had it: returns
    // whether it was written. A repeat is told, and nothing written.
    bool pair_name(const varonel_entry& e)
    {
        begin_record();
        auto [index, first] = seen_.insert(e.name_text, e.name_text_len);
        if (!first) {
            on_duplicate(std::string_view(e.name_text, e.name_text_len), ++repeats_[index]);
            return false;
        }
        repeats_.push_back(0);
        if (index) sink_.put(',');
        sink_.put('"');
        json_text(sink_, e.name_text, e.name_text_len);
        sink_.put("\":", 2);
        return true;
    }

    // The array's pair is written as its elements come; a repeated name's
    // elements are left out with it.
    void begin_array(const varonel_entry& e)
    {
        bool fresh = pair_name(e);
        if (fresh) sink_.put('[');
        if (!open_array_.begin(e, fresh)) close_array();
    }

    void element(const varonel_entry& e)
    {
        const char* before = open_array_.before(e);
        if (open_array_.open) {
            sink_.put(before, std::strlen(before));
            json_value(sink_, e);
        }
        if (open_array_.last(e)) close_array();
    }

    void close_array()
    {
        if (open_array_.open) {
            const char* close = open_array_.close_text();
            sink_.put(close, std::strlen(close));
        }
        open_array_ = WideArray{};
    }

    bool only_matched_;  // --name: files without a pair are left out
    bool begun_ = false;
    std::string name_;
    NameSet seen_;                 // the file's names
    std::vector<size_t> repeats_;  // of each, left out so far
    WideArray open_array_;
};

}  // namespace

std::unique_ptr<Writer> make_json_writer(const ExportOptions& options, Sink& sink)
{
    if (options.wide) return std::make_unique<JsonWideWriter>(options, sink);
    return std::make_unique<JsonWriter>(options, sink);
}
