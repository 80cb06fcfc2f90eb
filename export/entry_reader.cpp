#include "entry_reader.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "encoding.h"
#include "jtod.h"

namespace {

struct Source {
    varonel_read_fn read;
    void* ctx;
};

// The core's read: n bytes, fewer only at the end, -1 on failure.
int read_all(void* ctx, void* buf, unsigned n)
{
    const Source* s = static_cast<const Source*>(ctx);
    unsigned char* p = static_cast<unsigned char*>(buf);
    unsigned done = 0;
    while (done < n) {
        ptrdiff_t r = s->read(s->ctx, p + done, n - done);
        if (r < 0) return -1;
        if (r == 0) break;
        done += static_cast<unsigned>(r);
    }
    return static_cast<int>(done);
}

double get_double(const unsigned char* p)
{
    double v;
    std::memcpy(&v, p, sizeof v);  // the files are little-endian, as is the host
    return v;
}

varonel_special non_finite(double v)
{
    if (std::isnan(v)) return VARONEL_SPECIAL_NAN;
    if (std::isinf(v)) return v < 0 ? VARONEL_SPECIAL_NEG_INF : VARONEL_SPECIAL_INF;
    return VARONEL_SPECIAL_NONE;
}

// Day numbers with a calendar date: above 9,000,000 the editions show none
// ("//"), and below about -1,401 the calendar's steps no longer give a month
// and a day in range.
bool day_in_range(double v) { return v < 9000001.0 && v >= -1401.0; }

void set_date(double day, varonel_entry& e)
{
    int16_t y, m, d;
    e.date.julian_day = static_cast<int32_t>(day);
    j2date(e.date.julian_day, y, m, d);
    e.date.year = y, e.date.month = m, e.date.day = d;
}

void date_value(const unsigned char* p, varonel_entry& e)
{
    double v = get_double(p);
    e.number = v;
    // Empty as the editions test it (the first byte of 1.0E+100, dBase's
    // empty date), or as a Clipper-compatible runtime writes it.
    if (p[0] == 0x7D || v == 0.0) {
        e.special = VARONEL_SPECIAL_EMPTY;
        return;
    }
    if ((e.special = non_finite(v))) return;
    if (!day_in_range(v)) {
        e.special = VARONEL_SPECIAL_OUT_OF_RANGE;
        return;
    }
    set_date(std::trunc(v), e);
}

void timestamp_value(double v, varonel_entry& e)
{
    e.number = v;
    if (v == 0.0) {
        e.special = VARONEL_SPECIAL_EMPTY;
        return;
    }
    if ((e.special = non_finite(v))) return;
    double day = std::floor(v);
    // The fraction to the nearest millisecond; a fraction that rounds up to
    // a whole day is midnight of the next one.
    double ms = std::round((v - day) * 86400000.0);
    if (ms >= 86400000.0) day += 1, ms -= 86400000.0;
    if (!day_in_range(day)) {
        e.special = VARONEL_SPECIAL_OUT_OF_RANGE;
        return;
    }
    set_date(day, e);
    e.millisecond = static_cast<int32_t>(ms);
}

// Whether the entry is one a dBase or Clipper program writes: a name of
// printable characters ended inside its field, a known type, the whole
// value present.
const char* malformed(const varonel_entry& e, const unsigned char* header)
{
    if (!e.name_valid) return "not a valid name";
    if (e.kind == VARONEL_OTHER) {
        static char text[8][32];  // small rotation: each reason stays valid for a few entries
        static unsigned next;
        char* t = text[next++ % 8];
        std::snprintf(t, sizeof text[0], "unknown type 0x%02X", header[11] & 0xFF);
        return t;
    }
    if (e.truncated) return "the file ends inside the value";
    if (e.kind == VARONEL_CHARACTER && e.stored_length == 0) return "a character value of no bytes";
    return nullptr;
}

// Makes s valid UTF-8 in place of itself: a byte that starts no valid
// sequence becomes U+FFFD. Returns the count replaced.
unsigned utf8_clean(std::string& s)
{
    auto len = [](const unsigned char* u, size_t n) -> size_t {
        unsigned char c = u[0];
        if (c < 0x80) return 1;
        auto cont = [&](size_t i) { return i < n && (u[i] & 0xC0) == 0x80; };
        if (c >= 0xC2 && c <= 0xDF) return cont(1) ? 2 : 0;
        if (n < 2) return 0;
        if (c >= 0xE0 && c <= 0xEF) {
            if ((c == 0xE0 && u[1] < 0xA0) || (c == 0xED && u[1] > 0x9F)) return 0;
            return cont(1) && cont(2) ? 3 : 0;
        }
        if (c >= 0xF0 && c <= 0xF4) {
            if ((c == 0xF0 && u[1] < 0x90) || (c == 0xF4 && u[1] > 0x8F)) return 0;
            return cont(1) && cont(2) && cont(3) ? 4 : 0;
        }
        return 0;
    };
    const unsigned char* u = reinterpret_cast<const unsigned char*>(s.data());
    size_t i = 0, n = s.size();
    while (i < n && u[i] < 0x80) ++i;
    if (i == n) return 0;
    unsigned bad = 0;
    std::string out(s, 0, i);
    while (i < n) {
        size_t k = len(u + i, n - i);
        if (k) {
            out.append(s, i, k);
            i += k;
        } else {
            out.append(REPLACEMENT_UTF8, 3);
            ++bad;
            ++i;
        }
    }
    if (bad) s.swap(out);
    return bad;
}

}  // namespace

std::unique_ptr<Decoder> Decoder::open(const ExportOptions& options)
{
    std::unique_ptr<Encoding> enc = Encoding::open(options.encoding);
    if (!enc) return nullptr;
    std::unique_ptr<Decoder> d(new Decoder);
    d->name_ = options.encoding;
    d->strict_ = options.errors_strict;
    d->encoding_ = std::move(enc);
    return d;
}

Decoder::~Decoder() = default;

EntryReader::EntryReader(Decoder& decoder, varonel_read_fn read, void* ctx)
    : decoder_(decoder), read_(read), ctx_(ctx), value_(MEM_VALUE_MAX)
{
    stream_ = mem_stream_begin(read_all, this, MEM_STEP_TIMESTAMP);
}

int EntryReader::next(varonel_entry& e)
{
    Source src{read_, ctx_};
    stream_.ctx = &src;
    MEM_ENTRY m;
    if (!mem_read_next(&stream_, &m, value_.data())) {
        if (!stream_.error) return VARONEL_END;
        message_ = "read error";
        return VARONEL_E_READ;
    }
    const unsigned char* header = reinterpret_cast<const unsigned char*>(&m.mem);
    const unsigned char* value = value_.data();
    e = varonel_entry{};
    e.offset = m.offset;
    e.name = header;
    const void* nul = std::memchr(header, 0, sizeof m.mem.mname);
    e.name_len = nul ? static_cast<size_t>(static_cast<const unsigned char*>(nul) - header)
                     : sizeof m.mem.mname;
    e.name_valid = nul != nullptr && e.name_len > 0;
    for (size_t i = 0; i < e.name_len; ++i)
        if (header[i] < 0x20 || header[i] > 0x7E) e.name_valid = 0;
    e.type = mem_type(m.mem);
    e.type_byte = static_cast<unsigned char>(m.mem.mtype);
    e.width = m.mem.mlen;
    e.decimals = m.mem.mdec;
    e.stored_length = m.len;
    e.truncated = m.got < m.len;
    e.bytes = value;
    e.bytes_len = m.got;
    switch (e.type) {
    case 'C':
        e.kind = VARONEL_CHARACTER;
        e.shown_length = static_cast<int>(m.len) - 1;  // the console shows -1 for none
        e.bytes_len = m.got < m.len ? m.got : (m.len ? m.len - 1 : 0);
        break;
    case 'N':
        e.kind = VARONEL_NUMBER;
        e.shown_length = 8;
        if (m.got < 8) break;
        e.number = get_double(value);
        e.special = non_finite(e.number);
        break;
    case 'D':
        e.kind = VARONEL_DATE;
        e.shown_length = 8;
        if (m.got >= 8) date_value(value, e);
        break;
    case 'L':
        e.kind = VARONEL_LOGICAL;
        e.shown_length = 1;
        if (m.got >= 1) e.logical = value[0] != 0;
        break;
    case 'T':
        e.kind = VARONEL_TIMESTAMP;
        e.shown_length = 8;
        if (m.got >= 8) timestamp_value(get_double(value), e);
        break;
    default:
        e.kind = VARONEL_OTHER;
        e.shown_length = m.mem.mlen;
        break;
    }
    if (e.truncated) e.special = VARONEL_SPECIAL_TRUNCATED;
    e.malformed = malformed(e, header);

    Encoding& enc = *decoder_.encoding_;
    unsigned char first;
    name_text_.clear();
    enc.to_utf8(e.name, e.name_len, name_text_);
    unsigned bad = enc.take_unmapped(&first) + utf8_clean(name_text_);
    if (e.kind == VARONEL_CHARACTER) {
        text_.clear();
        enc.to_utf8(e.bytes, e.bytes_len, text_);
        unsigned char f;
        unsigned n = enc.take_unmapped(&f);
        if (!bad) first = f;
        bad += n + utf8_clean(text_);
        e.text = text_.c_str();
        e.text_len = text_.size();
    }
    e.name_text = name_text_.c_str();
    e.name_text_len = name_text_.size();
    e.replaced = static_cast<int>(bad);
    if (bad && decoder_.strict_) {
        char where[40];
        std::snprintf(where, sizeof where, " at offset %lld: ", e.offset);
        message_ =
            "variable " + name_text_ + where + "bytes that have no character in " + decoder_.name_;
        return VARONEL_E_DECODE;
    }
    return VARONEL_ENTRY;
}
