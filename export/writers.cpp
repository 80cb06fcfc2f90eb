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

// Copies text to p; returns the end.
template <size_t N> char* cat(char* p, const char (&s)[N])
{
    std::memcpy(p, s, N - 1);
    return p + N - 1;
}
char* cat(char* p, const char* s, size_t n)
{
    std::memcpy(p, s, n);
    return p + n;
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
    bool plain;    // the text is the byte itself, so runs of such bytes copy as they are
    char text[28];
};
static_assert(sizeof(ByteEscape) == 32);

// Writes the n bytes at s by their texts in table. The room for a whole
// piece is taken at once, at the longest text a byte has, so the loop
// itself makes no check; each text is copied at its fixed size, for speed,
// which the slack behind the piece allows.
void put_table_text(Sink& sink, const ByteEscape* table, size_t longest, Encoding& enc,
                    const unsigned char* s, size_t n)
{
    constexpr size_t SLACK = sizeof table[0].text;
    const size_t piece = (Sink::CAPACITY - SLACK) / longest;
    while (n) {
        size_t k = n < piece ? n : piece;
        char* p = sink.room(k * longest + SLACK);
        for (size_t i = 0; i < k; ++i) {
            const ByteEscape& b = table[s[i]];
            if (b.plain) {
                *p++ = static_cast<char>(s[i]);
                continue;
            }
            if (b.unmapped) enc.note_unmapped(s[i]);
            std::memcpy(p, b.text, SLACK);
            p += b.len;
        }
        sink.advance(p);
        s += k;
        n -= k;
    }
}

// Marks the plain bytes of table; returns the longest text of a byte.
size_t mark_plain(ByteEscape* table)
{
    size_t longest = 1;
    for (int c = 0; c < 256; ++c) {
        ByteEscape& b = table[c];
        b.plain =
            !b.unmapped && !b.special && b.len == 1 && static_cast<unsigned char>(b.text[0]) == c;
        if (b.len > longest) longest = b.len;
    }
    return longest;
}

class JsonWriter : public Writer {
  public:
    JsonWriter(Sink& sink, Encoding& enc, bool array) : sink_(sink), enc_(enc), array_(array)
    {
        // The type letter is bit 0-6 of a byte: ASCII, not code page text.
        for (int c = 0; c < 128; ++c) {
            std::string t;
            char letter = static_cast<char>(c);
            json_escape_utf8(&letter, 1, t);
            type_text_[c].len = static_cast<unsigned char>(t.size());
            std::memcpy(type_text_[c].text, t.data(), t.size());
        }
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
        longest_ = mark_plain(table_);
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

    // The object is written in pieces of known greatest size straight into
    // the sink's buffer; only the file name and the text are unbounded.
    void entry(const ExportEntry& e) override
    {
        if (array_) sink_.put(count_ ? ",\n" : "\n", count_ ? 2 : 1);
        ++count_;
        sink_.put(prefix_);
        char* p = sink_.room(64);
        p = put_ll(p, e.offset);
        p = cat(p, ",\"name\":\"");
        sink_.advance(p);
        text(e.name, e.name_len);
        p = sink_.room(160);
        p = cat(p, "\",\"type\":\"");
        const TypeText& t = type_text_[static_cast<unsigned char>(e.type) & 0x7F];
        p = cat(p, t.text, t.len);
        p = cat(p, "\",\"type_byte\":");
        p = put_ll(p, e.type_byte);
        p = cat(p, ",\"length\":");
        p = put_ll(p, e.length);
        p = cat(p, ",\"decimals\":");
        p = e.has_decimals ? put_ll(p, e.decimals) : cat(p, "null");
        p = cat(p, ",\"stored_length\":");
        p = put_ll(p, e.stored_length);
        p = cat(p, ",\"value\":");
        sink_.advance(p);
        value(e.value);
        p = sink_.room(160);
        if (e.value.special) {
            p = cat(p, ",\"special\":\"");
            p = cat(p, e.value.special, std::strlen(e.value.special));
            *p++ = '"';
        }
        if (e.is_date) {
            p = cat(p, ",\"julian_day\":");
            p = e.has_julian_day ? put_double(p, e.julian_day) : cat(p, "null");
        }
        p = e.truncated ? cat(p, ",\"truncated\":true") : cat(p, ",\"truncated\":false");
        p = e.name_valid ? cat(p, ",\"name_valid\":true}") : cat(p, ",\"name_valid\":false}");
        if (!array_) *p++ = '\n';
        sink_.advance(p);
    }

    void end() override
    {
        if (array_) sink_.put(count_ ? "\n]\n" : "]\n", count_ ? 3 : 2);
    }

  private:
    void text(const unsigned char* s, size_t n)
    {
        if (enc_.single_byte()) {
            put_table_text(sink_, table_, longest_, enc_, s, n);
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
        if (v.kind == Kind::STRING) {
            sink_.put('"');
            text(v.bytes, v.len);
            sink_.put('"');
            return;
        }
        char* p = sink_.room(64);
        switch (v.kind) {
        case Kind::STRING:
        case Kind::NONE:
            p = cat(p, "null");
            break;
        case Kind::NUMBER:
            p = put_double(p, v.number);
            break;
        case Kind::BOOLEAN:
            p = v.boolean ? cat(p, "true") : cat(p, "false");
            break;
        case Kind::DATE:
        case Kind::TIMESTAMP:
            *p++ = '"';
            p = cat(p, v.text, v.text_len);
            *p++ = '"';
            break;
        }
        sink_.advance(p);
    }

    struct TypeText {
        unsigned char len;
        char text[7];  // "\u00XX" at most
    };

    Sink& sink_;
    Encoding& enc_;
    bool array_;
    long long count_ = 0;
    std::string prefix_;
    std::string scratch_, utf8_;
    TypeText type_text_[128] = {};
    size_t longest_ = 1;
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
        longest_ = mark_plain(table_);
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
        case Kind::NONE:
            break;
        case Kind::STRING:
            text_field(v.bytes, v.len);
            break;
        case Kind::NUMBER:
            sink_.advance(put_double(sink_.room(32), v.number));
            break;
        case Kind::BOOLEAN:
            lit(v.boolean ? "true" : "false");
            break;
        case Kind::DATE:
        case Kind::TIMESTAMP:
            sink_.put(v.text, v.text_len);
            break;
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
        if (enc_.single_byte()) {
            bool quote = false;
            for (size_t i = 0; i < n; ++i) quote |= table_[s[i]].special;
            if (quote) sink_.put('"');
            put_table_text(sink_, table_, longest_, enc_, s, n);
            if (quote) sink_.put('"');
            return;
        }
        utf8_.clear();
        enc_.to_utf8(s, n, utf8_);
        field_.clear();
        quoted_put(utf8_field(utf8_.data(), utf8_.size()));
    }

    Sink& sink_;
    Encoding& enc_;
    std::string prefix_, field_, utf8_;
    size_t longest_ = 1;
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
    case Format::JSONL:
        return std::make_unique<JsonWriter>(sink, encoding, false);
    case Format::JSON:
        return std::make_unique<JsonWriter>(sink, encoding, true);
    case Format::CSV:
        return std::make_unique<CsvWriter>(sink, encoding);
    }
    return nullptr;
}
