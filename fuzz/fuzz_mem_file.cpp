// Any bytes as a .MEM file: both walks, every line of both forms. The
// sanitizers catch a read past the data; the checks catch a line that
// overruns its buffer or a walk that does not move forward.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "entry_line.h"
#include "mem_stream.h"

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
        if (walk.visual_dbase) {
            // Each entry made in the walk's own buffer, in the form below.
            check(entry == walk.form && avail >= MEM_HEADER_SIZE && avail <= sizeof walk.form);
        } else {
            size_t at = static_cast<size_t>(entry - data.data());
            check(first || at > last);
            check(avail >= MEM_HEADER_SIZE && at + avail <= data.size());
            first = false;
            last = at;
        }
        char line[LINE_BUF_SIZE];
        std::memset(line, 0x55, sizeof line);
        if (disp_entry(entry, avail, line)) check(std::memchr(line, 0, sizeof line) != nullptr);
    }
}

// A reader over the input that hands out at most the bytes asked for, from
// a copy of exactly the input's size.
struct Input {
    const std::vector<unsigned char>* data;
    size_t pos;
};

int read_input(void* ctx, void* buf, unsigned n)
{
    Input* in = static_cast<Input*>(ctx);
    size_t left = in->data->size() - in->pos;
    size_t take = n < left ? n : left;
    if (take) std::memcpy(buf, in->data->data() + in->pos, take);
    in->pos += take;
    return static_cast<int>(take);
}

// The console walk: headers and values read one after the other, no stop
// at 0x1A, values possibly cut short by the end.
void console_walk(const std::vector<unsigned char>& data)
{
    Input in{&data, 0};
    MEM_STREAM s = mem_stream_begin(read_input, &in);
    MEM_DEF mem;
    static unsigned char name[MEM_LONG_NAME_MAX];
    static std::vector<unsigned char> value(MEM_VALUE_MAX);
    static std::vector<char> text(DOS_LINE_MAX + 4 * MEM_LONG_NAME_MAX);
    long long last = -1;
    for (long long offset = s.offset; mem_read_header(&s, &mem); offset = s.offset) {
        uint32_t name_len = 0, name_bytes = 0;
        if (mem_long_name(mem)) {
            name_len = mem_read_long_name(&s, name);
            name_bytes = static_cast<uint32_t>(s.offset - offset) - MEM_HEADER_SIZE;
            check(name_bytes <= MEM_LONG_NAME_PREFIX + MEM_LONG_NAME_MAX);
        }
        uint32_t len = mem_value_size(mem);
        check(len <= MEM_LONG_TEXT_MAX);
        if (len > value.size()) value.resize(len);
        uint32_t got = mem_read_value(&s, value.data(), len);
        if (s.error) break;
        check(offset > last && got <= len);
        check(s.offset == offset + MEM_HEADER_SIZE + name_bytes + got);
        check(got == len || static_cast<size_t>(s.offset) == data.size());
        last = offset;
        const unsigned char* shown =
            mem_long_name(mem) ? name : reinterpret_cast<unsigned char*>(&mem);
        size_t shown_len = mem_long_name(mem) ? name_len : mem_name_len(shown);
        size_t n =
            dos_entry_line(mem, shown, shown_len, value.data(), got, text.data(), text.size());
        check(n < text.size() && text[n] == '\0');
    }
    check(!s.error && data.size() - static_cast<size_t>(s.offset) < MEM_HEADER_SIZE);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    std::vector<unsigned char> data(bytes, bytes + size);
    desktop_walk(data);
    console_walk(data);
    return 0;
}
