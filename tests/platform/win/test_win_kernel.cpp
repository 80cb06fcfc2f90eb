// KERNEL services: OpenFile's error numbers and name matching, reads,
// local memory blocks, string helpers, the fatal exit.
#include "winapi.h"
#include "wintest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Runs the file calls against a fresh temporary directory for each test, removed again in
// TearDown. SetUp fills it with names chosen for the matching rules, and p() turns a name into a
// full path, so most tests don't depend on the current directory. The memory, string and exit
// tests need no files and don't use this fixture.
class KernelTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        std::string tmpl = (fs::temp_directory_path() / "kernelXXXXXX").string();
        ASSERT_TRUE(mkdtemp(tmpl.data()));
        root = tmpl;
        std::ofstream(root + "/DATA.MEM") << "hello";
        // These two names differ only in case, so the file system must be case-sensitive for both
        // files to exist.
        std::ofstream(root + "/two.mem") << "1";
        std::ofstream(root + "/TWO.MEM") << "2";
        std::ofstream(root + "/noext") << "n";
        fs::create_directory(root + "/sub");
    }
    void TearDown() override { fs::remove_all(root); }
    std::string p(const char* name) { return root + "/" + name; }
    std::string root;
};

TEST_F(KernelTest, OpenFileErrorCodesAsDosGaveThem)
{
    struct {
        const char* name;
        UINT mode;
        bool opens;
        WORD err;
    } cases[] = {
        {"DATA.MEM", OF_READ, true, 0},
        {"data.mem", OF_READ, true, 0},  // the one name that matches without case
        {"two.mem", OF_READ, true, 0},   // exact name first
        {"Two.Mem", OF_READ, false, 2},  // two names match: none is taken
        {"noext.", OF_READ, true, 0},    // the old way of typing "no extension"
        {"NOEXT.", OF_READ, true, 0},
        {"missing.mem", OF_READ, false, 2},
        {"nodir/x.mem", OF_READ, false, 3},
        {"DATA.MEM/x", OF_READ, false, 3},
        {"sub", OF_READ, false, 5},  // a directory cannot be opened
    };
    for (auto& c : cases) {
        OFSTRUCT of;
        // A value no case expects, so an error code that was never written shows up.
        of.nErrCode = 99;
        HFILE h = OpenFile(p(c.name).c_str(), &of, c.mode);
        EXPECT_EQ(h != HFILE_ERROR, c.opens) << c.name;
        if (c.opens) {
            // 0 is not accepted as the handle of an open file.
            EXPECT_GT(h, 0) << c.name;
            EXPECT_EQ(_lclose(h), 0);
        } else {
            // The code is 2 when the directory exists but the file can't be settled on, and 3 when
            // a part of the path before the last name is missing or is no directory.
            EXPECT_EQ(of.nErrCode, c.err) << c.name;
        }
    }
    OFSTRUCT of;
    EXPECT_EQ(OpenFile("", &of, OF_READ), HFILE_ERROR);
    EXPECT_EQ(of.nErrCode, 2);
}

TEST_F(KernelTest, RelativeNamesCountFromTheCurrentDirectory)
{
    char saved[4096];
    ASSERT_TRUE(getcwd(saved, sizeof saved));
    ASSERT_EQ(chdir(root.c_str()), 0);
    OFSTRUCT of;
    HFILE h = OpenFile("data.MEM", &of, OF_READ);
    EXPECT_NE(h, HFILE_ERROR);
    // The path holds the name as it is on disk, not as it was asked for: "data.MEM" gives
    // DATA.MEM.
    EXPECT_EQ(std::string(of.szPathName), fs::current_path().string() + "/DATA.MEM");
    _lclose(h);
    EXPECT_EQ(OpenFile("sub/none", &of, OF_READ), HFILE_ERROR);
    EXPECT_EQ(of.nErrCode, 2);
    // Must come before TearDown, which removes the directory the process is in.
    ASSERT_EQ(chdir(saved), 0);
}

TEST_F(KernelTest, TooManyOpenFiles)
{
    std::vector<HFILE> open;
    OFSTRUCT of;
    for (;;) {
        HFILE h = OpenFile(p("DATA.MEM").c_str(), &of, OF_READ);
        if (h == HFILE_ERROR) break;
        open.push_back(h);
        // Bounds the loop in case OpenFile never reports a limit.
        ASSERT_LT(open.size(), 1000u);
    }
    EXPECT_EQ(of.nErrCode, 4);
    EXPECT_GE(open.size(), 8u);
    EXPECT_EQ(_lclose(open.back()), 0);
    HFILE again = OpenFile(p("DATA.MEM").c_str(), &of, OF_READ);
    EXPECT_NE(again, HFILE_ERROR);
    // Puts the new handle in place of the closed one, so the loop below closes each open handle
    // once.
    open.back() = again;
    for (HFILE h : open) _lclose(h);
}

TEST_F(KernelTest, ReadAndClose)
{
    OFSTRUCT of;
    HFILE h = OpenFile(p("DATA.MEM").c_str(), &of, OF_READ);
    ASSERT_NE(h, HFILE_ERROR);
    char buf[16] = {};
    // Asks for 16 bytes and gets the 5 there are. The buffer was zeroed, so the text is terminated
    // although _lread adds no terminator.
    EXPECT_EQ(_lread(h, buf, sizeof buf), 5);
    EXPECT_STREQ(buf, "hello");
    EXPECT_EQ(_lread(h, buf, sizeof buf), 0);
    EXPECT_EQ(_lclose(h), 0);
    EXPECT_EQ(_lclose(h), HFILE_ERROR);
    EXPECT_EQ(_lread(h, buf, sizeof buf), -1);
}

TEST(LocalMemory, BlocksLockAndFree)
{
    HLOCAL h = LocalAlloc(LMEM_MOVEABLE, 32768);
    ASSERT_NE(h, 0);
    char* a = LocalLock(h);
    ASSERT_NE(a, nullptr);
    a[0] = 'M';
    // The last byte of the 32768 asked for.
    a[32767] = 'Z';
    // A second lock gives the same address and raises the lock count to 2. The first unlock leaves
    // 1 and returns TRUE, the second reaches 0 and returns FALSE.
    EXPECT_EQ(LocalLock(h), a);
    EXPECT_TRUE(LocalUnlock(h));  // still locked once
    EXPECT_FALSE(LocalUnlock(h));
    EXPECT_EQ(LocalFree(h), 0);
    EXPECT_EQ(LocalLock(h), nullptr);
    // LocalFree returns 0 on success and the handle itself on failure, here because the block is
    // already gone.
    EXPECT_EQ(LocalFree(h), h);
    HLOCAL empty = LocalAlloc(LMEM_MOVEABLE, 0);
    EXPECT_NE(LocalLock(empty), nullptr);
    LocalFree(empty);
}

TEST(LocalMemory, FailureHook)
{
    // Makes just the next allocation fail; the one after it succeeds again.
    WinTestFailLocalAlloc(1);
    EXPECT_EQ(LocalAlloc(LMEM_MOVEABLE, 10), 0);
    HLOCAL h = LocalAlloc(LMEM_MOVEABLE, 10);
    EXPECT_NE(h, 0);
    LocalFree(h);
}

TEST(Strings, HelpersStayInTheirBuffers)
{
    char buf[32] = "Varonel";
    EXPECT_EQ(lstrlen(buf), 7);
    EXPECT_EQ(lstrlen(nullptr), 0);
    lstrcat(buf, " - ");
    lstrcat(buf, "A.MEM");
    EXPECT_STREQ(buf, "Varonel - A.MEM");
    lstrcpy(buf, "x");
    EXPECT_STREQ(buf, "x");
    char four[4];
    lstrcpyn(four, "abcdef", sizeof four);
    EXPECT_STREQ(four, "abc");
    const char* s = "C:\\DATA";
    EXPECT_EQ(AnsiPrev(s, s + 3), s + 2);
    // At the start of the string AnsiPrev stays there instead of stepping in front of it.
    EXPECT_EQ(AnsiPrev(s, s), s);
    char out[80];
    EXPECT_EQ(wnsprintf(out, sizeof out, "%s - %s", "Varonel", "A.MEM"), 15);
    EXPECT_STREQ(out, "Varonel - A.MEM");
    char small[8];
    // The result counts the characters written, not the length of the full text: 7 and the
    // terminator fill the 8 bytes.
    EXPECT_EQ(wnsprintf(small, sizeof small, "File %s, Line %d", "windmain", 42), 7);
    EXPECT_STREQ(small, "File wi");
    std::string big(2000, 'x');
    std::string wide(2048, '\1');
    // The limit is 1024 although the string is larger. 1023 characters and a terminator at index
    // 1023 use it up, and the marker at index 1024 must survive.
    EXPECT_EQ(wnsprintf(wide.data(), 1024, "%s", big.c_str()), 1023);
    EXPECT_EQ(wide[1023], '\0');
    EXPECT_EQ(wide[1024], '\1');
}

TEST(FatalExitDeathTest, EndsAtOnceWithItsCode)
{
    // In this style the test program is started afresh for the child process, rather than only
    // forked.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(FatalExit(3), ::testing::ExitedWithCode(3), "");
    // An exit status keeps only its low eight bits, so -1 arrives as 255.
    EXPECT_EXIT(FatalExit(-1), ::testing::ExitedWithCode(255), "");
}

}  // namespace
