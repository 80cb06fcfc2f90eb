// The page's WebAssembly, continued: the library's rules for saved screens
// and colour settings, and two held files compared as varonel-export
// --compare compares them (its JSON Lines, through the page's output).
#include <cstring>
#include <memory>

#include "compare.h"
#include "entry_reader.h"
#include "export_options.h"
#include "sink.h"
#include "varonel.h"

#define VW_EXPORT(name) extern "C" __attribute__((export_name(#name)))
#define VW_IMPORT(name) extern "C" __attribute__((import_module("env"), import_name(#name)))

VW_IMPORT(vw_output) void vw_output(const char* p, size_t n);

namespace {

int write_page(void*, const char* p, size_t n)
{
    vw_output(p, n);
    return 0;
}

struct Bytes {
    const unsigned char* data;
    size_t size, at;
};

ptrdiff_t read_bytes(void* ctx, void* buf, size_t n)
{
    auto* b = static_cast<Bytes*>(ctx);
    size_t k = b->size - b->at < n ? b->size - b->at : n;
    std::memcpy(buf, b->data + b->at, k);
    b->at += k;
    return static_cast<ptrdiff_t>(k);
}

}  // namespace

// The rows of a saved screen in the size bytes at data (its columns are
// 80), or 0 when they do not read as one.
VW_EXPORT(vw_screen_shape) int vw_screen_shape(const unsigned char* data, size_t size)
{
    int rows = 0;
    return varonel_screen_shape(data, size, &rows, nullptr) ? rows : 0;
}

// The pairs of the colour setting in the size bytes of text at text, four
// ints each (foreground, background, bright, blink) into out, up to room
// pairs; returns how many the setting holds, or -1 when it is none.
VW_EXPORT(vw_colours) int vw_colours(const char* text, size_t size, int* out, size_t room)
{
    size_t n = 0;
    auto* pairs = reinterpret_cast<varonel_colour*>(out);
    static_assert(sizeof(varonel_colour) == 4 * sizeof(int), "four ints a pair");
    if (varonel_colours(text, size, pairs, room, &n) != 1) return -1;
    return static_cast<int>(n);
}

// Compares file a (size_a bytes) with file b in the code page encoding:
// the differences as JSON Lines into the page's output. Returns how many,
// or -1 for an encoding the export does not know.
VW_EXPORT(vw_compare)
int vw_compare(const unsigned char* a, size_t size_a, const unsigned char* b, size_t size_b,
               const char* encoding)
{
    ExportOptions options;
    options.encoding = encoding;
    std::unique_ptr<Decoder> decoder = Decoder::open(options);
    if (!decoder) return -1;
    NameFilter all({});
    ComparedFile files[2];
    Bytes inputs[2] = {{a, size_a, 0}, {b, size_b, 0}};
    for (int i = 0; i < 2; i++) {
        EntryReader reader(*decoder, read_bytes, &inputs[i]);
        read_compared(reader, all, files[i]);
    }
    auto sink = std::make_unique<Sink>(write_page, nullptr);
    size_t n = write_differences(files[0], files[1], Format::JSONL, false, options, *sink);
    sink->flush();
    return static_cast<int>(n);
}
