// The one executable: varonel, also started as dravell and varonel-export.
// The name it is started by picks the edition; the desktop edition is a
// module loaded only when it runs.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include "cli.h"
#include "desktop_module.h"
#include "display_probe.h"
#include "dravell.h"
#include "edition.h"
#include "export_main.h"
#include "path_parts.h"

namespace {

const char* get_env(const char* name) { return std::getenv(name); }

const DISPLAY_PROBES probes = {get_env, x_display_reachable, wayland_display_reachable, nullptr};

// A closed standard descriptor would be taken by the next file opened: the
// .MEM file would become the keyboard, or the temporary output file would
// get the error messages. Each is taken by /dev/null, read-only, so that a
// read gives the end of the input and a write still fails (EBADF), as it
// would have on the closed descriptor.
void hold_standard_descriptors()
{
    for (int fd = 0; fd <= 2; ++fd)
        if (fcntl(fd, F_GETFD) < 0 && errno == EBADF)
            open("/dev/null", O_RDONLY);  // the lowest free number: fd itself
}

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

}  // namespace

int main(int argc, char** argv)
{
    hold_standard_descriptors();
    const char* argv0 = argc > 0 ? argv[0] : nullptr;
    if (base_is(argv0, "varonel-export")) return export_main(argc, argv);  // its own options
    // Help, version and a wrong option are answered before any display is
    // asked for.
    CLI cli = read_command_line(started_as_dravell(argv0), argc, argv);
    if (cli.done) return cli.status;
    if (choose_edition(argv0, &probes) == EDITION_DESKTOP) return run_desktop(argv0, cli);
    // The console lists the one file the command line named, as read above
    // (after "--" too); with none or several it shows its usage.
    return dravell_main(cli.files == 1 ? cli.file : nullptr);
}
