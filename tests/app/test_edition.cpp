/*
 * Tests how the edition and the display platform are chosen, and how program names match on
 * Windows, without touching a real display. The fakes gathered in probes answer from file-level
 * state: env_now, x_up, wayland_up and plugins. A test loads that state first, then calls
 * choose_edition or choose_platform, which reach it only through the probe pointers. The state
 * outlives a test, so one that depends on a value must set it itself. The Windows name table uses
 * none of it.
 */
#include "edition.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The environment of one case: "NAME=value" entries.
std::vector<std::string> env_now;

// The pointer returned points into a string of env_now, so it is good only until env_now is next
// assigned; the tests assign it between calls, never during one.
const char* fake_env(const char* name)
{
    size_t n = std::strlen(name);
    // For "DISPLAY", n is 7: "DISPLAY=:0" has its '=' at index 7 and gives ":0". An entry shorter
    // than the name already fails the compare, so e[n] is not reached past its end.
    for (const std::string& e : env_now)
        if (e.compare(0, n, name) == 0 && e[n] == '=') return e.c_str() + n + 1;
    return nullptr;
}

// Whether the fake X server of a case answers, and whether it was asked.
bool x_up;
// Counts up across calls and is never reset by the fake; a test that checks it must zero it first.
int x_asked;

// Besides answering, checks that the caller passes on the value of DISPLAY unchanged. The
// expectation is non-fatal, so a wrong argument fails the test while the case still runs to its
// end.
int fake_x(const char* display)
{
    ++x_asked;
    EXPECT_STREQ(display, fake_env("DISPLAY"));
    return x_up;
}

// Likewise the compositor of WAYLAND_DISPLAY, and the platform plugins
// installed.
bool wayland_up;
std::vector<std::string> plugins;

int fake_wayland(const char* wayland_display, const char* runtime_dir)
{
    EXPECT_STREQ(wayland_display, fake_env("WAYLAND_DISPLAY"));
    // EXPECT_STREQ takes two nulls as equal, so a case without XDG_RUNTIME_DIR requires a null
    // here, not an empty string.
    EXPECT_STREQ(runtime_dir, fake_env("XDG_RUNTIME_DIR"));
    return wayland_up;
}

int fake_plugin(const char* key)
{
    // Whole keys are compared, so a platform entry with options, such as "xcb:nograb", is found
    // only if it is asked for as "xcb".
    for (const std::string& p : plugins)
        if (p == key) return 1;
    return 0;
}

// Filled by position: the order must follow the members of DISPLAY_PROBES.
const DISPLAY_PROBES probes = {fake_env, fake_x, fake_wayland, fake_plugin};

TEST(ChooseEdition, Table)
{
    // x_up defaults to true, so only the rows about a silent server spell it out. It comes last so
    // that the other rows can omit it.
    struct Case {
        const char* argv0;
        std::vector<std::string> env;
        EDITION expected;
        bool x_up = true;
    };
    const Case cases[] = {
        {"dravell", {}, EDITION_CONSOLE},
        {"/usr/local/bin/dravell", {"DISPLAY=:0"}, EDITION_CONSOLE},  // the name decides first
        {"./dravell", {"WAYLAND_DISPLAY=wayland-0", "QT_QPA_PLATFORM=xcb"}, EDITION_CONSOLE},
        {"varonel", {}, EDITION_CONSOLE},
        {"/opt/bin/varonel", {"DISPLAY=:0"}, EDITION_DESKTOP},
        {"varonel", {"WAYLAND_DISPLAY=wayland-0"}, EDITION_DESKTOP},
        {"varonel", {"QT_QPA_PLATFORM=offscreen"}, EDITION_DESKTOP},
        {"varonel", {"DISPLAY="}, EDITION_CONSOLE},  // empty names nothing
        {"varonel", {"TERM=xterm"}, EDITION_CONSOLE},
        {"dravell-old", {"DISPLAY=:0"}, EDITION_DESKTOP},  // not the console name
        {"/bin/dravell/varonel", {"DISPLAY=:0"}, EDITION_DESKTOP},
        {nullptr, {}, EDITION_CONSOLE},
        {"varonel-export2", {"DISPLAY=:0"}, EDITION_DESKTOP},
        {"Varonel-Export", {}, EDITION_CONSOLE},
        {"varonel-exp", {}, EDITION_CONSOLE},
        {"/varonel-export/dravell", {"DISPLAY=:0"}, EDITION_CONSOLE},
        // A DISPLAY whose server does not answer is no display.
        {"varonel", {"DISPLAY=:7"}, EDITION_CONSOLE, false},
        {"varonel", {"DISPLAY=:7", "WAYLAND_DISPLAY=wayland-0"}, EDITION_DESKTOP, false},
        {"varonel", {"DISPLAY=:7", "QT_QPA_PLATFORM=offscreen"}, EDITION_DESKTOP, false},
    };
    for (const Case& c : cases) {
        env_now = c.env;
        x_up = c.x_up;
        EXPECT_EQ(choose_edition(c.argv0, &probes), c.expected)
            << (c.argv0 ? c.argv0 : "(no argv0)") << (c.x_up ? "" : ", X not answering");
    }
}

// Pins down when the X probe runs, which the table of results cannot show: a needless probe would
// leave the edition the same.
TEST(ChooseEdition, AsksTheXServerOnlyWhenItDecides)
{
    x_up = true;
    // No DISPLAY at all, then a DISPLAY beside a variable that settles the matter without it. In
    // the last two, x_up is true, so the result alone would not betray a probe.
    for (std::vector<std::string> env : std::vector<std::vector<std::string>>{
             {}, {"WAYLAND_DISPLAY=w", "DISPLAY=:0"}, {"QT_QPA_PLATFORM=xcb", "DISPLAY=:0"}}) {
        env_now = env;
        x_asked = 0;
        choose_edition("varonel", &probes);
        EXPECT_EQ(x_asked, 0);
    }
    env_now = {"DISPLAY=:0"};
    x_asked = 0;
    choose_edition("dravell", &probes);
    EXPECT_EQ(x_asked, 0);
    // The counter is not zeroed after the console name's call, so the 1 expected below is this
    // call's single probe.
    choose_edition("varonel", &probes);
    EXPECT_EQ(x_asked, 1);
}

TEST(ChoosePlatform, Table)
{
    // The platform expected is compared as a whole string, options and spaces included: "vnc;
    // offscreen " must give "  offscreen ", untrimmed. Where it is null, the exact text of why is
    // compared instead.
    struct Case {
        std::vector<std::string> env;
        bool x_up, wayland_up;
        std::vector<std::string> plugins;
        const char* platform;  // null: none, and why says so
        const char* why = "";
    };
    const std::vector<std::string> all = {"xcb", "wayland", "offscreen"};
    const Case cases[] = {
        // Natively on Wayland, else through the X server.
        {{"WAYLAND_DISPLAY=w", "DISPLAY=:0"}, true, true, all, "wayland"},
        {{"WAYLAND_DISPLAY=w", "DISPLAY=:0"}, true, true, {"xcb"}, "xcb"},
        {{"WAYLAND_DISPLAY=w", "DISPLAY=:0"}, true, false, all, "xcb"},
        {{"DISPLAY=:0"}, true, false, all, "xcb"},
        {{"WAYLAND_DISPLAY=w", "DISPLAY=:0", "XDG_RUNTIME_DIR=/run/u"},
         false,
         true,
         all,
         "wayland"},
        // What each display named came to.
        {{"WAYLAND_DISPLAY=w", "DISPLAY=:0"},
         false,
         false,
         all,
         nullptr,
         "no display available: WAYLAND_DISPLAY=w does not answer; DISPLAY=:0 does not answer"},
        {{"WAYLAND_DISPLAY=w"},
         false,
         true,
         {"xcb"},
         nullptr,
         "no display available: WAYLAND_DISPLAY=w answers, but the Wayland (qt6-wayland) "
         "platform plugin is missing"},
        {{}, true, true, all, nullptr, "no display available (set DISPLAY or WAYLAND_DISPLAY)"},
        {{"DISPLAY="},
         true,
         true,
         all,
         nullptr,
         "no display available (set DISPLAY or WAYLAND_DISPLAY)"},
        // QT_QPA_PLATFORM: the first entry that can start, options kept.
        {{"QT_QPA_PLATFORM=offscreen"}, false, false, all, "offscreen"},
        {{"QT_QPA_PLATFORM=xcb:nograb;offscreen", "DISPLAY=:0"}, true, false, all, "xcb:nograb"},
        {{"QT_QPA_PLATFORM=xcb;offscreen", "DISPLAY=:0"}, false, false, all, "offscreen"},
        {{"QT_QPA_PLATFORM=vnc;  offscreen "}, false, false, all, "  offscreen "},
        {{"QT_QPA_PLATFORM=vnc"},
         true,
         true,
         all,
         nullptr,
         "there is no display platform 'vnc' (QT_QPA_PLATFORM=vnc)"},
        {{"QT_QPA_PLATFORM=wayland", "WAYLAND_DISPLAY=w"},
         true,
         false,
         all,
         nullptr,
         "the display for platform 'wayland' does not answer (QT_QPA_PLATFORM=wayland)"},
        {{"QT_QPA_PLATFORM=;;"},
         true,
         true,
         all,
         nullptr,
         "QT_QPA_PLATFORM names no platform (QT_QPA_PLATFORM=;;)"},
    };
    for (const Case& c : cases) {
        env_now = c.env;
        x_up = c.x_up;
        wayland_up = c.wayland_up;
        plugins = c.plugins;
        // Fresh for each case, so neither a platform nor a reason left by the case before can
        // satisfy this one.
        std::string platform, why;
        std::string label = ::testing::PrintToString(c.env);
        if (c.platform) {
            EXPECT_EQ(choose_platform(&probes, &platform, &why), 1) << label << ": " << why;
            EXPECT_EQ(platform, c.platform) << label;
        } else {
            EXPECT_EQ(choose_platform(&probes, &platform, &why), 0) << label << ": " << platform;
            EXPECT_EQ(why, c.why) << label;
        }
    }
}

}  // namespace

namespace {

// How the names map on Windows, where the program is copied under each
// name and started as C:\dir\DRAVELL.EXE, dravell.exe or dravell.
TEST(WindowsNames, Table)
{
    struct Case {
        const char* argv0;
        const char* name;
        int expected;
    } const cases[] = {
        {"dravell", "dravell", 1},
        {"dravell.exe", "dravell", 1},
        {"C:\\Program Files\\Varonel\\DRAVELL.EXE", "dravell", 1},
        {"C:dravell.Exe", "dravell", 1},
        {"C:/tools/varonel-export.exe", "varonel-export", 1},
        {"dravell.exe.exe", "dravell", 0},
        {"dravell.com", "dravell", 0},
        {"xdravell.exe", "dravell", 0},
        {"dravel.exe", "dravell", 0},
        {".exe", "dravell", 0},
        {"C:\\dravell\\varonel.exe", "dravell", 0},
        {"", "dravell", 0},
        {nullptr, "dravell", 0},
    };
    // A match needs the last path component, less one ".exe" in any letter case, to equal the
    // name. "C:dravell.Exe" matches because the drive colon also ends the directory part;
    // "dravell.exe.exe" would still be "dravell.exe" after one removal, so it gives 0.
    for (const Case& c : cases)
        EXPECT_EQ(windows_base_is(c.argv0, c.name), c.expected)
            << (c.argv0 ? c.argv0 : "(no argv0)") << " as " << c.name;
}

}  // namespace
