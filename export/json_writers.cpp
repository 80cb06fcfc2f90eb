#include "json_writers.h"

#include <cstring>
#include <string_view>
#include <vector>

#include "json_text.h"
#include "name_set.h"
#include "value_text.h"
#include "wide_array.h"

namespace {

// The header's width and decimals as the export states them: a number's
// declared figures; for a type without a value its stored decimals.
void json_figures(Sink& sink, const varonel_entry& e)
{
    char* p = sink.room(64);
    unsigned fields = varonel_kind_fields(e.kind);
    p = cat(p, ",\"width\":");
    p = fields & VARONEL_FIELD_WIDTH ? put_ll(p, e.width) : cat(p, "null");
    p = cat(p, ",\"decimals\":");
    p = fields & VARONEL_FIELD_DECIMALS ? put_ll(p, e.decimals) : cat(p, "null");
    sink.advance(p);
}

// An array's shape, "array":{"rows":R,"columns":C}, or an element's
// index, "index":[i] or [row,column], each after a comma; at most 64 bytes.
char* array_fields(char* p, const varonel_entry& e)
{
    if (e.kind == VARONEL_ARRAY) {
        p = cat(p, ",\"array\":{\"rows\":");
        p = put_ll(p, e.array_rows);
        p = cat(p, ",\"columns\":");
        p = put_ll(p, e.array_columns);
        *p++ = '}';
    } else if (e.element) {
        p = cat(p, ",\"index\":[");
        p = put_ll(p, e.index_row);
        if (e.index_column) {
            *p++ = ',';
            p = put_ll(p, e.index_column);
        }
        *p++ = ']';
    }
    return p;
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
        prefix_ += "\",\"offset\":";
    }

    void entry(const varonel_entry& e) override
    {
        if (array_) sink_.put(count_ ? ",\n" : "\n", count_ ? 2 : 1);
        ++count_;
        sink_.put(prefix_);
        char* p = sink_.room(64);
        p = put_ll(p, e.offset);
        p = cat(p, ",\"name\":\"");
        sink_.advance(p);
        json_text(sink_, e.name_text, e.name_text_len);
        sink_.put("\",\"type\":\"", 10);
        char letter = stated_type(e);
        json_text(sink_, &letter, 1);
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
        json_value(sink_, e);
        p = sink_.room(224);
        if (const char* special = stated_special(e)) {
            p = cat(p, ",\"special\":\"");
            size_t n = std::strlen(special);
            std::memcpy(p, special, n);
            p += n;
            *p++ = '"';
        }
        if (varonel_kind_fields(e.kind) & VARONEL_FIELD_DATE) {
            p = cat(p, ",\"julian_day\":");
            p = e.has_day_number ? put_ll(p, e.day_number) : cat(p, "null");
        }
        p = e.truncated ? cat(p, ",\"truncated\":true") : cat(p, ",\"truncated\":false");
        p = e.name_valid ? cat(p, ",\"name_valid\":true") : cat(p, ",\"name_valid\":false");
        p = array_fields(p, e);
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
