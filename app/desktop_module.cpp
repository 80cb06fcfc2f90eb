// The desktop module's entry: the window layer's start with the edition's
// resources and WinMain.
#include "desktop_module.h"

#include "resources.h"
#include "windmain.h"
#include "winhost.h"

extern "C" __attribute__((visibility("default"))) int
varonel_desktop_main(const DESKTOP_START* start)
{
    char* argv[] = {const_cast<char*>(start->argv0), const_cast<char*>(start->file), nullptr};
    return WinStart(start->file ? 2 : 1, argv, &VaronelResources, WinMain);
}
