/*
 * Checks choose_edition against a table of program names and environments. Each row is loaded into
 * env_now, which fake_env searches in place of the process environment, so the result does not
 * hang on the machine's own display settings. The row has to be loaded before the call, since
 * fake_env reads whatever env_now holds at that moment.
 */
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
    // The '=' test rejects names that merely begin alike. "DISPLAY=" yields an empty string, not
    // null, so set-but-empty stays distinct from unset.
    for (const std::string& e : env_now)
        if (e.compare(0, n, name) == 0 && e[n] == '=') return e.c_str() + n + 1;
    return nullptr;
}

TEST(ChooseEdition, Table)
{
    struct Case {
        const char* argv0;
        std::vector<std::string> env;
        EDITION expected;
    };
    const Case cases[] = {
        {"dravell", {}, EDITION_CONSOLE},
        {"/usr/local/bin/dravell", {"DISPLAY=:0"}, EDITION_CONSOLE},   // the name decides first
        {"./dravell", {"WAYLAND_DISPLAY=wayland-0", "QT_QPA_PLATFORM=xcb"}, EDITION_CONSOLE},
        {"varonel", {}, EDITION_CONSOLE},
        {"/opt/bin/varonel", {"DISPLAY=:0"}, EDITION_DESKTOP},
        {"varonel", {"WAYLAND_DISPLAY=wayland-0"}, EDITION_DESKTOP},
        {"varonel", {"QT_QPA_PLATFORM=offscreen"}, EDITION_DESKTOP},
        {"varonel", {"DISPLAY="}, EDITION_CONSOLE},                    // empty names nothing
        {"varonel", {"TERM=xterm"}, EDITION_CONSOLE},
        {"dravell-old", {"DISPLAY=:0"}, EDITION_DESKTOP},              // not the console name
        {"/bin/dravell/varonel", {"DISPLAY=:0"}, EDITION_DESKTOP},
        {nullptr, {}, EDITION_CONSOLE},
    };
    for (const Case& c : cases) {
        env_now = c.env;
        EXPECT_EQ(choose_edition(c.argv0, fake_env), c.expected) << (c.argv0 ? c.argv0 : "(no argv0)");
    }
}

} // namespace
