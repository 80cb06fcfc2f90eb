#include "mem_stream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fixture.h"

namespace {

// An input that gives at most `chunk` bytes a call, as a pipe might, and
// fails once `fail_at` bytes have been read.
struct Input {
    std::vector<unsigned char> bytes;
    size_t pos = 0;
    size_t fail_at = SIZE_MAX;
};

// Reads like read(2) in a loop: the whole count unless the input ends.
int read_input(void* ctx, void* buf, unsigned n)
{
    Input* in = static_cast<Input*>(ctx);
    if (in->pos >= in->fail_at) return -1;
    size_t take = std::min<size_t>(n, in->bytes.size() - in->pos);
    if (take) std::memcpy(buf, in->bytes.data() + in->pos, take);
    in->pos += take;
    return static_cast<int>(take);
}

// "name@offset:got/len" for every entry of the walk.
std::string walk(Input& in, MEM_STREAM* out = nullptr)
{
    MEM_STREAM s = mem_stream_begin(read_input, &in);
    static unsigned char value[MEM_VALUE_MAX], long_name[MEM_LONG_NAME_MAX];
    MEM_DEF mem;
    std::string seen;
    for (long long offset = s.offset; mem_read_header(&s, &mem); offset = s.offset) {
        std::string name(mem.mname, strnlen(mem.mname, sizeof mem.mname));
        if (mem_long_name(mem))
            name.assign(reinterpret_cast<char*>(long_name), mem_read_long_name(&s, long_name));
        uint32_t len = mem_value_size(mem);
        uint32_t got = mem_read_value(&s, value, len);
        if (s.error) break;
        seen += name + "@" + std::to_string(offset) + ":" + std::to_string(got) + "/" +
                std::to_string(len) + " ";
    }
    if (out) *out = s;
    return seen;
}

TEST(MemStream, WalksEntryByEntry)
{
    struct Case {
        std::string description;
        const char* expected;
    };
    const Case cases[] = {
        {"C A \"abc\"\nN B 1\nL C T\nX D len=3\n", "A@0:4/4 B@36:8/8 C@76:1/1 D@109:0/0 "},
        // The end-of-file byte ends the walk only as a short tail does.
        {"L A T\neof\n", "A@0:1/1 "},
        {"L A T\neof\nhex 00 00 00\n", "A@0:1/1 "},
        // A timestamp takes its 8 bytes, so the entry after it is in step.
        {"T T 2448000.5\nL B T\n", "T@0:8/8 B@40:1/1 "},
        // A value cut short by the end of the file.
        {"C A repeat=100 \"x\" cut=50\n", "A@0:18/101 "},
        // A long name behind its header, then the value; H's length is
        // header bytes 12-15.
        {"C PALONGNAMEXY \"ab\"\nH H \"abc\"\nL B T\n", "PALONGNAMEXY@0:3/3 H@49:4/4 B@85:1/1 "},
        {"C PALONGNAMEXY \"ab\" cut=40\n", "PALONG@0:0/3 "},
    };
    for (const Case& c : cases) {
        Input in{mem_bytes(c.description)};
        EXPECT_EQ(walk(in), c.expected) << c.description;
    }
}

TEST(MemStream, AfterAnEndOfFileByteWithAHeaderBehindItTheWalkGoesOn)
{
    std::vector<unsigned char> bytes = mem_bytes("L A T\n");
    bytes.push_back(0x1A);
    bytes.insert(bytes.end(), 31, 0);  // 0x1A and 31 bytes: a header of type 0
    Input in{bytes};
    EXPECT_EQ(walk(in), "A@0:1/1 \x1A@33:0/0 ");
}

TEST(MemStream, AFailedReadEndsTheWalkAndSaysSo)
{
    Input in{mem_bytes("L A T\nL B F\nL C T\n"), 0, 40};
    MEM_STREAM s;
    EXPECT_EQ(walk(in, &s), "A@0:1/1 ");
    EXPECT_EQ(s.error, 1);

    Input whole{mem_bytes("L A T\n")};
    EXPECT_EQ(walk(whole, &s), "A@0:1/1 ");
    EXPECT_EQ(s.error, 0);
}

}  // namespace
