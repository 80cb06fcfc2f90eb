#include "mem_format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixture.h"
#include "mem_value.h"
#include "mem_vdbase.h"

namespace {

MEM_DEF header(unsigned char type, unsigned char mlen, unsigned char mdec)
{
    // The bytes after 'X' are zero, so the name ends after one character and only the type and the
    // two length bytes vary.
    unsigned char raw[32] = {'X'};
    raw[11] = type;
    raw[16] = mlen;
    raw[17] = mdec;
    return mem_header(raw);
}

TEST(EntrySize, ByTypeAndLength)
{
    struct Case {
        unsigned char type, mlen, mdec;
        uint32_t size;
    } cases[] = {
        {'C', 5, 1, 293},                            // 261 value bytes
        {'C', 0, 0, 32},          {0xC3, 6, 0, 38},  // bit 7 is ignored
        {'C', 0xE0, 0xFF, 65536}, {'C', 0xFF, 0xFF, 65567},
        {0xCE, 12, 1, 40},        {'N', 200, 99, 40},  // a number's width and decimals play no part
        {0xC4, 0, 0, 40},         {0xCC, 0, 0, 33},
        {0xD4, 8, 0, 40},                            // a timestamp takes its 8 value bytes
        {'c', 50, 0, 32},                            // lower case is another type
        {'A', 0, 0, 36},          {0xC1, 9, 9, 36},  // an array's rows and columns
        {'X', 5, 2, 32},          {0x80, 9, 9, 32},
    };
    for (const Case& c : cases) {
        MEM_DEF mem = header(c.type, c.mlen, c.mdec);
        EXPECT_EQ(entry_size(mem), c.size) << "type 0x" << std::hex << int(c.type) << std::dec
                                           << " mlen " << int(c.mlen) << " mdec " << int(c.mdec);
        EXPECT_EQ(mem_value_size(mem), c.size - 32);
    }
}

TEST(NameTest, AcceptsAtMostElevenCharacters)
{
    struct Case {
        const char* description;
        unsigned name_len;
        int ok;
    } cases[] = {
        {"C TENCHARSXX \"a\"", 10, 1},
        {"C ELEVENCHARS \"a\"", 12, 0},      // the name runs into mtype 'C'
        {"X ELEVENCHARS type=0x00", 11, 1},  // mtype 0 ends it
        {"X A type=0x00", 1, 1},
    };
    for (const Case& c : cases) {
        std::vector<unsigned char> e = mem_bytes(c.description);
        EXPECT_EQ(mem_name_ok(e.data()), c.ok) << c.description;
        // The length is compared only for accepted names; a rejected one has run on into the
        // header fields behind it.
        if (c.ok) {
            EXPECT_EQ(mem_name_len(e.data()), c.name_len) << c.description;
        }
    }
}

TEST(NameTest, NameWithoutNulIsBoundedByTheHeader)
{
    std::vector<unsigned char> e(40, 'A');  // not a NUL anywhere, and bytes past the header
    EXPECT_EQ(mem_name_len(e.data()), 32u);
    EXPECT_EQ(mem_name_ok(e.data()), 0);
}

// An entry as the walk reports it: avail counts the bytes really present, header included. "Hello"
// with its NUL claims 38 bytes, but cut=35 leaves 35.
struct Walked {
    size_t offset;
    size_t avail;
};

std::vector<Walked> walk_all(const std::vector<unsigned char>& bytes)
{
    std::vector<Walked> out;
    MEM_WALK walk = mem_walk_begin(bytes.data(), bytes.size());
    const unsigned char* entry;
    size_t avail;
    while (mem_walk_next(&walk, &entry, &avail)) {
        out.push_back({static_cast<size_t>(entry - bytes.data()), avail});
        // Each entry takes at least its 32 header bytes, so a walk that advances cannot yield more
        // entries than there are bytes. Without this stop a stuck walk would loop forever instead
        // of failing the test.
        if (out.size() > bytes.size()) break;  // a walk that stands still
    }
    return out;
}

TEST(Walk, StopsAtEndOfFileByteShortTailAndEnd)
{
    struct Case {
        const char* description;
        std::vector<Walked> entries;
    } cases[] = {
        {"", {}},
        {"eof", {}},
        {"hex 00 00 00", {}},  // a tail under 32 bytes
        {"N A 1\nL B T\neof", {{0, 40}, {40, 33}}},
        {"N A 1\neof\nN B 2", {{0, 40}}},  // nothing after 0x1A
        {"X A\nX B\nhex 41 42", {{0, 32}, {32, 32}}},
        {"C A \"Hello\" cut=35", {{0, 35}}},           // value cut short
        {"C A len=0xE0 dec=0xFF \"abc\"", {{0, 36}}},  // 65536 bytes claimed
        {"L A T\nC B len=0 dec=0 cut=32\nN C 1", {{0, 33}, {33, 32}, {65, 40}}},
        // A long name's bytes are the entry's; a long string's length is its own.
        {"C PALONGNAMEXY \"ab\"\nL B T", {{0, 49}, {49, 33}}},
        {"H H \"abc\"\nL B T", {{0, 36}, {36, 33}}},
        {"C PALONGNAMEXY \"ab\" cut=33", {{0, 33}}},
    };
    for (const Case& c : cases) {
        std::vector<Walked> got = walk_all(mem_bytes(c.description));
        ASSERT_EQ(got.size(), c.entries.size()) << c.description;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].offset, c.entries[i].offset) << c.description << " #" << i;
            EXPECT_EQ(got[i].avail, c.entries[i].avail) << c.description << " #" << i;
        }
    }
}

TEST(Walk, EndedWalkStaysEnded)
{
    // The entry claims 65504 value bytes, 65536 with its header, but only 36 are there. In 16 bits
    // that size would be 0 and the same entry would come back again.
    std::vector<unsigned char> bytes = mem_bytes("C A len=0xE0 dec=0xFF \"abc\"");
    MEM_WALK walk = mem_walk_begin(bytes.data(), bytes.size());
    const unsigned char* entry;
    size_t avail;
    ASSERT_EQ(mem_walk_next(&walk, &entry, &avail), 1);
    EXPECT_EQ(mem_walk_next(&walk, &entry, &avail), 0);
    EXPECT_EQ(mem_walk_next(&walk, &entry, &avail), 0);
}

}  // namespace

namespace {

// Visual dBase's layout: each entry handed out in the form the lines read,
// its date an 80-bit extended day number; a type no rule reads ends it.
TEST(Walk, VisualDbaseEntries)
{
    std::vector<unsigned char> bytes =
        mem_bytes("visual-dbase\nD DTODAY 2450417\nL PAID T\nF N 1\nD LONGERTHANTEN 2448000\neof");
    MEM_WALK walk = mem_walk_begin(bytes.data(), bytes.size());
    std::vector<std::string> seen;
    const unsigned char* entry;
    size_t avail;
    while (mem_walk_next(&walk, &entry, &avail)) {
        MEM_PARTS p = mem_parts(entry, avail);
        MEM_VALUE v = mem_value(p.mem, p.value, p.got);
        seen.push_back(std::string(reinterpret_cast<const char*>(p.name), p.name_len) + ":" +
                       std::to_string(v.kind) + ":" + std::to_string(v.julian_day));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"DTODAY:3:2450417", "PAID:4:0", "N:6:0",
                                              "LONGERTHANTEN:3:2448000"}));
    // The issue's bytes of day 2450417, and a type no rule reads.
    const unsigned char day[] = {0, 0, 0, 0, 0, 0xC4, 0x8F, 0x95, 0x14, 0x40};
    EXPECT_EQ(mem_extended(day), 2450417.0);
    std::vector<unsigned char> odd = mem_bytes("visual-dbase\nL A T\nL B T");
    odd[MEM_VDB_HEADER_SIZE + 3] = 0xC3;
    walk = mem_walk_begin(odd.data(), odd.size());
    EXPECT_EQ(mem_walk_next(&walk, &entry, &avail), 0);
}

}  // namespace
