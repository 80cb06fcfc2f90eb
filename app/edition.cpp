#include "edition.h"

#include <cstring>

namespace {

bool is_set(const char* (*env)(const char*), const char* name)
{
    const char* value = env(name);
    return value && *value;  // an empty value names no display
}

}  // namespace

EDITION choose_edition(const char* argv0, const char* (*env)(const char* name),
                       int (*x_reachable)(const char* display))
{
    const char* base = argv0 ? std::strrchr(argv0, '/') : nullptr;
    base = base ? base + 1 : argv0;
    if (base && std::strcmp(base, "dravell") == 0) return EDITION_CONSOLE;
    if (base && std::strcmp(base, "varonel-export") == 0) return EDITION_EXPORT;
    if (is_set(env, "WAYLAND_DISPLAY") || is_set(env, "QT_QPA_PLATFORM")) return EDITION_DESKTOP;
    if (is_set(env, "DISPLAY") && x_reachable(env("DISPLAY"))) return EDITION_DESKTOP;
    return EDITION_CONSOLE;
}
