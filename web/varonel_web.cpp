// The page's WebAssembly: the export of files held in memory, one or
// several, in any of its formats and code pages, streamed out through a
// function the page supplies, with the export's warnings through another;
// and a file's rows for the page's tables as data (vw_rows): the library's
// entries with the export's text of each value, in blocks the worker reads
// as typed arrays. The downloads are the export's bytes, and the tables
// its walk, warnings and values.
#include <malloc.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "entry_reader.h"
#include "value_text.h"
#include "export_options.h"
#include "export_stream.h"
#include "sink.h"
#include "writers.h"

#define VW_EXPORT(name) extern "C" __attribute__((export_name(#name)))
#define VW_IMPORT(name) extern "C" __attribute__((import_module("env"), import_name(#name)))

// Supplied by the page: n bytes of output, or of one warning line, at p;
// valid for the call only.
VW_IMPORT(vw_output) void vw_output(const char* p, size_t n);
VW_IMPORT(vw_warning) void vw_warning(const char* p, size_t n);

namespace {

int write_page(void*, const char* p, size_t n)
{
    vw_output(p, n);
    return 0;
}

// Formats 0 (JSON Lines), 1 (JSON), 2 (CSV), 3 (CSV --wide), 4 (JSON Lines
// --wide), 5 (JSON --wide).
ExportOptions options_for(const char* encoding, int format)
{
    ExportOptions o;
    o.format = format == 1 || format == 5   ? Format::JSON
               : format == 2 || format == 3 ? Format::CSV
                                            : Format::JSONL;
    o.wide = format >= 3;
    o.encoding = encoding;
    o.dialect = true;  // a warning line the page shows above the table; the bytes are the same
    return o;
}

void warn_page(const std::string& line) { vw_warning(line.data(), line.size()); }

#ifdef VARONEL_WEB_TEST
// The test module only: an export of a file whose name starts with "EXHAUST"
// (any format) or "EXHAUST-CSV" (CSV only) first takes every byte the
// allocator has left, so that the export's own allocations fail as they
// would in a module out of memory. What it takes is never given back: the
// page starts a fresh module after such a failure.
void exhaust_for(const char* name, int format)
{
    if (std::strncmp(name, "EXHAUST", 7) != 0) return;
    if (std::strncmp(name, "EXHAUST-CSV", 11) == 0 && format != 2 && format != 3) return;
    // Kept in a list through their first bytes: a block nobody uses could
    // be left unallocated.
    static void* taken = nullptr;
    for (size_t n = size_t{1} << 30; n >= sizeof(void*); n /= 2)
        while (void* p = std::malloc(n)) {
            std::memcpy(p, &taken, sizeof taken);
            taken = p;
        }
}
#else
void exhaust_for(const char*, int) {}
#endif

// The rows of a file for the page, a block of up to BLOCK_ROWS at a time
// through vw_output: the fields of each row in arrays, then the names and
// the values' text as UTF-16, so that the worker takes a block's fields as
// typed arrays over its bytes and each text with one decoding. In order,
// each array starting at a multiple of its element's size:
//   u32 count, u32 name units, u32 value units, u32 0
//   f64 number[count]           a number's value (sorting)
//   f64 offset[count]           of the entry's header in the file
//   u32 name_end[count]         where each row's name ends in the names
//   u32 value_end[count]        ... and its value's text in the values
//   u32 first[count]            an element's row (or index); an array's rows
//   u32 second[count]           an element's column; an array's columns
//   i32 length[count]           the length shown
//   i32 width[count]            the declared width; -1 where the export has none
//   i32 decimals[count]         -1 where the export has none
//   u8 shape[count]             Shape: NUL, TEXT, NUMBER, LOGICAL, DATE, CURRENCY
//   u8 special[count]           varonel_special, where the export states one
//   u8 bits[count]              ROW_ELEMENT, ROW_ARRAY, ROW_TRUE, ROW_NULL
//   u8 type[count]              the type letter the export states
//   u16 names[], u16 values[]   (then up to 6 bytes to a multiple of 8)
// The value's text is the export's (TEXT, NUMBER, DATE and CURRENCY rows; empty for
// the others, which the page words by their shape and special).
constexpr uint8_t ROW_ELEMENT = 1, ROW_ARRAY = 2, ROW_TRUE = 4, ROW_NULL = 8;
// The first block of a file is small, so that its first rows are shown
// as soon as the JSON Lines' first chunk would have been.
constexpr size_t BLOCK_ROWS = 4096, FIRST_BLOCK_ROWS = 512;

class RowsWriter : public Writer {
  public:
    void begin() override {}
    void file(const std::string&) override { first_block_ = true; }
    void entry(const varonel_entry& e) override
    {
        Shape sh = shape(e);
        number_.push_back(sh == Shape::NUMBER ? e.number : 0);
        offset_.push_back(static_cast<double>(e.offset));
        utf16(names_, e.name_text, e.name_text_len);
        name_end_.push_back(static_cast<uint32_t>(names_.size()));
        if (sh == Shape::TEXT) {
            utf16(values_, e.text, e.text_len);
        } else if (sh == Shape::NUMBER || sh == Shape::DATE || sh == Shape::CURRENCY) {
            char text[64];
            char* end = put_scalar(text, e, sh, false);
            utf16(values_, text, static_cast<size_t>(end - text));
        }
        value_end_.push_back(static_cast<uint32_t>(values_.size()));
        bool array = e.kind == VARONEL_ARRAY;
        first_.push_back(array ? e.array_rows : e.element ? e.index_row : 0);
        second_.push_back(array ? e.array_columns : e.element ? e.index_column : 0);
        length_.push_back(e.shown_length);
        unsigned fields = varonel_kind_fields(e.kind);
        width_.push_back(fields & VARONEL_FIELD_WIDTH ? e.width : -1);
        decimals_.push_back(fields & VARONEL_FIELD_DECIMALS ? e.decimals : -1);
        shape_.push_back(static_cast<uint8_t>(sh));
        // Only a special the export states (not an empty or cut-short value).
        special_.push_back(static_cast<uint8_t>(stated_special(e) ? e.special : 0));
        bits_.push_back(static_cast<uint8_t>((e.element ? ROW_ELEMENT : 0) |
                                             (array ? ROW_ARRAY : 0) |
                                             (sh == Shape::LOGICAL && e.logical ? ROW_TRUE : 0) |
                                             (e.kind == VARONEL_NULL ? ROW_NULL : 0)));
        type_.push_back(static_cast<uint8_t>(stated_type(e)));
        if (number_.size() == (first_block_ ? FIRST_BLOCK_ROWS : BLOCK_ROWS)) flush();
    }
    void end_file() override { flush(); }
    void end() override {}

  private:
    // Valid UTF-8 (the reader's decoding gives nothing else) as UTF-16; a
    // byte out of place all the same becomes U+FFFD.
    static void utf16(std::vector<uint16_t>& out, const char* p, size_t n)
    {
        const auto* s = reinterpret_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n;) {
            uint32_t c = s[i], need = c < 0x80    ? 0
                                      : c >= 0xF0 ? 3
                                      : c >= 0xE0 ? 2
                                      : c >= 0xC0 ? 1
                                                  : 4;
            if (need == 4 || i + need >= n + (need ? 0 : 1)) {
                out.push_back(need ? 0xFFFD : static_cast<uint16_t>(c));
                i++;
                continue;
            }
            c &= need == 0 ? 0x7F : need == 1 ? 0x1F : need == 2 ? 0x0F : 0x07;
            for (uint32_t k = 1; k <= need; k++) c = c << 6 | (s[i + k] & 0x3F);
            i += need + 1;
            if (c >= 0x10000) {
                out.push_back(static_cast<uint16_t>(0xD800 + ((c - 0x10000) >> 10)));
                out.push_back(static_cast<uint16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
            } else {
                out.push_back(static_cast<uint16_t>(c));
            }
        }
    }
    template <typename T> void put(const std::vector<T>& v)
    {
        const auto* p = reinterpret_cast<const unsigned char*>(v.data());
        block_.insert(block_.end(), p, p + v.size() * sizeof(T));
    }
    void flush()
    {
        uint32_t head[4] = {static_cast<uint32_t>(number_.size()),
                            static_cast<uint32_t>(names_.size()),
                            static_cast<uint32_t>(values_.size()), 0};
        if (!head[0]) return;
        first_block_ = false;
        block_.clear();
        const auto* h = reinterpret_cast<const unsigned char*>(head);
        block_.insert(block_.end(), h, h + sizeof head);
        put(number_), put(offset_), put(name_end_), put(value_end_), put(first_), put(second_),
            put(length_);
        put(width_), put(decimals_), put(shape_), put(special_), put(bits_), put(type_);
        if (block_.size() % 2) block_.push_back(0);
        put(names_), put(values_);
        while (block_.size() % 8) block_.push_back(0);
        vw_output(reinterpret_cast<const char*>(block_.data()), block_.size());
        number_.clear(), offset_.clear(), name_end_.clear(), value_end_.clear(), first_.clear(),
            second_.clear();
        length_.clear(), width_.clear(), decimals_.clear(), shape_.clear(), special_.clear(),
            bits_.clear();
        type_.clear(), names_.clear(), values_.clear();
    }
    std::vector<double> number_, offset_;
    std::vector<uint32_t> name_end_, value_end_, first_, second_;
    std::vector<int32_t> length_, width_, decimals_;
    std::vector<uint8_t> shape_, special_, bits_, type_, block_;
    std::vector<uint16_t> names_, values_;
    bool first_block_ = true;
};

int write_nowhere(void*, const char*, size_t) { return 0; }

}  // namespace

// 0 when there is not the memory: the page says so for that file alone.
VW_EXPORT(vw_alloc) void* vw_alloc(size_t n) { return std::malloc(n ? n : 1); }
VW_EXPORT(vw_free) void vw_free(void* p) { std::free(p); }

// The bytes the module's allocator has handed out and not had back.
VW_EXPORT(vw_memory_in_use) size_t vw_memory_in_use() { return mallinfo().uordblks; }

// 1 when the library knows the encoding (a NUL-terminated name).
VW_EXPORT(vw_encoding_known) int vw_encoding_known(const char* name)
{
    return varonel_encoding_known(name);
}

// The library's index'th built-in encoding, NULL past the last.
VW_EXPORT(vw_builtin_encoding) const char* vw_builtin_encoding(size_t index)
{
    return varonel_builtin_encoding(index);
}

// Exports the size bytes at data as the file name, in a format of
// options_for, from the code page encoding, as `varonel-export
// --format=F --encoding=E NAME` would. Returns 1, or 0 for an encoding
// the export does not know.
VW_EXPORT(vw_export)
int vw_export(const unsigned char* data, size_t size, const char* name, const char* encoding,
              int format)
{
    exhaust_for(name, format);
    return export_memory(data, size, name, options_for(encoding, format), write_page, nullptr,
                         warn_page);
}

// Exports count files at once, as `varonel-export NAME...` over them in
// this order: file i is size[i] bytes at data[i], named name[i].
VW_EXPORT(vw_export_all)
int vw_export_all(const unsigned char* const* data, const size_t* size, const char* const* name,
                  size_t count, const char* encoding, int format)
{
    for (size_t i = 0; i < count; i++) exhaust_for(name[i], format);
    std::vector<MemoryInput> inputs;
    inputs.reserve(count);
    for (size_t i = 0; i < count; i++) inputs.push_back({data[i], size[i], name[i]});
    return export_memory(inputs.data(), count, options_for(encoding, format), write_page, nullptr,
                         warn_page);
}

// The rows of the size bytes at data, as the export walks the file name
// from the code page encoding: blocks of RowsWriter through vw_output, the
// export's warnings (verdict, dialect, code page) through vw_warning.
// Returns 1, or 0 for an encoding the export does not know.
VW_EXPORT(vw_rows)
int vw_rows(const unsigned char* data, size_t size, const char* name, const char* encoding)
{
    if (!varonel_encoding_known(encoding)) return 0;
    exhaust_for(name, 0);
    ExportOptions options = options_for(encoding, 0);
    std::unique_ptr<Decoder> decoder = Decoder::open(options);
    if (!decoder)
        std::abort();  // a known encoding: only memory wanting, which the page tells as such
    Sink sink(write_nowhere, nullptr);  // the rows go out by themselves
    RowsWriter writer;
    ExportSession run{options, NameFilter(options.names), writer, sink, warn_page};
    EntryReader reader(*decoder, data, size);
    export_stream(run, reader, name);
    return 1;
}
