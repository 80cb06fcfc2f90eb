// The one executable: varonel, also installed as dravell and varonel-export.
#include <cstdlib>

#include "dravell.h"
#include "edition.h"
#include "export_main.h"
#include "resources.h"
#include "windmain.h"
#include "winapi.h"

namespace {

const char* get_env(const char* name) { return std::getenv(name); }

}  // namespace

int main(int argc, char** argv)
{
    switch (choose_edition(argc > 0 ? argv[0] : nullptr, get_env, WinXDisplayReachable)) {
    case EDITION_DESKTOP: return WinStart(argc, argv, &VaronelResources, WinMain);
    case EDITION_EXPORT: return export_main(argc, argv);
    case EDITION_CONSOLE: break;
    }
    return dravell_main(argc, argv);
}
