#include "value.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "int_text.h"
#include "jtod.h"

namespace {

double get_double(const unsigned char* p)
{
    double v;
    std::memcpy(&v, p, sizeof v);  // the files are little-endian, as is the host
    return v;
}

// The limits of the editions' date text: a day number above 9,000,000, or
// one that does not fit in 32 bits, has none ("//").
bool day_in_range(double v) { return v < 9000001.0 && v > -2147483649.0; }

const char* non_finite(double v)
{
    if (std::isnan(v)) return "nan";
    if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
    return nullptr;
}

// v with at least width digits, a '-' before them when negative.
char* put_num(char* p, int v, int width) { return int_text(p, v, v < 0 ? width + 1 : width, '0'); }

void date_value(const unsigned char* p, ExportEntry& x)
{
    double v = get_double(p);
    // Empty as the editions test it (the first byte of 1.0E+100, dBase's
    // empty date), or as a Clipper-compatible runtime writes it.
    if (p[0] == 0x7D || v == 0.0) return;
    if ((x.value.special = non_finite(v))) return;
    x.has_julian_day = true;
    x.julian_day = std::trunc(v);
    if (!day_in_range(v)) {
        x.value.special = "out_of_range";
        return;
    }
    x.value.kind = Kind::DATE;
    x.value.text_len = date_iso(static_cast<int32_t>(v), x.value.text);
}

}  // namespace

size_t date_iso(int32_t jd, char* out)
{
    int16_t y, m, d;
    j2date(jd, y, m, d);
    char* p = put_num(out, y, 4);
    *p++ = '-';
    p = put_num(p, m, 2);
    *p++ = '-';
    p = put_num(p, d, 2);
    *p = '\0';
    return static_cast<size_t>(p - out);
}

void timestamp_value(double v, Value& value)
{
    value.kind = Kind::NONE;
    if (v == 0.0) return;
    if ((value.special = non_finite(v))) return;
    double day = std::floor(v);
    // The fraction to the nearest millisecond; a fraction that rounds up to
    // a whole day is midnight of the next one.
    double ms = std::round((v - day) * 86400000.0);
    if (ms >= 86400000.0) {
        day += 1;
        ms -= 86400000.0;
    }
    if (!day_in_range(day)) {
        value.special = "out_of_range";
        return;
    }
    value.kind = Kind::TIMESTAMP;
    long t = static_cast<long>(ms);
    char* p = value.text + date_iso(static_cast<int32_t>(day), value.text);
    *p++ = 'T';
    p = put_num(p, static_cast<int>(t / 3600000), 2);
    *p++ = ':';
    p = put_num(p, static_cast<int>(t / 60000 % 60), 2);
    *p++ = ':';
    p = put_num(p, static_cast<int>(t / 1000 % 60), 2);
    *p++ = '.';
    p = put_num(p, static_cast<int>(t % 1000), 3);
    *p = '\0';
    value.text_len = static_cast<size_t>(p - value.text);
}

ExportEntry export_entry(const MEM_ENTRY& e, const unsigned char* value)
{
    ExportEntry x{};
    const unsigned char* header = reinterpret_cast<const unsigned char*>(&e.mem);
    const void* nul = std::memchr(header, 0, sizeof e.mem.mname);
    x.offset = e.offset;
    x.name = header;
    x.name_len = nul ? static_cast<size_t>(static_cast<const unsigned char*>(nul) - header)
                     : sizeof e.mem.mname;
    x.name_valid = true;
    for (size_t i = 0; i < x.name_len; ++i)
        if (header[i] < 0x20 || header[i] > 0x7E) x.name_valid = false;
    x.type = mem_type(e.mem);
    x.type_byte = static_cast<unsigned char>(e.mem.mtype);
    x.stored_length = e.len;
    x.truncated = e.got < e.len;

    switch (x.type) {
    case 'C': {
        // Every byte but the terminator: a NUL inside the value is data (the
        // runtimes write what the program held), and the viewers count it too.
        x.length = static_cast<int>(mem_char_len(e.mem)) - 1;
        x.value.kind = Kind::STRING;
        x.value.bytes = value;
        x.value.len = x.length > 0 ? std::min<size_t>(e.got, static_cast<size_t>(x.length)) : 0;
        break;
    }
    case 'N':
        x.length = 8;
        if (e.got < 8) break;
        x.value.number = get_double(value);
        if (!(x.value.special = non_finite(x.value.number))) x.value.kind = Kind::NUMBER;
        break;
    case 'D':
        x.length = 8;
        x.is_date = true;
        if (e.got >= 8) date_value(value, x);
        break;
    case 'L':
        x.length = 1;
        if (e.got < 1) break;
        x.value.kind = Kind::BOOLEAN;
        x.value.boolean = value[0] != 0;
        break;
    case 'T':
        x.length = 8;
        if (e.got >= 8) timestamp_value(get_double(value), x.value);
        break;
    default:
        x.length = e.mem.mlen;
        x.has_decimals = true;
        x.decimals = e.mem.mdec;
        break;
    }
    return x;
}
