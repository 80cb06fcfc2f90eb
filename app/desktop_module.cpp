// The desktop module's entry: a display platform chosen with the
// executable's probes and the toolkit's plugins, then the window layer's
// start with the edition's resources and WinMain.
#include "desktop_module.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "resources.h"
#include "windmain.h"
#include "winhost.h"

extern "C" __attribute__((visibility("default"))) int
varonel_desktop_main(const DESKTOP_START* start)
{
    DISPLAY_PROBES probes = *start->probes;
    probes.platform_loads = [](const char* key) -> int { return WinPlatformLoads(key); };
    std::string platform, why;
    if (!choose_platform(&probes, &platform, &why)) {
        std::fprintf(stderr, "varonel: %s\n", why.c_str());
        return 1;
    }
    setenv("QT_QPA_PLATFORM", platform.c_str(), 1);
    char* argv[] = {const_cast<char*>(start->argv0), const_cast<char*>(start->file), nullptr};
    return WinStart(start->file ? 2 : 1, argv, &VaronelResources, WinMain);
}
