/*
 * Two decisions are made here from one set of probes: console or desktop edition first, then the
 * platform the desktop window opens on. Both read the environment through value_of, so an empty
 * variable counts as unset. The first takes WAYLAND_DISPLAY or QT_QPA_PLATFORM at its word and
 * connects only to an X display, so the second can still fail and then says why in *why.
 * choose_edition never calls platform_loads, which may be null until choose_platform needs it.
 */
#include "edition.h"

#include <cstring>
#include <string>

#include "name_match.h"
#include "path_parts.h"

namespace {

// A variable's value; null for one not set or empty: an empty value names
// no display.
const char* value_of(const DISPLAY_PROBES* p, const char* name)
{
    const char* value = p->env(name);
    return value && *value ? value : nullptr;
}

bool wayland_up(const DISPLAY_PROBES* p)
{
    const char* w = value_of(p, "WAYLAND_DISPLAY");
    return w && p->wayland_reachable(w, value_of(p, "XDG_RUNTIME_DIR"));
}

bool x_up(const DISPLAY_PROBES* p)
{
    const char* d = value_of(p, "DISPLAY");
    return d && p->x_reachable(d);
}

bool same_letters(const std::string& a, const char* b)
{
    return a.size() == std::strlen(b) && name_equal_any_case(a.c_str(), b);
}

std::string trimmed(const std::string& s)
{
    size_t first = s.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    // For " xcb " first is 1 and the last kept character is at 3, so three characters are taken.
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// QT_QPA_PLATFORM: a list of platforms to try in turn, each perhaps with
// options after a ':'.
int choose_asked(const DISPLAY_PROBES* p, const char* asked, std::string* platform,
                 std::string* why)
{
    std::string reason;
    std::string list = asked;
    // The last entry sets at to one past the size, which ends the loop: "wayland;xcb" gives at 0,
    // 8 and then 12, beyond its size of 11.
    for (size_t at = 0; at <= list.size();) {
        size_t end = list.find(';', at);
        if (end == std::string::npos) end = list.size();
        std::string entry = list.substr(at, end - at);
        at = end + 1;
        // Only the part before ':' is tested; a chosen entry is handed on whole, with its options.
        std::string key = trimmed(entry.substr(0, entry.find(':')));
        if (key.empty()) continue;
        if (!p->platform_loads(key.c_str())) {
            // The first failure is the one reported; later entries do not overwrite it.
            if (reason.empty()) reason = "there is no display platform '" + key + "'";
            continue;
        }
        bool needs_x = same_letters(key, "xcb");
        // Seven letters are compared, so a key such as "wayland-egl" needs the compositor too.
        bool needs_wayland = name_equal_any_case(key.substr(0, 7).c_str(), "wayland");
        if ((needs_x && !x_up(p)) || (needs_wayland && !wayland_up(p))) {
            if (reason.empty()) reason = "the display for platform '" + key + "' does not answer";
            continue;
        }
        *platform = entry;
        return 1;
    }
    *why = (reason.empty() ? "QT_QPA_PLATFORM names no platform" : reason) +
           " (QT_QPA_PLATFORM=" + asked + ")";
    return 0;
}

}  // namespace

int windows_base_is(const char* argv0, const char* name)
{
    if (!argv0) return 0;
    const char* base = argv0;
    for (const char* p = argv0; *p; ++p)
        if (*p == '/' || *p == '\\' || *p == ':') base = p + 1;
    size_t len = std::strlen(base);
    // The length test keeps the pointer from going before base. "C:\bin\VARONEL.EXE" leaves a base
    // of 11 characters, cut to 7.
    if (len >= 4 && name_equal_any_case(base + len - 4, ".exe")) len -= 4;
    return name_equal_any_case(std::string(base, len).c_str(), name);
}

int base_is(const char* argv0, const char* name)
{
#ifdef _WIN32
    return windows_base_is(argv0, name);
#else
    return argv0 && path_base(argv0) == name;
#endif
}

int started_as_dravell(const char* argv0) { return base_is(argv0, "dravell"); }

EDITION choose_edition(const char* argv0, const DISPLAY_PROBES* probes)
{
    // Tested before the environment, so this name never waits for a display.
    if (started_as_dravell(argv0)) return EDITION_CONSOLE;
    if (value_of(probes, "WAYLAND_DISPLAY") || value_of(probes, "QT_QPA_PLATFORM"))
        return EDITION_DESKTOP;
    return x_up(probes) ? EDITION_DESKTOP : EDITION_CONSOLE;
}

int choose_platform(const DISPLAY_PROBES* probes, std::string* platform, std::string* why)
{
    // An explicit request is final: when none of its entries works, the automatic choice below is
    // not tried.
    if (const char* asked = value_of(probes, "QT_QPA_PLATFORM"))
        return choose_asked(probes, asked, platform, why);
    // Natively on Wayland where its plugin is there, else through the X
    // server (XWayland on a Wayland session).
    bool wayland = wayland_up(probes), x = x_up(probes);
    if (wayland && probes->platform_loads("wayland")) {
        *platform = "wayland";
        return 1;
    }
    if (x && probes->platform_loads("xcb")) {
        *platform = "xcb";
        return 1;
    }
    // What each display named came to, or that none was named.
    std::string tried;
    const struct {
        const char* var;
        bool up;
        const char* plugin;
    } named[] = {{"WAYLAND_DISPLAY", wayland, "Wayland (qt6-wayland)"}, {"DISPLAY", x, "X"}};
    for (const auto& n : named) {
        const char* v = value_of(probes, n.var);
        if (!v) continue;
        // With only DISPLAY=:9 set and silent, the message becomes "no display available:
        // DISPLAY=:9 does not answer".
        tried +=
            (tried.empty() ? ": " : "; ") + std::string(n.var) + "=" + v +
            (n.up ? std::string(" answers, but the ") + n.plugin + " platform plugin is missing"
                  : " does not answer");
    }
    *why = "no display available" + (tried.empty() ? " (set DISPLAY or WAYLAND_DISPLAY)" : tried);
    return 0;
}
