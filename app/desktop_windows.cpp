// The desktop edition on Windows, linked into the program of the GUI
// subsystem (varonel.exe): the window layer's Win32 backend needs no module
// and no display probe, since the window system is the platform's own.
#include "desktop_loader.h"

#include "edition.h"
#include "resources.h"
#include "windmain.h"
#include "winhost.h"

int desktop_wanted(const char* argv0) { return base_is(argv0, "varonel"); }

int run_desktop(const char* argv0, const CLI& cli)
{
    // A program of the GUI subsystem has no standard error to say that
    // further files were left: the first is opened, as on Linux.
    char* argv[] = {const_cast<char*>(argv0), const_cast<char*>(cli.file), nullptr};
    return WinStart(cli.file ? 2 : 1, argv, &VaronelResources, WinMain);
}
