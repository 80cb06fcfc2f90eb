// The value buffer of the listing loop, seen through the heap it draws on:
// a block only for a value longer than the buffer in use, sized exactly,
// and a clear end when no block can be had. The edition runs in a child
// process, since it ends the program itself.
#include "dravell.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "program_runner.h"
#include "value_block.h"

namespace {

std::vector<size_t> asked;    // the sizes asked for, in the child
size_t fail_from = SIZE_MAX;  // requests this large fail

}  // namespace

// In place of the edition's own: linked from here, the library's is not.
void* value_block_alloc(size_t size)
{
    asked.push_back(size);
    return size >= fail_from ? nullptr : std::malloc(size);
}

namespace {

// Runs dravell_main on path in a child; standard output comes back, then
// the sizes asked for as "asked: ..." when the edition returned.
Result run_edition(const std::string& path, size_t fail_at)
{
    int out[2];
    if (pipe(out) != 0) return Result{};
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        int null = open("/dev/null", O_RDONLY);
        dup2(null, 0);
        dup2(out[1], 1);
        close(out[0]);
        close(out[1]);
        fail_from = fail_at;
        int rc = dravell_main(path.c_str());
        std::printf("asked:");
        for (size_t n : asked) std::printf(" %zu", n);
        std::fflush(stdout);
        _exit(rc);
    }
    close(out[1]);
    return collect_child(pid, out[0], "dravell_main");
}

const char* const LONG_VALUES = "C A4000 repeat=3999 \"a\"\n"  // 4000 bytes: the fixed buffer
                                "C B5000 repeat=4999 \"b\"\n"
                                "C C100 \"c\"\n"
                                "C D5000 repeat=4999 \"d\"\n"  // fits the block of 5000
                                "C E6000 repeat=5999 \"e\"\n"
                                "C F4500 repeat=4499 \"f\"\n"
                                "eof\n";

TEST(ValueBuffer, GrowsOnlyForALongerValueAndToItsSize)
{
    TempDir dir;
    write_file(dir / "v.mem", mem_bytes(LONG_VALUES));
    Result r = run_edition(dir / "v.mem", SIZE_MAX);
    EXPECT_EQ(exit_code(r.status), 0);
    EXPECT_NE(r.out.find("\nF4500       ( C, 4499)  fff"), std::string::npos);
    EXPECT_EQ(r.out.substr(r.out.find("asked:")), "asked: 5000 6000");
}

TEST(ValueBuffer, NoBlockForALongValueEndsWithAMessage)
{
    TempDir dir;
    write_file(dir / "v.mem", mem_bytes(LONG_VALUES));
    Result r = run_edition(dir / "v.mem", 6000);
    EXPECT_EQ(exit_code(r.status), 1);
    std::string head = BANNER + "File : " + (dir / "v.mem") + "\n";
    ASSERT_EQ(r.out.substr(0, head.size()), head);
    std::string tail = "\nD5000       ( C, 4999)  " + std::string(55, 'd') +
                       "\nNot enough memory for a value of 6000 bytes\n";
    ASSERT_GE(r.out.size(), tail.size());
    EXPECT_EQ(r.out.substr(r.out.size() - tail.size()), tail);
    EXPECT_EQ(r.out.find("E6000"), std::string::npos);
}

}  // namespace
