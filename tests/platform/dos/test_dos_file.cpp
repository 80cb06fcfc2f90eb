/*
 * Checks the DOS-style file calls against real files in a temporary directory. One test drives a
 * single handle through a long random run of reads and seeds, keeping the expected position and
 * the file's bytes in memory and comparing after each step. The other opens a small set of names
 * that differ in case and tells by the first byte which file was reached. Handles come from
 * dos_open, -1 means failure, and a closed handle must be refused.
 */
#include "dosio.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "program_runner.h"

namespace {

// The i / 251 term shifts the pattern as it goes on. With i * 7 alone it would repeat every 256
// bytes, and a read from the wrong block could pass; here offset 0 holds 0 and offset 256 holds 1.
std::vector<unsigned char> pattern(size_t n)
{
    std::vector<unsigned char> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<unsigned char>(i * 7 + i / 251);
    return v;
}

// Whatever the buffer underneath does, reads and moves of the position give
// what the file itself gives: checked against the bytes, over random runs
// of short, long and empty reads and moves inside, behind and past the data.
TEST(DosFile, ReadsAndMovesAsTheFileItself)
{
    TempDir dir;
    const std::vector<unsigned char> data = pattern(200000);
    write_file(dir / "f", data);
    int h = dos_open((dir / "f").c_str());
    ASSERT_GE(h, 0);

    std::mt19937 rng(12345);
    long pos = 0;
    std::vector<unsigned char> buf(70000);
    for (int step = 0; step < 20000; ++step) {
        unsigned op = rng() % 10;
        if (op < 6) {
            unsigned sizes[] = {0, 1, 8, 32, 4000, 40000, 65535};
            unsigned n = op < 3 ? rng() % 64 : sizes[rng() % 7];
            int got = dos_read(h, buf.data(), n);
            // Past the end the difference is negative and is raised to 0: at 200500 of 200000
            // bytes a read must return 0, not an error.
            long expect =
                std::min<long>(n, std::max<long>(0, static_cast<long>(data.size()) - pos));
            ASSERT_EQ(got, expect) << "step " << step << " read " << n << " at " << pos;
            ASSERT_TRUE(std::equal(buf.begin(), buf.begin() + got, data.begin() + pos))
                << "step " << step;
            pos += got;
        } else if (op < 8) {
            long target = static_cast<long>(rng() % (data.size() + 1000));
            ASSERT_EQ(dos_lseek(h, target, DOS_SEEK_SET), target) << "step " << step;
            pos = target;
        } else {
            long by = static_cast<long>(rng() % 2000) - 1000;
            // Keeps the move from going before the start, which is an error and is tested after
            // the loop. At 300, a move of -700 becomes -300.
            if (pos + by < 0) by = -pos;
            ASSERT_EQ(dos_lseek(h, by, DOS_SEEK_CUR), pos + by) << "step " << step;
            pos += by;
        }
        ASSERT_EQ(dos_lseek(h, 0, DOS_SEEK_CUR), pos) << "step " << step;
    }
    EXPECT_EQ(dos_lseek(h, -1, DOS_SEEK_SET), -1);
    EXPECT_EQ(dos_lseek(h, 0, DOS_SEEK_CUR), pos);  // a failed move leaves it
    EXPECT_EQ(dos_close(h), 0);
    EXPECT_EQ(dos_read(h, buf.data(), 1), -1);  // closed
    EXPECT_EQ(dos_close(h), -1);
}

TEST(DosFile, NamesAreFoundWithoutRegardToCaseWhenThereIsOneMatch)
{
    TempDir dir;
    std::filesystem::create_directory(dir / "Sub");
    std::filesystem::create_directory(dir / "adir");
    // Each file holds the first letter of its own name, the character after "Sub/", so two.mem and
    // TWO.MEM can be told apart.
    for (const char* f : {"Sub/Mixed.Mem", "Sub/two.mem", "Sub/TWO.MEM", "Sub/exact", "Sub/EXACT"})
        write_file(dir / f, {static_cast<unsigned char>(f[4])});
    struct Case {
        const char* name;
        int opens;        // 0: -1 expected
        char first_byte;  // tells which file opened
    };
    const Case cases[] = {
        {"Sub/Mixed.Mem", 1, 'M'},
        {"Sub/MIXED.MEM", 1, 'M'},
        {"Sub/mixed.mem", 1, 'M'},
        {"Sub/exact", 1, 'e'},
        {"Sub/EXACT", 1, 'E'},  // the exact name wins
        {"Sub/Exact", 0, 0},    // two others match
        {"Sub/two.MEM", 0, 0},
        {"Sub/nothing", 0, 0},
        {"sub/Mixed.Mem", 0, 0},  // only the last part is matched
        {"adir", 0, 0},
        {"ADIR", 0, 0},  // directories are no files
        {"Sub/", 0, 0},
        {"", 0, 0},
    };
    for (const Case& c : cases) {
        int h = dos_open((dir.path + "/" + c.name).c_str());
        if (!c.opens) {
            EXPECT_EQ(h, -1) << c.name;
            // Closes a handle that should not have been given, so that a failing case does not
            // leak it.
            if (h >= 0) dos_close(h);
            continue;
        }
        ASSERT_GE(h, 0) << c.name;
        unsigned char b = 0;
        EXPECT_EQ(dos_read(h, &b, 1), 1) << c.name;
        EXPECT_EQ(b, static_cast<unsigned char>(c.first_byte)) << c.name;
        dos_close(h);
    }
}

}  // namespace
