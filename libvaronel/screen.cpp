// The library's face of the core's rules for saved screens and colour
// settings (core/mem_screen.h), so that every caller tells them alike.
#include "mem_screen.h"
#include "varonel.h"

#include <memory>
#include <new>

int varonel_screen_shape(const void* bytes, size_t len, int* rows, int* columns)
{
    int r = 0, c = 0;
    if (!mem_screen_shape(static_cast<const unsigned char*>(bytes), len, &r, &c)) return 0;
    if (rows) *rows = r;
    if (columns) *columns = c;
    return 1;
}

int varonel_colours(const char* text, size_t len, varonel_colour* out, size_t room, size_t* count)
{
    // The core's pairs into a buffer of their own type, then copied: a
    // setting rarely holds more than the ten slots xBase knows.
    MemColour local[16];
    std::unique_ptr<MemColour[]> heap;
    MemColour* pairs = local;
    if (!out) room = 0;
    if (room > 16) {
        heap.reset(new (std::nothrow) MemColour[room]);
        if (!heap) return VARONEL_E_NOMEM;
        pairs = heap.get();
    }
    size_t n = 0;
    if (!mem_colours(text, len, pairs, room, &n)) return 0;
    for (size_t i = 0; i < room && i < n; i++)
        out[i] = {pairs[i].foreground, pairs[i].background, pairs[i].bright, pairs[i].blink};
    if (count) *count = n;
    return 1;
}
