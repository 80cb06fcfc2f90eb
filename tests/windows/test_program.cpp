// The real, built varonel program on a display (headless): it runs the
// desktop edition and ends with 0 when its window is closed or File/Exit is
// chosen. A toolkit input plugin plays the user (driver/varonel_driver.cpp).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program_runner.h"

namespace {

Result RunDriven(const std::string& script, const std::string& cwd,
                 const std::vector<std::string>& args = {})
{
    std::vector<std::string> argv = {VARONEL};
    argv.insert(argv.end(), args.begin(), args.end());
    return run_plain(argv, cwd, "",
                     {"QT_QPA_PLATFORM=offscreen", "DISPLAY", "WAYLAND_DISPLAY",
                      std::string("QT_PLUGIN_PATH=") + DRIVER_PLUGIN_PATH,
                      "QT_QPA_GENERIC_PLUGINS=varonel_driver:" + script});
}

TEST(DesktopProgram, ClosingOrExitEndsWithZero)
{
    TempDir dir;
    write_file(dir / "A.MEM", mem_bytes("L OK T\neof\n"));
    struct {
        const char* script;
        std::vector<std::string> args;
    } cases[] = {
        {"close", {}},
        {"exit", {}},
        {"open=A;close", {}},
        {"open=A;exit", {}},
        // The first file named is opened, the others ignored.
        {"exit", {"A.MEM", "more"}},
    };
    for (auto& c : cases) {
        Result r = RunDriven(c.script, dir.path, c.args);
        EXPECT_EQ(exit_code(r.status), 0) << c.script;
        EXPECT_EQ(r.out, "") << c.script << ": the desktop edition prints nothing";
    }
}

}  // namespace
