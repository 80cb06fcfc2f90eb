#include "edition.h"

#include "path_parts.h"

namespace {

bool is_set(const char* (*env)(const char*), const char* name)
{
    const char* value = env(name);
    return value && *value;  // an empty value names no display
}

}  // namespace

int base_is(const char* argv0, const char* name) { return argv0 && path_base(argv0) == name; }

int started_as_dravell(const char* argv0) { return base_is(argv0, "dravell"); }

EDITION choose_edition(const char* argv0, const char* (*env)(const char* name),
                       int (*x_reachable)(const char* display))
{
    if (started_as_dravell(argv0)) return EDITION_CONSOLE;
    if (base_is(argv0, "varonel-export")) return EDITION_EXPORT;
    if (is_set(env, "WAYLAND_DISPLAY") || is_set(env, "QT_QPA_PLATFORM")) return EDITION_DESKTOP;
    if (is_set(env, "DISPLAY") && x_reachable(env("DISPLAY"))) return EDITION_DESKTOP;
    return EDITION_CONSOLE;
}
