#include "entry_line.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "int_text.h"
#include "jtod.h"
#include "mem_value.h"

namespace {

// A bounded text writer: never writes past cap - 1 characters and keeps the
// text NUL-terminated.
struct Out {
    char* buf;
    size_t cap;
    size_t len;
};

void put(Out& o, const char* s, size_t n)
{
    size_t room = o.cap - 1 - o.len;
    if (n > room) n = room;
    std::memcpy(o.buf + o.len, s, n);
    o.len += n;
    o.buf[o.len] = '\0';
}

void puts_(Out& o, const char* s) { put(o, s, std::strlen(s)); }

void putc_(Out& o, char c) { put(o, &c, 1); }

// printf's "%<width>d" for the small numbers of a line.
void putd(Out& o, int v, int width)
{
    char tmp[16];
    put(o, tmp, static_cast<size_t>(int_text(tmp, v, width, ' ') - tmp));
}

bool printable(unsigned char c) { return c >= 0x20 && c <= 0x7E; }

// One byte as shown: itself when printable, else "<HH>". Returns the
// characters written into out (room for 4).
size_t show_byte(unsigned char c, char* out)
{
    if (printable(c)) {
        out[0] = static_cast<char>(c);
        return 1;
    }
    uint16_t hex = byte2hex(c);
    out[0] = '<';
    out[1] = static_cast<char>(hex >> 8);
    out[2] = static_cast<char>(hex & 0xFF);
    out[3] = '>';
    return 4;
}

enum Form { WIN, DOS };

// "%-10s  " then the name: the name is padded to 10 characters, never cut.
// The console form shows a byte that is not printable as "<HH>", so that
// nothing in a file can reach the terminal as a control byte; the desktop
// form's list box shows text, not a terminal's controls.
// An array's element carries its index after the name ("STAFF[1,2]"),
// counted in the padding; a name made longer than 10 so is not cut either.
void put_name(Out& o, Form form, const unsigned char* header, size_t n, const MEM_INDEX* index)
{
    char ix[32] = "";
    size_t ixn = 0;
    if (index && index->row) {
        char* p = ix;
        *p++ = '[';
        p = int_text(p, static_cast<int>(index->row), 0, ' ');
        if (index->column) {
            *p++ = ',';
            p = int_text(p, static_cast<int>(index->column), 0, ' ');
        }
        *p++ = ']';
        ixn = static_cast<size_t>(p - ix);
    }
    if (form == WIN) {
        put(o, reinterpret_cast<const char*>(header), n);
        put(o, ix, ixn);
        for (size_t shown = n + ixn; shown < 10; ++shown) putc_(o, ' ');
        return;
    }
    size_t shown = 0;
    for (size_t i = 0; i < n; ++i) {
        size_t run = i;  // printable bytes go out together, as names mostly are
        while (run < n && printable(header[run])) ++run;
        put(o, reinterpret_cast<const char*>(header + i), run - i);
        shown += run - i;
        if (run == n) break;
        char c[4];
        size_t k = show_byte(header[run], c);
        put(o, c, k);
        shown += k;
        i = run;
    }
    put(o, ix, ixn);
    shown += ixn;
    for (; shown < 10; ++shown) putc_(o, ' ');
}

// A type byte whose low seven bits are 0 would put a NUL into the line and
// end it there; it is shown as '?' instead. In the console form a type
// letter that is a control byte is shown as "<HH>".
void put_type(Out& o, Form form, const MEM_DEF& mem)
{
    unsigned char t = static_cast<unsigned char>(mem_type(mem));
    char c[4];
    if (!t)
        putc_(o, '?');
    else if (form == WIN)
        putc_(o, static_cast<char>(t));
    else
        put(o, c, show_byte(t, c));
}

// "%2d.%d)  ": the header's width and decimals, the form of the types the
// dBase editions did not know.
void put_width_decimals(Out& o, const MEM_VALUE& v)
{
    putd(o, v.width, 2);
    putc_(o, '.');
    putd(o, v.decimals, 0);
    puts_(o, ")  ");
}

// The tail of a line by the value's kind, shared by both forms; sep is
// "\t  " in the desktop form and "  " in the console form. A value cut short
// by the end of the file shows nothing.
void put_tail(Out& o, Form form, const MEM_DEF& mem, const unsigned char* value, size_t got)
{
    const char* sep = form == WIN ? ")\t  " : ")  ";
    MEM_VALUE v = mem_value(mem, value, got);
    switch (v.kind) {
    case MEM_CHARACTER:
    case MEM_LONG_TEXT: {
        putd(o, v.shown_length, 3);
        puts_(o, sep);
        if (form == WIN && v.kind == MEM_CHARACTER && v.shown_length == 4096) {
            puts_(o, "<Screen Save>");
            return;
        }
        int len = v.shown_length < VIEW_MAX ? v.shown_length : VIEW_MAX;
        const char* view = str2view(v.bytes, len, v.bytes_len);
        if (form == WIN) putc_(o, '\'');
        puts_(o, view);
        if (form == WIN) putc_(o, '\'');
        return;
    }
    case MEM_DATE:
        putd(o, v.shown_length, 3);
        puts_(o, sep);
        if (!v.truncated) puts_(o, mem_view_date(v));
        return;
    case MEM_LOGICAL:
        putd(o, v.shown_length, 3);
        puts_(o, sep);
        if (!v.truncated) puts_(o, v.logical ? ".T." : ".F.");
        return;
    case MEM_NUMBER:
        putd(o, v.shown_length, 3);
        puts_(o, sep);
        if (!v.truncated) {
            char num[32];
            put(o, num, format_g(v.number, form == WIN ? 3 : 2, num));
        }
        return;
    case MEM_TIMESTAMP:
        // The date as a date's line shows it, then the time of day to the
        // second (the milliseconds cut).
        put_width_decimals(o, v);
        if (v.truncated) return;
        if (v.special == MEM_SPECIAL_NONE) {
            puts_(o, dtoc(v.julian_day));
            char t[16];
            int32_t s = v.millisecond / 1000;
            std::snprintf(t, sizeof t, " %02d:%02d:%02d", static_cast<int>(s / 3600),
                          static_cast<int>(s / 60 % 60), static_cast<int>(s % 60));
            puts_(o, t);
        } else if (v.special == MEM_SPECIAL_EMPTY || v.special == MEM_SPECIAL_OUT_OF_RANGE) {
            puts_(o, "//");
        } else {
            char num[32];
            put(o, num, format_g(v.number, form == WIN ? 3 : 2, num));
        }
        return;
    case MEM_CURRENCY:
        put_width_decimals(o, v);
        if (!v.truncated) {
            char num[32];
            put(o, num, mem_currency_text(v.currency, num));
        }
        return;
    case MEM_ARRAY:
        // The shape where the other types put width and decimals: rows,
        // then columns (0 for one dimension). The elements follow as lines
        // of their own.
        putd(o, static_cast<int>(v.rows), 2);
        putc_(o, '.');
        putd(o, static_cast<int>(v.columns), 0);
        puts_(o, ")  ");
        return;
    case MEM_NULL:
        put_width_decimals(o, v);
        if (!v.truncated) puts_(o, ".NULL.");
        return;
    default:
        // A type without a value: the header's width and decimals, nothing
        // after them.
        put_width_decimals(o, v);
        return;
    }
}

}  // namespace

uint16_t byte2hex(unsigned char c)
{
    static const char digits[] = "0123456789ABCDEF";
    return static_cast<uint16_t>(digits[c >> 4] << 8 | digits[c & 0x0F]);
}

const char* str2view(const unsigned char* str, int len, size_t avail)
{
    // Each byte adds at most four characters and the limit is tested before
    // each byte, so the view holds at most len + 3 characters.
    static char work[VIEW_MAX + 4 + 1];
    if (len > VIEW_MAX) len = VIEW_MAX;
    int n = 0;
    for (size_t i = 0; n < len && i < avail; ++i)
        n += static_cast<int>(show_byte(str[i], work + n));
    work[n] = '\0';
    return work;
}

size_t escape_bytes(const unsigned char* s, size_t n, char* out, size_t cap)
{
    if (cap == 0) return 0;
    size_t len = 0;
    for (size_t i = 0; i < n; ++i) {
        char c[4];
        size_t k = show_byte(s[i], c);
        if (len + k >= cap) break;
        std::memcpy(out + len, c, k);
        len += k;
    }
    out[len] = '\0';
    return len;
}

size_t format_g(double v, int exp_digits, char* out)
{
    if (std::isnan(v)) {
        std::memcpy(out, "NAN", 4);
        return 3;
    }
    if (std::isinf(v)) {
        std::strcpy(out, v < 0 ? "-INF" : "INF");
        return v < 0 ? 4 : 3;
    }
    int n = std::snprintf(out, 32, "%G", v);
    char* e = std::strchr(out, 'E');
    if (!e) return static_cast<size_t>(n);
    // glibc writes at least two exponent digits; widen to exp_digits.
    char* digits = e + 2;
    int have = static_cast<int>(std::strlen(digits));
    if (have >= exp_digits) return static_cast<size_t>(n);
    int add = exp_digits - have;
    std::memmove(digits + add, digits, static_cast<size_t>(have) + 1);
    std::memset(digits, '0', static_cast<size_t>(add));
    return static_cast<size_t>(n + add);
}

int disp_entry(const unsigned char* entry, size_t avail, char* line)
{
    return disp_entry_at(entry, avail, nullptr, line);
}

int disp_entry_at(const unsigned char* entry, size_t avail, const MEM_INDEX* index, char* line)
{
    if (!mem_name_ok(entry)) return 0;
    MEM_PARTS e = mem_parts(entry, avail);
    char szWork[LINE_BUF_SIZE];
    Out o{szWork, sizeof szWork, 0};
    put_name(o, WIN, e.name, e.name_len, index);
    puts_(o, "  \t( ");
    put_type(o, WIN, e.mem);
    puts_(o, ", ");
    put_tail(o, WIN, e.mem, e.value, e.got);
    std::memcpy(line, szWork, o.len + 1);
    return 1;
}

size_t dos_entry_line(const MEM_DEF& mem, const unsigned char* name, size_t name_len,
                      const unsigned char* value, size_t got, char* out, size_t cap)
{
    return dos_entry_line_at(mem, name, name_len, value, got, nullptr, out, cap);
}

size_t dos_entry_line_at(const MEM_DEF& mem, const unsigned char* name, size_t name_len,
                         const unsigned char* value, size_t got, const MEM_INDEX* index, char* out,
                         size_t cap)
{
    Out o{out, cap, 0};
    out[0] = '\0';
    putc_(o, '\n');
    put_name(o, DOS, name, name_len, index);
    puts_(o, "  ( ");
    put_type(o, DOS, mem);
    puts_(o, ", ");
    put_tail(o, DOS, mem, value, got);
    return o.len;
}

size_t dos_entry_text(const MEM_DEF& mem, const unsigned char* value, size_t got, char* out)
{
    const unsigned char* header = reinterpret_cast<const unsigned char*>(&mem);
    return dos_entry_line(mem, header, mem_name_len(header), value, got, out, DOS_LINE_MAX);
}
