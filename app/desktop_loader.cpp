// The desktop module beside the executable, loaded with dlopen.
#include "desktop_loader.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <dlfcn.h>
#include <unistd.h>

#include "desktop_module.h"
#include "display_probe.h"
#include "edition.h"
#include "path_parts.h"

namespace {

const char* get_env(const char* name) { return std::getenv(name); }

const DISPLAY_PROBES probes = {get_env, x_display_reachable, wayland_display_reachable, nullptr};

// The module beside the executable itself (symlinks followed), as the build
// tree and an installation both lay them out.
std::string module_path()
{
    char self[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return DESKTOP_MODULE_FILE;
    self[n] = '\0';
    return path_prefix(self) + DESKTOP_MODULE_FILE;
}

}  // namespace

int desktop_wanted(const char* argv0) { return choose_edition(argv0, &probes) == EDITION_DESKTOP; }

int run_desktop(const char* argv0, const CLI& cli)
{
    std::string path = module_path();
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    DESKTOP_MAIN entry =
        module ? reinterpret_cast<DESKTOP_MAIN>(dlsym(module, DESKTOP_MODULE_ENTRY)) : nullptr;
    if (!entry) {
        std::fprintf(stderr, "varonel: the desktop edition cannot be loaded: %s\n", dlerror());
        return 1;
    }
    if (cli.files > 1)
        std::fprintf(stderr, "varonel: only the first file is opened; %d more ignored\n",
                     cli.files - 1);
    DESKTOP_START start = {argv0, cli.file, &probes};
    return entry(&start);
}
