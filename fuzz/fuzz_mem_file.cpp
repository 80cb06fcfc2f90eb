// Any bytes as a .MEM file: both walks, every line of both forms. The
// sanitizers catch a read past the data; the checks catch a line that
// overruns its buffer or a walk that does not move forward.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "entry_line.h"

namespace {

void check(bool ok)
{
    if (!ok) std::abort();
}

// The desktop walk, over a copy of exactly the input's size so that any
// read past it is caught.
void desktop_walk(const std::vector<unsigned char>& data)
{
    MEM_WALK walk = mem_walk_begin(data.data(), data.size());
    const unsigned char* entry;
    size_t avail;
    size_t last = 0;
    bool first = true;
    while (mem_walk_next(&walk, &entry, &avail)) {
        size_t at = static_cast<size_t>(entry - data.data());
        check(first || at > last);
        check(avail >= MEM_HEADER_SIZE && at + avail <= data.size());
        first = false;
        last = at;
        char line[LINE_BUF_SIZE];
        std::memset(line, 0x55, sizeof line);
        if (disp_entry(entry, avail, line)) check(std::memchr(line, 0, sizeof line) != nullptr);
    }
}

// The console walk: headers and values read one after the other, no stop
// at 0x1A, values possibly cut short by the end.
void console_walk(const std::vector<unsigned char>& data)
{
    size_t pos = 0;
    while (data.size() - pos >= MEM_HEADER_SIZE) {
        MEM_DEF mem = mem_header(data.data() + pos);
        pos += MEM_HEADER_SIZE;
        size_t len = mem_value_len(mem);
        size_t got = len < data.size() - pos ? len : data.size() - pos;
        std::vector<unsigned char> value(data.begin() + static_cast<long>(pos),
                                         data.begin() + static_cast<long>(pos + got));
        char text[DOS_LINE_MAX];
        size_t n = dos_entry_text(mem, value.data(), got, text);
        check(n < DOS_LINE_MAX && text[n] == '\0');
        pos += got;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    std::vector<unsigned char> data(bytes, bytes + size);
    desktop_walk(data);
    console_walk(data);
    return 0;
}
