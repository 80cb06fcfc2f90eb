// The desktop module's entry: a display platform chosen with the
// executable's probes, then the window layer's start with the edition's
// resources and WinMain.
#include "desktop_module.h"

#include <cstdio>

#include "resources.h"
#include "windmain.h"
#include "winhost.h"

extern "C" __attribute__((visibility("default"))) int
varonel_desktop_main(const DESKTOP_START* start)
{
    WIN_DISPLAY_PROBES probes = {start->env, start->x_reachable, start->wayland_reachable};
    char why[256];
    if (!WinChoosePlatform(&probes, why, sizeof why)) {
        std::fprintf(stderr, "varonel: %s\n", why);
        return 1;
    }
    char* argv[] = {const_cast<char*>(start->argv0), const_cast<char*>(start->file), nullptr};
    return WinStart(start->file ? 2 : 1, argv, &VaronelResources, WinMain);
}
