#include "json_text.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "value_text.h"

namespace {

// Each ASCII byte's text inside a JSON string, at most six bytes: itself, a
// backslash escape, or \u00XX for the other controls. Its length is kept in
// its last byte, so that an entry is one 8-byte word, copied whole: the
// length lands past the text, where the next text overwrites it.
struct JsonByte {
    char text[7];
    unsigned char len;
};
static_assert(sizeof(JsonByte) == 8);
struct JsonTable {
    JsonByte byte[128];
    JsonTable() : byte()
    {
        const char hex[] = "0123456789abcdef";
        for (int c = 0; c < 128; ++c) {
            JsonByte& b = byte[c];
            if (c < 0x20 || c == 0x7F) {
                const char u[6] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 0xF]};
                for (int i = 0; i < 6; ++i) b.text[i] = u[i];
                b.len = 6;
            } else {
                b.text[0] = static_cast<char>(c);
                b.len = 1;
            }
        }
        const char pairs[] = "\bb\ff\nn\rr\tt\"\"\\\\";
        for (int i = 0; pairs[i]; i += 2) {
            JsonByte& b = byte[static_cast<unsigned char>(pairs[i])];
            b.text[0] = '\\';
            b.text[1] = pairs[i + 1];
            b.len = 2;
        }
    }
};
const JsonTable JSON_TABLE;

// The bytes of w that need a look of their own, each marked by its high
// bit: all but printable ASCII (0x20 to 0x7E), a quote and a backslash. The
// first mark in memory order is exact (a later one may be marked falsely
// after it).
uint64_t escapes8(uint64_t w)
{
    constexpr uint64_t ONES = 0x0101010101010101ULL, HIGH = 0x8080808080808080ULL;
    auto zero_byte = [](uint64_t v) { return (v - ONES) & ~v & HIGH; };
    return (w & HIGH) | ((w - ONES * 0x20) & ~w & HIGH) | zero_byte(w ^ (ONES * 0x7F)) |
           zero_byte(w ^ (ONES * '"')) | zero_byte(w ^ (ONES * '\\'));
}

// How many bytes of w come before the first one marked in bad (not 0).
size_t plain_prefix(uint64_t bad)
{
    if constexpr (std::endian::native == std::endian::little)
        return static_cast<size_t>(std::countr_zero(bad)) / 8;
    else
        return static_cast<size_t>(std::countl_zero(bad)) / 8;
}

// The text of the UTF-8 sequence at s (n bytes left) at p: a C1 control as
// \u00XX, a byte that starts no valid sequence as U+FFFD. At most eight
// bytes are written at p. Out of the loop's way (the ASCII escapes are the
// common case), and given no reference into it, so that the loop keeps its
// place in a register.
struct Written {
    char* end;
    size_t used;  // bytes of s
};
[[gnu::noinline]] Written json_non_ascii(char* p, const unsigned char* s, size_t n)
{
    size_t k = utf8_sequence(s, n);
    if (k == 0) {
        std::memcpy(p, VARONEL_REPLACEMENT, 3);
        return {p + 3, 1};
    }
    if (s[0] == 0xC2 && s[1] < 0xA0) {  // U+0080 to U+009F
        static const char hex[] = "0123456789abcdef";
        const char e[8] = {'\\', 'u', '0', '0', hex[s[1] >> 4], hex[s[1] & 0xF]};
        std::memcpy(p, e, 8);
        return {p + 6, 2};
    }
    // Copied at a fixed size where the text has the bytes, so that the copy
    // is a move rather than a call.
    if (n >= 4)
        std::memcpy(p, s, 4);
    else
        std::memcpy(p, s, k);
    return {p + k, k};
}

// The text of the byte or sequence at u[i]: an ASCII byte by the table.
char* json_char(char* p, const unsigned char* u, size_t& i, size_t n)
{
    unsigned char c = u[i];
    if (c >= 0x80) {
        Written w = json_non_ascii(p, u + i, n - i);
        i += w.used;
        return w.end;
    }
    const JsonByte& b = JSON_TABLE.byte[c];
    std::memcpy(p, &b, 8);
    ++i;
    return p + b.len;
}

// The room a piece of the text may need: six bytes a byte at most (a
// control's \u00XX), and spare for a group of eight begun at its end, or a
// character or escape that runs past it.
constexpr size_t SPARE = 64;
size_t room_for(size_t n) { return n * 6 + SPARE; }

// The bytes u[i, end) written at p; a group or a character begun before end
// may run past it (by less than the spare), and i then stops past end. Runs
// of plain ASCII are copied eight bytes at a time; any other byte's text is
// copied at the table's fixed size and the end moved by its length.
[[gnu::always_inline]] inline char* json_piece(char* p, const unsigned char* u, size_t& i,
                                               size_t end, size_t n)
{
    while (i < end) {
        // Eight bytes looked at together: the plain ones before the first
        // that needs a look are copied at once, and that one on its own.
        if (n - i >= 8) {
            uint64_t w;
            std::memcpy(&w, u + i, 8);
            std::memcpy(p, &w, 8);
            uint64_t bad = escapes8(w);
            size_t k = bad ? plain_prefix(bad) : 8;
            p += k;
            i += k;
            if (k == 8) continue;
        }
        p = json_char(p, u, i, n);
        // Escapes come in runs (CR LF): a next byte that is escaped too is
        // taken by the table at once, without a look at its group.
        while (i < end && u[i] < 0x80 && JSON_TABLE.byte[u[i]].len != 1) p = json_char(p, u, i, n);
    }
    return p;
}

}  // namespace

// Written straight into the sink's buffer, in pieces that fit it.
void json_text(Sink& sink, const char* s, size_t n)
{
    const unsigned char* u = reinterpret_cast<const unsigned char*>(s);
    constexpr size_t PIECE = (Sink::CAPACITY - SPARE) / 6;
    size_t i = 0;
    while (i < n) {
        size_t end = n - i < PIECE ? n : i + PIECE;
        char* p = sink.room(room_for(end - i));
        sink.advance(json_piece(p, u, i, end, n));
    }
}

void json_text(std::string& out, const char* s, size_t n)
{
    size_t at = out.size();
    out.resize(at + room_for(n));
    size_t i = 0;
    char* end = json_piece(out.data() + at, reinterpret_cast<const unsigned char*>(s), i, n, n);
    out.resize(static_cast<size_t>(end - out.data()));
}

void json_value(Sink& sink, const varonel_entry& e)
{
    Shape sh = shape(e);
    if (sh == Shape::TEXT) {
        sink.put('"');
        json_text(sink, e.text, e.text_len);
        sink.put('"');
        return;
    }
    sink.advance(put_scalar(sink.room(64), e, sh, true));
}
