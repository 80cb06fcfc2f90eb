// A build without the desktop edition: every name but varonel-export runs
// the console edition, and no display is asked about.
#include "desktop_loader.h"

int desktop_wanted(const char*) { return 0; }

int run_desktop(const char*, const CLI&) { return 1; }
