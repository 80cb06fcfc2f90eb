#include "edition.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The environment of one case: "NAME=value" entries.
std::vector<std::string> env_now;

const char* fake_env(const char* name)
{
    size_t n = std::strlen(name);
    for (const std::string& e : env_now)
        if (e.compare(0, n, name) == 0 && e[n] == '=') return e.c_str() + n + 1;
    return nullptr;
}

// Whether the fake X server of a case answers, and whether it was asked.
bool x_up;
int x_asked;

int fake_x(const char* display)
{
    ++x_asked;
    EXPECT_STREQ(display, fake_env("DISPLAY"));
    return x_up;
}

TEST(ChooseEdition, Table)
{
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
        // The export tool, whatever the display; only its exact name.
        {"varonel-export", {}, EDITION_EXPORT},
        {"/usr/bin/varonel-export", {"DISPLAY=:0", "WAYLAND_DISPLAY=wayland-0"}, EDITION_EXPORT},
        {"./varonel-export", {"QT_QPA_PLATFORM=offscreen"}, EDITION_EXPORT},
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
        EXPECT_EQ(choose_edition(c.argv0, fake_env, fake_x), c.expected)
            << (c.argv0 ? c.argv0 : "(no argv0)") << (c.x_up ? "" : ", X not answering");
    }
}

TEST(ChooseEdition, AsksTheXServerOnlyWhenItDecides)
{
    x_up = true;
    for (std::vector<std::string> env : std::vector<std::vector<std::string>>{
             {}, {"WAYLAND_DISPLAY=w", "DISPLAY=:0"}, {"QT_QPA_PLATFORM=xcb", "DISPLAY=:0"}}) {
        env_now = env;
        x_asked = 0;
        choose_edition("varonel", fake_env, fake_x);
        EXPECT_EQ(x_asked, 0);
    }
    env_now = {"DISPLAY=:0"};
    x_asked = 0;
    choose_edition("dravell", fake_env, fake_x);
    choose_edition("varonel-export", fake_env, fake_x);
    EXPECT_EQ(x_asked, 0);
    choose_edition("varonel", fake_env, fake_x);
    EXPECT_EQ(x_asked, 1);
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
    for (const Case& c : cases)
        EXPECT_EQ(windows_base_is(c.argv0, c.name), c.expected)
            << (c.argv0 ? c.argv0 : "(no argv0)") << " as " << c.name;
}

}  // namespace
