// The one executable under its two names.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "program_runner.h"

namespace {

TEST(OneExecutable, DravellIsASymlinkToVaronel)
{
    std::filesystem::path link = DRAVELL;
    ASSERT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(std::filesystem::read_symlink(link), "varonel");
    EXPECT_TRUE(std::filesystem::equivalent(link, VARONEL));
}

// dravell runs the console edition with or without a display; varonel runs
// it without one, also where DISPLAY names a server that is not there (with
// a display it runs the desktop edition: tests/windows).
TEST(OneExecutable, BothNamesRunTheConsoleEdition)
{
    TempDir dir;
    write_file(dir / "a.mem", mem_bytes("L OK T\neof\n"));
    const std::string expected = BANNER + "File : a.mem\n\nOK          ( L,   1)  .T.\n";
    for (const char* program : {DRAVELL, VARONEL}) {
        for (const char* display : {"DISPLAY", "DISPLAY=:7613"}) {
            Result r = run_plain({program, "a.mem"}, dir.path, "",
                                 {display, "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"});
            EXPECT_EQ(r.out, expected) << program << " " << display;
            EXPECT_EQ(exit_code(r.status), 0) << program << " " << display;
        }
    }
}

}  // namespace
