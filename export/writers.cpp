#include "writers.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>
#include <utility>
#include <vector>

#include "double_text.h"

#if defined(__linux__)
#include <sys/mman.h>
#endif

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

// Numbers into at least 32 bytes of room; each returns the end. Most of the
// header's figures are below 100, written from a table of digit pairs.
char* put_ll(char* p, long long v)
{
    static constexpr char PAIRS[] = "00010203040506070809101112131415161718192021222324"
                                    "25262728293031323334353637383940414243444546474849"
                                    "50515253545556575859606162636465666768697071727374"
                                    "75767778798081828384858687888990919293949596979899";
    if (v >= 0 && v < 100) {
        std::memcpy(p, PAIRS + 2 * v + (v < 10), 2);
        return p + (v < 10 ? 1 : 2);
    }
    return std::to_chars(p, p + 24, v).ptr;
}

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

// Each byte's text inside a JSON string, at most six bytes: itself, a
// backslash escape, or \u00XX for the other controls. 0xC2 is marked, since
// it starts the C1 controls U+0080 to U+009F, which are escaped too.
struct JsonByte {
    unsigned char len;
    char text[7];
};
struct JsonTable {
    JsonByte byte[256];
    JsonTable() : byte()
    {
        const char hex[] = "0123456789abcdef";
        for (int c = 0; c < 256; ++c) {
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

// The bytes of w that need an escape, each marked by its high bit: all but
// printable ASCII (0x20 to 0x7E), a quote and a backslash. The first mark
// in memory order is exact (a later one may be marked falsely after it).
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

// The text of the byte at u[i] (of n) at p, i moved past it; 0xC2 before a
// C1 control takes the pair. At most eight bytes are written at p.
char* json_byte(char* p, const unsigned char* u, size_t& i, size_t n)
{
    unsigned char c = u[i++];
    if (c == 0xC2 && i < n && u[i] < 0xA0) {
        static const char hex[] = "0123456789abcdef";
        unsigned char next = u[i++];
        const char e[8] = {'\\', 'u', '0', '0', hex[next >> 4], hex[next & 0xF]};
        std::memcpy(p, e, 8);
        return p + 6;
    }
    const JsonByte& b = JSON_TABLE.byte[c];
    std::memcpy(p, b.text, 8);
    return p + b.len;
}

// A JSON string's inside, written straight into the sink: s is valid UTF-8
// (the library's decoded text), so only the escapes are made here. Runs of
// plain ASCII are copied up to eight bytes at a time; any other byte's text is
// copied at the table's fixed size and the end moved by its length, which
// the room for a piece (six bytes a byte, and spare for a group begun at its
// end) allows.
void json_text(Sink& sink, const char* s, size_t n)
{
    const unsigned char* u = reinterpret_cast<const unsigned char*>(s);
    constexpr size_t SPARE = 64;  // a group of nine bytes (54 out) begun at the piece's end
    constexpr size_t PIECE = (Sink::CAPACITY - SPARE) / 6;
    size_t i = 0;
    while (i < n) {
        size_t end = n - i < PIECE ? n : i + PIECE;
        char* p = sink.room((end - i) * 6 + SPARE);
        while (i < end) {
            // Eight bytes looked at together: the plain ones before the first
            // that needs an escape are copied at once, and that one by the
            // table. Either may run past the piece, by less than its spare.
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
            p = json_byte(p, u, i, n);
        }
        sink.advance(p);
    }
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

// An array as --wide writes it: its elements' values as one JSON array, a
// list of rows for two dimensions. A writer opens it at the array's entry,
// adds each element the reader marks as one, and closes it when the last
// has come or another entry cuts it short.
struct WideArray {
    bool open = false;  // its text has begun
    bool skip = false;  // a repeated name: its elements are left out
    uint64_t left = 0;  // elements still due
    uint64_t seen = 0;  // elements so far
    uint32_t columns = 0;

    bool waiting(const varonel_entry& e) const { return left && e.element; }

    void begin(const varonel_entry& e, bool keep)
    {
        open = keep;
        skip = !keep;
        left = uint64_t{e.array_rows} * (e.array_columns ? e.array_columns : 1);
        seen = 0;
        columns = e.array_columns;
    }

    // What comes before the next element's value.
    const char* before_element() const
    {
        if (!columns) return seen ? "," : "";
        if (seen % columns) return ",";
        return seen ? "],[" : "[";
    }

    // What closes the array now.
    const char* close_text() const { return columns && seen ? "]]" : "]"; }
};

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
        json_escape_utf8(name.data(), name.size(), prefix_);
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
        char letter = e.type;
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
        p = e.name_valid ? cat(p, ",\"name_valid\":true") : cat(p, ",\"name_valid\":false");
        p = array_fields(p, e);
        *p++ = '}';
        if (!array_) *p++ = '\n';
        sink_.advance(p);
    }

    void end_file() override {}

  private:
    std::string prefix_, scratch_;
};

// Asks for the whole 2 MB pages inside [p, p + n) to be mapped as such when
// first touched: the tables of a million names would take thousands of
// faults of 4 KB pages, each its own trip into the kernel.
void large_pages(void* p, size_t n)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr uintptr_t HUGE_PAGE = uintptr_t{2} << 20;
    uintptr_t from = (reinterpret_cast<uintptr_t>(p) + HUGE_PAGE - 1) & ~(HUGE_PAGE - 1);
    uintptr_t to = (reinterpret_cast<uintptr_t>(p) + n) & ~(HUGE_PAGE - 1);
    if (from < to) madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#else
    (void)p;
    (void)n;
#endif
}

// The names of a file or a run, each with its index in the order first
// seen: an open-addressing table over one block of the names' bytes, so
// that a million names cost no allocation each. A slot is 8 bytes (the
// hash's upper half and the index), so that the table stays small enough
// for the cache.
class NameSet {
  public:
    NameSet() { reset(); }
    NameSet(const NameSet&) = delete;
    NameSet& operator=(const NameSet&) = delete;

    static uint64_t hash(const char* s, size_t n)
    {
        uint64_t h = 1469598103934665603ULL;  // FNV-1a
        for (size_t i = 0; i < n; ++i)
            h = (h ^ static_cast<unsigned char>(s[i])) * 1099511628211ULL;
        return h;
    }

    // Asks for the slot of a hash to be brought into the cache: a table of a
    // million names does not fit in it.
    void prefetch(uint64_t h) const { __builtin_prefetch(&slots_[h & (used_ - 1)]); }

    // The index of the name, and whether it was added now.
    std::pair<size_t, bool> insert(const char* s, size_t n) { return insert(hash(s, n), s, n); }
    std::pair<size_t, bool> insert(uint64_t h, const char* s, size_t n)
    {
        uint32_t tag = static_cast<uint32_t>(h >> 32) | 1;  // 0 marks an empty slot
        size_t mask = used_ - 1;
        for (size_t at = h & mask;; at = (at + 1) & mask) {
            Slot& slot = slots_[at];
            if (slot.tag == 0) {
                slot = Slot{tag, static_cast<uint32_t>(size())};
                hashes_.push_back(h);
                bytes_.append(s, n);
                starts_.push_back(static_cast<uint32_t>(bytes_.size()));
                if (size() * 2 > used_) grow();
                return {size() - 1, true};
            }
            if (slot.tag == tag) {
                size_t i = slot.index;
                if (starts_[i + 1] - starts_[i] == n && bytes_.compare(starts_[i], n, s, n) == 0)
                    return {i, false};
            }
        }
    }

    size_t size() const { return starts_.size() - 1; }
    std::string_view name(size_t i) const
    {
        return std::string_view(bytes_).substr(starts_[i], starts_[i + 1] - starts_[i]);
    }

    void reset()
    {
        if (!slots_) allocate(FIRST_ROOM);
        std::memset(slots_.get(), 0, used_ * sizeof(Slot));
        used_ = 64;
        hashes_.clear();
        bytes_.clear();
        starts_.assign(1, 0);
    }

  private:
    struct Slot {
        uint32_t tag;
        uint32_t index;
    };
    struct Free {
        void operator()(Slot* p) const { std::free(p); }
    };
    static constexpr size_t FIRST_ROOM = size_t{1} << 15;
    static constexpr size_t LARGE_ROOM = size_t{1} << 23;

    // The slots live in one block with room beyond those in use. The
    // allocator hands a large block over as pages the kernel maps when first
    // touched, so room not yet used costs nothing, and a doubling within it
    // brings in only the new half: a fresh table at each doubling would make
    // the kernel map every table on the way, twice the last.
    // As a container that cannot grow: bad_alloc, or where the build has no
    // exceptions (the browser page's), the end of the program.
    [[noreturn]] static void out_of_memory()
    {
#if defined(__cpp_exceptions)
        throw std::bad_alloc();
#else
        std::abort();
#endif
    }

    void allocate(size_t room)
    {
        slots_.reset(static_cast<Slot*>(std::calloc(room, sizeof(Slot))));
        if (!slots_) out_of_memory();
        room_ = room;
        used_ = 0;
    }

    // The names are placed again in the order they came, with the slot of a
    // later one fetched ahead, so that the larger table is filled at the
    // speed of memory rather than of its misses.
    void grow()
    {
        size_t want = used_ * 2;
        if (want <= room_) {
            // The old half is cleared, and the new half written before it is
            // read: a first read of an untouched page maps the zero page, and
            // the write that follows would take a second fault.
            std::memset(slots_.get(), 0, want * sizeof(Slot));
        } else {
            // Past a few thousand names the lists get room for millions at
            // once: untouched room costs nothing, where each doubling would
            // copy them.
            if (want <= LARGE_ROOM) {
                hashes_.reserve(LARGE_ROOM / 2);
                starts_.reserve(LARGE_ROOM / 2);
                bytes_.reserve(LARGE_ROOM * 8);
                large_pages(hashes_.data(), hashes_.capacity() * sizeof hashes_[0]);
                large_pages(starts_.data(), starts_.capacity() * sizeof starts_[0]);
                large_pages(bytes_.data(), bytes_.capacity());
            }
            allocate(want < LARGE_ROOM ? LARGE_ROOM : want);
            large_pages(slots_.get(), room_ * sizeof(Slot));
            std::memset(slots_.get(), 0, want * sizeof(Slot));
        }
        used_ = want;
        Slot* slots = slots_.get();
        size_t mask = want - 1;
        constexpr size_t AHEAD = 16;
        for (size_t i = 0; i < hashes_.size(); ++i) {
            if (i + AHEAD < hashes_.size()) __builtin_prefetch(&slots[hashes_[i + AHEAD] & mask]);
            uint64_t h = hashes_[i];
            size_t at = h & mask;
            while (slots[at].tag) at = (at + 1) & mask;
            slots[at] = Slot{static_cast<uint32_t>(h >> 32) | 1, static_cast<uint32_t>(i)};
        }
    }

    std::unique_ptr<Slot[], Free> slots_;
    size_t room_ = 0, used_ = 0;    // slots allocated, and in use (a power of two)
    std::vector<uint64_t> hashes_;  // of each name, by index
    std::string bytes_;
    std::vector<uint32_t> starts_;  // name i is bytes_[starts_[i], starts_[i + 1])
};

// One object per file: {"file": PATH, "values": {NAME: VALUE, ...}}.
class JsonWideWriter : public JsonFrame {
  public:
    JsonWideWriter(const ExportOptions& o, Sink& sink) : JsonFrame(o, sink) {}

    void file(const std::string& name) override
    {
        if (array_) sink_.put(count_ ? ",\n" : "\n", count_ ? 2 : 1);
        ++count_;
        sink_.put("{\"file\":\"", 9);
        scratch_.clear();
        json_escape_utf8(name.data(), name.size(), scratch_);
        sink_.put(scratch_);
        sink_.put("\",\"values\":{", 12);
        seen_.reset();
        in_file_ = 0;
    }

    // Each name's pair is written at once, and whether the name came before
    // is settled for a batch of them together: the slots of the batch are
    // fetched into the cache meanwhile, and a pair found to repeat a name is
    // taken back out of the sink's buffer, which the batch never leaves.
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
        size_t most = 96 + 6 * (e.name_text_len + (e.text ? e.text_len : 0));
        if (most > Sink::CAPACITY / 2) {  // too long to hold back: settled alone
            settle();
            if (!seen_.insert(e.name_text, e.name_text_len).second) {
                on_duplicate(std::string_view(e.name_text, e.name_text_len));
                return;
            }
            pair(e);
            return;
        }
        if (sink_.room_left() < most || pending_.size() == BATCH) settle();
        sink_.room(most);  // any write out happens here, with nothing held back
        uint64_t h = NameSet::hash(e.name_text, e.name_text_len);
        seen_.prefetch(h);
        size_t start = sink_.buffered();
        pair(e);
        pending_.push_back(Pending{h, start, sink_.buffered(), names_.size(), e.name_text_len});
        names_.append(e.name_text, e.name_text_len);
    }

    void end_file() override
    {
        close_array();
        settle();
        sink_.put("},\"dialect\":\"", 13);
        json_text(sink_, dialect.data(), dialect.size());
        sink_.put("\"}", 2);
        if (!array_) sink_.put('\n');
    }

  private:
    static constexpr size_t BATCH = 32;
    struct Pending {
        uint64_t hash;
        size_t start, end;      // of its pair in the sink's buffer
        size_t name, name_len;  // in names_
    };

    void pair(const varonel_entry& e)
    {
        if (in_file_++) sink_.put(',');  // the first of a file is never a repeat
        sink_.put('"');
        json_text(sink_, e.name_text, e.name_text_len);
        sink_.put("\":", 2);
        json_value(sink_, e);
    }

    // The array's pair is written as its elements come, nothing held back:
    // its name is settled first.
    void begin_array(const varonel_entry& e)
    {
        settle();
        bool fresh = seen_.insert(e.name_text, e.name_text_len).second;
        if (!fresh) on_duplicate(std::string_view(e.name_text, e.name_text_len));
        open_array_.begin(e, fresh);
        if (fresh) {
            if (in_file_++) sink_.put(',');
            sink_.put('"');
            json_text(sink_, e.name_text, e.name_text_len);
            sink_.put("\":[", 3);
        }
        if (!open_array_.left) close_array();
    }

    void element(const varonel_entry& e)
    {
        if (open_array_.open) {
            const char* before = open_array_.before_element();
            sink_.put(before, std::strlen(before));
            json_value(sink_, e);
        }
        ++open_array_.seen;
        if (--open_array_.left == 0) close_array();
    }

    void close_array()
    {
        if (open_array_.open) {
            const char* close = open_array_.close_text();
            sink_.put(close, std::strlen(close));
        }
        open_array_ = WideArray{};
    }

    void settle()
    {
        size_t taken = 0;  // bytes taken out so far, before the later pairs
        for (const Pending& p : pending_) {
            if (seen_.insert(p.hash, names_.data() + p.name, p.name_len).second) continue;
            sink_.erase(p.start - taken, p.end - taken);
            taken += p.end - p.start;
            on_duplicate(std::string_view(names_).substr(p.name, p.name_len));
        }
        pending_.clear();
        names_.clear();
    }

    size_t in_file_ = 0;
    std::string scratch_, names_;
    std::vector<Pending> pending_;
    NameSet seen_;
    WideArray open_array_;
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
        if (header_) sink_.put("file,offset,name,type,length,decimals,value,width,index\r\n");
    }

    void file(const std::string& name) override { prefix_ = csv_file_field(name) + ','; }

    void entry(const varonel_entry& e) override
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
        row_ += ',';
        if (e.element) {
            // "row,column" in one field, quoted for its comma.
            if (e.index_column) row_ += '"';
            row_.append(buf, static_cast<size_t>(put_ll(buf, e.index_row) - buf));
            if (e.index_column) {
                row_ += ',';
                row_.append(buf, static_cast<size_t>(put_ll(buf, e.index_column) - buf));
                row_ += '"';
            }
        }
        row_ += "\r\n";
        sink_.put(row_);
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
        rows_.push_back(Row{csv_file_field(name), {}, {}});
    }

    void entry(const varonel_entry& e) override
    {
        if (open_array_.waiting(e)) {
            element(e);
            return;
        }
        close_array();
        size_t column = columns_.insert(e.name_text, e.name_text_len).first;
        // The row that last had the column: a second entry of the name in
        // this file is left out.
        if (column == last_row_.size()) last_row_.push_back(SIZE_MAX);
        if (last_row_[column] == rows_.size()) {
            on_duplicate(std::string_view(e.name_text, e.name_text_len));
            if (e.kind == VARONEL_ARRAY) open_array_.begin(e, false);  // its elements go too
            return;
        }
        last_row_[column] = rows_.size();
        if (e.kind == VARONEL_ARRAY) {
            // The cell is the array as JSON text, made as its elements come.
            open_array_.begin(e, true);
            array_column_ = column;
            // (Not = "[": mingw-w64 GCC 12 takes that for an overlapping copy.)
            array_json_.assign(1, '[');
            if (!open_array_.left) close_array();
            return;
        }
        std::string cell;
        csv_value(e, cell);
        rows_.back().cells.emplace_back(column, std::move(cell));
    }

    void end_file() override
    {
        close_array();
        rows_.back().dialect = dialect;
    }

    void end() override
    {
        if (bom_) sink_.put(BOM, 3);
        std::string line;
        if (header_) {
            line = "file,dialect";
            for (size_t i = 0; i < columns_.size(); ++i) {
                std::string_view n = columns_.name(i);
                line += ',';
                csv_field(n.data(), n.size(), false, line);
            }
            line += "\r\n";
            sink_.put(line);
        }
        std::vector<const std::string*> by_column;
        for (const Row& row : rows_) {
            by_column.assign(columns_.size(), nullptr);
            for (const auto& [column, cell] : row.cells) by_column[column] = &cell;
            line = row.file + ',' + row.dialect;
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
        std::string dialect;
    };

    static int append(void* ctx, const char* p, size_t n)
    {
        static_cast<std::string*>(ctx)->append(p, n);
        return 0;
    }

    void element(const varonel_entry& e)
    {
        if (open_array_.open) {
            array_json_ += open_array_.before_element();
            json_value(json_sink_, e);
            json_sink_.flush();
        }
        ++open_array_.seen;
        if (--open_array_.left == 0) close_array();
    }

    void close_array()
    {
        if (open_array_.open) {
            array_json_ += open_array_.close_text();
            std::string cell;
            csv_field(array_json_.data(), array_json_.size(), false, cell);
            rows_.back().cells.emplace_back(array_column_, std::move(cell));
        }
        open_array_ = WideArray{};
    }

    Sink& sink_;
    bool header_, bom_;
    WideArray open_array_;
    size_t array_column_ = 0;
    std::string array_json_;
    Sink json_sink_{append, &array_json_};
    NameSet columns_;
    std::vector<size_t> last_row_;  // of each column: the rows_.size() when last filled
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
