#include "edition.h"

#include <cstring>

namespace {

bool is_set(const char* (*env)(const char*), const char* name)
{
    const char* value = env(name);
    return value && *value;  // an empty value names no display
}

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

int windows_base_is(const char* argv0, const char* name)
{
    if (!argv0) return 0;
    const char* base = argv0;
    for (const char* p = argv0; *p; ++p)
        if (*p == '/' || *p == '\\' || *p == ':') base = p + 1;
    size_t len = std::strlen(base);
    if (len >= 4 && lower(base[len - 4]) == '.' && lower(base[len - 3]) == 'e' &&
        lower(base[len - 2]) == 'x' && lower(base[len - 1]) == 'e')
        len -= 4;
    if (len != std::strlen(name)) return 0;
    for (size_t i = 0; i < len; ++i)
        if (lower(base[i]) != lower(name[i])) return 0;
    return 1;
}

int base_is(const char* argv0, const char* name)
{
#ifdef _WIN32
    return windows_base_is(argv0, name);
#else
    const char* base = argv0 ? std::strrchr(argv0, '/') : nullptr;
    base = base ? base + 1 : argv0;
    return base && std::strcmp(base, name) == 0;
#endif
}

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
