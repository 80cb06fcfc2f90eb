#include "writers.h"

#include <charconv>
#include <cstring>

namespace {

// The length of the valid UTF-8 sequence at s[0] (n bytes left), or 0 when
// the byte starts none: overlong forms, surrogates and values past U+10FFFF
// are not valid.
size_t utf8_len(const unsigned char* s, size_t n)
{
    unsigned char c = s[0];
    if (c < 0x80) return 1;
    auto cont = [&](size_t i) { return i < n && (s[i] & 0xC0) == 0x80; };
    if (c >= 0xC2 && c <= 0xDF) return cont(1) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        if (n < 2) return 0;
        if ((c == 0xE0 && s[1] < 0xA0) || (c == 0xED && s[1] > 0x9F)) return 0;
        return cont(1) && cont(2) ? 3 : 0;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        if (n < 2) return 0;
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

// Makes s valid UTF-8: a byte that starts no valid sequence becomes U+FFFD.
void utf8_clean(const char* s, size_t n, std::string& out)
{
    const unsigned char* u = reinterpret_cast<const unsigned char*>(s);
    for (size_t i = 0; i < n;) {
        size_t k = utf8_len(u + i, n - i);
        if (k)
            out.append(s + i, k);
        else
            out.append(REPLACEMENT_UTF8, 3);
        i += k ? k : 1;
    }
}

// Formats a number into at least 32 bytes of room; returns the end.
char* put_double(char* p, double v) { return std::to_chars(p, p + 32, v).ptr; }
char* put_ll(char* p, long long v) { return std::to_chars(p, p + 24, v).ptr; }

// What both the JSON and the CSV writer do with the bytes of a name or
// value: the per-byte texts of a single-byte code page, built once, or the
// conversion of the whole text for any other encoding.
struct ByteEscape {
    unsigned char len;
    bool unmapped;
    bool special;  // CSV: the field must be quoted
    char text[29];
};
static_assert(sizeof(ByteEscape) == 32);

class JsonWriter : public Writer {
  public:
    JsonWriter(Sink& sink, Encoding& enc, bool array) : sink_(sink), enc_(enc), array_(array)
    {
        if (!enc.single_byte()) return;
        for (int c = 0; c < 256; ++c) {
            const ByteText& t = enc.text(static_cast<unsigned char>(c));
            std::string s;
            json_escape_utf8(t.utf8, t.len, s);
            ByteEscape& b = table_[c];
            b.unmapped = t.unmapped;
            if (s.size() > sizeof b.text) {  // no code page gives one byte such a text
                s = REPLACEMENT_UTF8;
                b.unmapped = true;
            }
            b.len = static_cast<unsigned char>(s.size());
            std::memcpy(b.text, s.data(), s.size());
        }
    }

    void begin() override
    {
        if (array_) sink_.put('[');
    }

    void file(const std::string& name) override
    {
        prefix_ = "{\"file\":\"";
        json_escape_utf8(name.data(), name.size(), prefix_);
        prefix_ += "\",\"offset\":";
    }

    void entry(const ExportEntry& e) override
    {
        if (array_) sink_.put(count_ ? ",\n" : "\n", count_ ? 2 : 1);
        ++count_;
        sink_.put(prefix_);
        number(e.offset);
        lit(",\"name\":\"");
        text(e.name, e.name_len);
        lit("\",\"type\":\"");
        scratch_.clear();
        json_escape_utf8(&e.type, 1, scratch_);
        sink_.put(scratch_);
        lit("\",\"type_byte\":");
        number(e.type_byte);
        lit(",\"length\":");
        number(e.length);
        lit(",\"decimals\":");
        if (e.has_decimals)
            number(e.decimals);
        else
            lit("null");
        lit(",\"stored_length\":");
        number(e.stored_length);
        lit(",\"value\":");
        value(e.value);
        if (e.value.special) {
            lit(",\"special\":\"");
            sink_.put(e.value.special, std::strlen(e.value.special));
            sink_.put('"');
        }
        if (e.is_date) {
            lit(",\"julian_day\":");
            if (e.has_julian_day)
                sink_.advance(put_double(sink_.room(32), e.julian_day));
            else
                lit("null");
        }
        lit(e.truncated ? ",\"truncated\":true" : ",\"truncated\":false");
        lit(e.name_valid ? ",\"name_valid\":true}" : ",\"name_valid\":false}");
        if (!array_) sink_.put('\n');
    }

    void end() override
    {
        if (array_) sink_.put(count_ ? "\n]\n" : "]\n", count_ ? 3 : 2);
    }

  private:
    template <size_t N> void lit(const char (&s)[N]) { sink_.put(s, N - 1); }
    void lit(const char* s) { sink_.put(s, std::strlen(s)); }
    void number(long long v) { sink_.advance(put_ll(sink_.room(24), v)); }

    void text(const unsigned char* s, size_t n)
    {
        if (enc_.single_byte()) {
            for (size_t i = 0; i < n; ++i) {
                const ByteEscape& b = table_[s[i]];
                if (b.unmapped) enc_.note_unmapped(s[i]);
                char* p = sink_.room(sizeof b.text);
                std::memcpy(p, b.text, sizeof b.text);  // a fixed size copies fastest
                sink_.advance(p + b.len);
            }
            return;
        }
        utf8_.clear();
        enc_.to_utf8(s, n, utf8_);
        scratch_.clear();
        json_escape_utf8(utf8_.data(), utf8_.size(), scratch_);
        sink_.put(scratch_);
    }

    void value(const Value& v)
    {
        switch (v.kind) {
        case Kind::NONE: lit("null"); return;
        case Kind::STRING:
            sink_.put('"');
            text(v.bytes, v.len);
            sink_.put('"');
            return;
        case Kind::NUMBER: sink_.advance(put_double(sink_.room(32), v.number)); return;
        case Kind::BOOLEAN: lit(v.boolean ? "true" : "false"); return;
        case Kind::DATE:
        case Kind::TIMESTAMP:
            sink_.put('"');
            sink_.put(v.text, v.text_len);
            sink_.put('"');
            return;
        }
    }

    Sink& sink_;
    Encoding& enc_;
    bool array_;
    long long count_ = 0;
    std::string prefix_;
    std::string scratch_, utf8_;
    ByteEscape table_[256] = {};
};

// A CSV field needs quotes when it holds a comma, a quote, a line break or
// any other control character.
bool csv_special(unsigned char c) { return c == ',' || c == '"' || c < 0x20 || c == 0x7F; }

class CsvWriter : public Writer {
  public:
    CsvWriter(Sink& sink, Encoding& enc) : sink_(sink), enc_(enc)
    {
        if (!enc.single_byte()) return;
        for (int c = 0; c < 256; ++c) {
            const ByteText& t = enc.text(static_cast<unsigned char>(c));
            ByteEscape& b = table_[c];
            b.unmapped = t.unmapped;
            for (unsigned i = 0; i < t.len; ++i) {
                unsigned char u = static_cast<unsigned char>(t.utf8[i]);
                b.special |= csv_special(u);
                b.text[b.len++] = t.utf8[i];
                if (u == '"') b.text[b.len++] = '"';
            }
        }
    }

    void begin() override { lit("file,offset,name,type,length,decimals,value\r\n"); }

    void file(const std::string& name) override
    {
        std::string clean;
        utf8_clean(name.data(), name.size(), clean);
        field_.clear();
        bool quote = utf8_field(clean.data(), clean.size());
        prefix_.clear();
        quoted(prefix_, quote);
        prefix_ += ',';
    }

    void entry(const ExportEntry& e) override
    {
        sink_.put(prefix_);
        sink_.advance(put_ll(sink_.room(24), e.offset));
        sink_.put(',');
        text_field(e.name, e.name_len);
        sink_.put(',');
        field_.clear();
        quoted_put(utf8_field(&e.type, 1));
        sink_.put(',');
        sink_.advance(put_ll(sink_.room(24), e.length));
        sink_.put(',');
        if (e.has_decimals) sink_.advance(put_ll(sink_.room(24), e.decimals));
        sink_.put(',');
        const Value& v = e.value;
        switch (v.kind) {
        case Kind::NONE: break;
        case Kind::STRING: text_field(v.bytes, v.len); break;
        case Kind::NUMBER: sink_.advance(put_double(sink_.room(32), v.number)); break;
        case Kind::BOOLEAN: lit(v.boolean ? "true" : "false"); break;
        case Kind::DATE:
        case Kind::TIMESTAMP: sink_.put(v.text, v.text_len); break;
        }
        lit("\r\n");
    }

    void end() override {}

  private:
    template <size_t N> void lit(const char (&s)[N]) { sink_.put(s, N - 1); }
    void lit(const char* s) { sink_.put(s, std::strlen(s)); }

    // Appends UTF-8 text to field_ with its quotes doubled; returns whether
    // the field needs quoting.
    bool utf8_field(const char* s, size_t n)
    {
        bool quote = false;
        for (size_t i = 0; i < n; ++i) {
            unsigned char u = static_cast<unsigned char>(s[i]);
            quote |= csv_special(u);
            field_ += s[i];
            if (u == '"') field_ += '"';
        }
        return quote;
    }

    void quoted(std::string& out, bool quote)
    {
        if (quote) out += '"';
        out += field_;
        if (quote) out += '"';
    }

    void quoted_put(bool quote)
    {
        if (quote) sink_.put('"');
        sink_.put(field_);
        if (quote) sink_.put('"');
    }

    void text_field(const unsigned char* s, size_t n)
    {
        field_.clear();
        bool quote = false;
        if (enc_.single_byte()) {
            for (size_t i = 0; i < n; ++i) {
                const ByteEscape& b = table_[s[i]];
                if (b.unmapped) enc_.note_unmapped(s[i]);
                quote |= b.special;
                field_.append(b.text, b.len);
            }
        } else {
            utf8_.clear();
            enc_.to_utf8(s, n, utf8_);
            quote = utf8_field(utf8_.data(), utf8_.size());
        }
        quoted_put(quote);
    }

    Sink& sink_;
    Encoding& enc_;
    std::string prefix_, field_, utf8_;
    ByteEscape table_[256] = {};
};

}  // namespace

void json_escape_utf8(const char* s, size_t n, std::string& out)
{
    const unsigned char* u = reinterpret_cast<const unsigned char*>(s);
    for (size_t i = 0; i < n;) {
        unsigned char c = u[i];
        size_t k = utf8_len(u + i, n - i);
        if (k == 0) {
            out.append(REPLACEMENT_UTF8, 3);
            ++i;
            continue;
        }
        if (k == 1) {
            switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20 || c == 0x7F)
                    put_u00(out, c);
                else
                    out += static_cast<char>(c);
            }
        } else if (k == 2 && c == 0xC2 && u[i + 1] < 0xA0) {
            put_u00(out, u[i + 1]);  // a C1 control, U+0080 to U+009F
        } else {
            out.append(s + i, k);
        }
        i += k;
    }
}

std::unique_ptr<Writer> make_writer(Format format, Sink& sink, Encoding& encoding)
{
    switch (format) {
    case Format::JSONL: return std::make_unique<JsonWriter>(sink, encoding, false);
    case Format::JSON: return std::make_unique<JsonWriter>(sink, encoding, true);
    case Format::CSV: return std::make_unique<CsvWriter>(sink, encoding);
    }
    return nullptr;
}
