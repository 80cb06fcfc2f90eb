/*
 * Turns an entry's header and the bytes behind it into a typed value, then judges whether the two
 * look like a runtime's work. A constexpr index maps the type letter to a table row, which decides
 * how many value bytes the entry takes and which branch decodes them. mem_value fills one
 * MEM_VALUE, with special saying why a number or day has none. The malformed tests work on that
 * result, so it must be decoded first and its byte pointer must still be valid.
 */
#include "mem_value.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "jtod.h"

namespace {

constexpr MEM_TYPE TYPES[] = {
    {'C', MEM_CHARACTER, 0, -1}, {'N', MEM_NUMBER, 8, 8},    {'D', MEM_DATE, 8, 8},
    {'L', MEM_LOGICAL, 1, 1},    {'T', MEM_TIMESTAMP, 8, 8}, {'A', MEM_ARRAY, 4, -1},
    {'Y', MEM_CURRENCY, 8, -1},  {'0', MEM_NULL, 1, -1},     {'H', MEM_LONG_TEXT, 0, -1},
};
constexpr MEM_TYPE OTHER = {0, MEM_OTHER, 0, -1};

// The row of each 7-bit letter, looked up once per entry by every walk.
struct TypeIndex {
    const MEM_TYPE* row[128];
    constexpr TypeIndex() : row()
    {
        for (const MEM_TYPE*& r : row) r = &OTHER;
        for (const MEM_TYPE& t : TYPES) row[static_cast<unsigned char>(t.letter)] = &t;
    }
};
constexpr TypeIndex TYPE_INDEX;

double get_double(const unsigned char* p)
{
    double v;
    std::memcpy(&v, p, sizeof v);  // the files are little-endian, as is the host
    return v;
}

MEM_SPECIAL non_finite(double v)
{
    if (std::isnan(v)) return MEM_SPECIAL_NAN;
    if (std::isinf(v)) return v < 0 ? MEM_SPECIAL_NEG_INF : MEM_SPECIAL_INF;
    return MEM_SPECIAL_NONE;
}

// The day number of a finite day value already truncated or floored, and its
// date; OUT_OF_RANGE when it has none.
MEM_SPECIAL set_day(double day, MEM_VALUE& v)
{
    // The bound lies just inside the int64 limit of about 9.22e18, since casting a double outside
    // the target's range is undefined; the 32-bit test below guards julian_day the same way.
    if (day >= -9.2e18 && day <= 9.2e18) {
        v.day_number = static_cast<int64_t>(day);
        v.has_day = 1;
    }
    if (day >= -2147483648.0 && day <= 2147483647.0) v.julian_day = static_cast<int32_t>(day);
    if (day < MEM_DAY_MIN || day > MEM_DAY_MAX) return MEM_SPECIAL_OUT_OF_RANGE;
    mem_day_date(v.julian_day, &v.year, &v.month, &v.day);
    return MEM_SPECIAL_NONE;
}

void date_value(const unsigned char* p, MEM_VALUE& v)
{
    v.number = get_double(p);
    v.empty_marker = p[0] == MEM_EMPTY_DATE_BYTE;
    // Empty as the editions test it, or as a Clipper-compatible runtime
    // writes it (0.0).
    if (v.empty_marker || v.number == 0.0) {
        v.special = MEM_SPECIAL_EMPTY;
        return;
    }
    // The assignment is the test: MEM_SPECIAL_NONE is 0, so only NaN and the infinities return
    // here, before the casts in set_day can see them.
    if ((v.special = non_finite(v.number))) return;
    v.special = set_day(std::trunc(v.number), v);
}

void timestamp_value(const unsigned char* p, MEM_VALUE& v)
{
    v.number = get_double(p);
    if (v.number == 0.0) {
        v.special = MEM_SPECIAL_EMPTY;
        return;
    }
    if ((v.special = non_finite(v.number))) return;
    // Floor, not truncation, keeps the fraction from going negative: -0.25 gives day -1 and 0.75
    // of a day, 64800000 ms.
    double day = std::floor(v.number);
    // The fraction to the nearest millisecond; one that rounds up to a whole
    // day is midnight of the next.
    double ms = std::round((v.number - day) * MEM_MS_PER_DAY);
    // A fraction of 0.999999999 gives 86399999.91, rounded to 86400000: the next day at 0 ms. The
    // carry must precede set_day, or the date would be a day early.
    if (ms >= MEM_MS_PER_DAY) {
        day += 1;
        ms -= MEM_MS_PER_DAY;
    }
    v.special = set_day(day, v);
    if (!v.special) v.millisecond = static_cast<int32_t>(ms);
}

bool name_char(unsigned char c, bool first)
{
    bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
    return letter || (!first && c >= '0' && c <= '9');
}

}  // namespace

const MEM_TYPE& mem_type_info(char letter)
{
    return *TYPE_INDEX.row[static_cast<unsigned char>(letter) & 0x7F];
}

const MEM_TYPE& mem_type_row(const MEM_DEF& mem)
{
    const MEM_TYPE& t = mem_type_info(mem_type(mem));
    // The OTHER row has a value size of 0, so mem_value_size never returns more than 16 MiB for a
    // long string.
    if (t.kind == MEM_LONG_TEXT && mem_long_text_len(mem) > MEM_LONG_TEXT_MAX) return OTHER;
    return t;
}

uint32_t mem_value_size(const MEM_DEF& mem)
{
    const MEM_TYPE& t = mem_type_row(mem);
    if (t.kind == MEM_CHARACTER) return mem_char_len(mem);
    if (t.kind == MEM_LONG_TEXT) return mem_long_text_len(mem);
    return t.value_size;
}

size_t mem_currency_text(int64_t v, char* out)
{
    // From the integer, never through a double: every digit is the file's.
    uint64_t u = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
    char tmp[32];
    // The sign is written apart because a quotient of 0 would lose it: -25 gives 0 and 0025, shown
    // as -0.0025. The longest text has 21 characters, within tmp.
    int n = std::snprintf(tmp, sizeof tmp, "%s%llu.%04llu", v < 0 ? "-" : "",
                          static_cast<unsigned long long>(u / 10000),
                          static_cast<unsigned long long>(u % 10000));
    std::memcpy(out, tmp, static_cast<size_t>(n) + 1);
    return static_cast<size_t>(n);
}

const char* mem_view_date(const MEM_VALUE& v)
{
    return v.empty_marker ? "//" : date_text(v.number);
}

int mem_day_date(int32_t jd, int32_t* year, int32_t* month, int32_t* day)
{
    if (jd < MEM_DAY_MIN || jd > MEM_DAY_MAX) return 0;
    int16_t y, m, d;
    j2date(jd, y, m, d);
    *year = y;
    *month = m;
    *day = d;
    return 1;
}

MEM_VALUE mem_value(const MEM_DEF& mem, const unsigned char* value, size_t got)
{
    const MEM_TYPE& t = mem_type_row(mem);
    MEM_VALUE v{};
    v.kind = t.kind;
    v.width = mem.mlen;
    v.decimals = mem.mdec;
    v.stored_length = mem_value_size(mem);
    if (got > v.stored_length) got = v.stored_length;
    v.truncated = got < v.stored_length;
    v.bytes = value;
    v.bytes_len = got;
    if (t.kind == MEM_CHARACTER || t.kind == MEM_LONG_TEXT) {
        // Every byte but the terminator: a NUL inside is data, as the
        // runtimes write what the program held.
        v.shown_length = static_cast<int>(v.stored_length) - 1;
        // With a stored length of 6, 6 bytes present leave 5, while 3 present stay 3, as the
        // terminator was never reached. A stored length of 0 leaves 0 instead of wrapping round.
        if (v.bytes_len > static_cast<size_t>(v.stored_length ? v.stored_length - 1 : 0))
            v.bytes_len = v.stored_length ? v.stored_length - 1 : 0;
        return v;
    }
    v.shown_length = t.shown_length >= 0 ? t.shown_length : v.width;
    if (t.kind == MEM_OTHER) return v;
    // Past this point every fixed-size value is whole, so the decoders read their 1, 4 or 8 bytes
    // without checking again.
    if (v.truncated) {
        v.special = MEM_SPECIAL_TRUNCATED;
        return v;
    }
    switch (t.kind) {
    case MEM_NUMBER:
        v.number = get_double(value);
        v.special = non_finite(v.number);
        break;
    case MEM_DATE:
        date_value(value, v);
        break;
    case MEM_LOGICAL:
        v.logical = value[0] != 0;
        break;
    case MEM_ARRAY:
        v.rows = value[0] | static_cast<uint32_t>(value[1]) << 8;
        v.columns = value[2] | static_cast<uint32_t>(value[3]) << 8;
        break;
    case MEM_CURRENCY: {
        uint64_t u = 0;
        // Starts from the highest byte, as the file is little-endian: 39 30 and six zero bytes
        // give 12345, or 1.2345. The memcpy carries the bit pattern over, sign included.
        for (int i = 7; i >= 0; --i) u = u << 8 | value[i];
        std::memcpy(&v.currency, &u, sizeof u);
        break;
    }
    case MEM_NULL:
        v.null_type = static_cast<char>(value[0] & 0x7F);
        break;
    default:
        timestamp_value(value, v);
        break;
    }
    return v;
}

const char* mem_unread(const MEM_DEF& mem)
{
    unsigned char b = static_cast<unsigned char>(mem.mtype);
    if (b >= 'a' && b <= 'z' && !mem_long_name(mem))
        return "a lower-case type letter without bit 7, with a name in its header";
    // Asks for the letter's own row: mem_type_row would already have turned an oversized string
    // into OTHER, and this test would miss it.
    if (mem_type_info(mem_type(mem)).kind == MEM_LONG_TEXT &&
        mem_long_text_len(mem) > MEM_LONG_TEXT_MAX)
        return "a long string longer than 16 MiB";
    return nullptr;
}

int mem_long_name_plausible(const unsigned char* name, size_t len)
{
    if (len < MEM_LONG_NAME_MIN || len > MEM_LONG_NAME_LONGEST) return 0;
    for (size_t i = 0; i < len; ++i)
        if (!name_char(name[i], i == 0)) return 0;
    return 1;
}

int mem_name_plausible(const unsigned char* header)
{
    // A NUL within the 11 name bytes: the desktop edition's test
    // (mem_name_ok, a NUL within 12) then holds too.
    size_t n = 0;
    // An empty name stops at n = 0 and a field with no NUL runs to its full size; both fail the
    // length test below.
    while (n < MEM_NAME_FIELD && header[n]) {
        if (!name_char(header[n], n == 0)) return 0;
        ++n;
    }
    return n >= 1 && n <= MEM_NAME_MAX;
}

MEM_MALFORMED mem_malformed_value(const MEM_VALUE& v)
{
    switch (v.kind) {
    case MEM_LONG_TEXT:
    case MEM_CHARACTER:
        if (v.stored_length < 1) return MEM_BAD_EMPTY_TEXT;
        // The terminator lies outside bytes_len, so this reads the caller's buffer directly. The
        // test above keeps the index from wrapping at a stored length of 0, and truncated keeps it
        // off bytes that never came.
        if (!v.truncated && v.bytes[v.stored_length - 1] != 0) return MEM_BAD_NO_TERMINATOR;
        break;
    case MEM_NUMBER:
        if (v.width < 1 || v.width > MEM_NUMBER_WIDTH_MAX) return MEM_BAD_NUMBER_WIDTH;
        if (v.decimals >= v.width) return MEM_BAD_DECIMALS;
        break;
    case MEM_DATE:
    case MEM_LOGICAL:
        // The runtimes store 1 and 0 here.
        if (v.width > 1 || v.decimals != 0) return MEM_BAD_LENGTH;
        break;
    case MEM_TIMESTAMP:
        if (v.width > 8 || v.decimals != 0) return MEM_BAD_LENGTH;
        break;
    case MEM_ARRAY:
        // A truncated array was not decoded and its rows are still 0, so it must go on to the
        // truncation test instead of being called empty.
        if (!v.truncated && v.rows == 0) return MEM_BAD_EMPTY_ARRAY;
        break;
    case MEM_CURRENCY:
        break;
    case MEM_NULL:
        // A null of a type that holds a value.
        if (!v.truncated) {
            MEM_KIND k = mem_type_info(v.null_type).kind;
            if (k == MEM_OTHER || k == MEM_ARRAY || k == MEM_NULL) return MEM_BAD_TYPE;
        }
        break;
    default:
        return MEM_BAD_TYPE;
    }
    // Tested last, so a cut-short number with a width of 40 is reported for its width, not for the
    // cut.
    if (v.truncated) return MEM_BAD_TRUNCATED;
    return MEM_WELL_FORMED;
}

MEM_MALFORMED mem_malformed_code(const unsigned char* header, const MEM_VALUE& v)
{
    if (!mem_name_plausible(header)) return MEM_BAD_NAME;
    return mem_malformed_value(v);
}

MEM_MALFORMED mem_malformed_named(const MEM_DEF& mem, const unsigned char* name, size_t name_len,
                                  const MEM_VALUE& v)
{
    // Here name must point at the header's name field, which is scanned up to its NUL; name_len
    // counts only for a long name.
    if (!mem_long_name(mem)) return mem_malformed_code(name, v);
    if (!mem_long_name_plausible(name, name_len)) return MEM_BAD_NAME;
    return mem_malformed_value(v);
}

const char* mem_malformed_text(MEM_MALFORMED code)
{
    switch (code) {
    case MEM_WELL_FORMED:
        return nullptr;
    case MEM_BAD_NAME:
        return "not a variable name";
    case MEM_BAD_EMPTY_TEXT:
        return "a character value of no bytes";
    case MEM_BAD_NO_TERMINATOR:
        return "a character value without its terminating NUL";
    case MEM_BAD_NUMBER_WIDTH:
        return "an implausible number width";
    case MEM_BAD_DECIMALS:
        return "more decimals than the number's width";
    case MEM_BAD_LENGTH:
        return "an implausible length for the type";
    case MEM_BAD_TYPE:
        return "an unknown type";
    case MEM_BAD_TRUNCATED:
        return "the file ends inside the value";
    case MEM_BAD_EMPTY_ARRAY:
        return "an array of no elements";
    }
    return nullptr;
}
