// The one executable: varonel, also started as dravell and varonel-export.
// The name it is started by picks the edition; the desktop edition is a
// module loaded only when it runs.
#include "cli.h"
#include "desktop_loader.h"
#include "dravell.h"
#include "edition.h"
#include "export_main.h"
#include "host_start.h"

int main(int argc, char** argv)
{
    host_start(&argc, &argv);  // the standard streams held; on Windows the command line as UTF-8
    const char* argv0 = argc > 0 ? argv[0] : nullptr;
    if (base_is(argv0, "varonel-export")) return export_main(argc, argv);  // its own options
    // Help, version and a wrong option are answered before any display is
    // asked for.
    CLI cli = read_command_line(started_as_dravell(argv0), argc, argv);
    if (cli.done) return cli.status;
    if (desktop_wanted(argv0)) return run_desktop(argv0, cli);
    // The console lists the one file the command line named, as read above
    // (after "--" too); with none or several it shows its usage.
    return dravell_main(cli.files == 1 ? cli.file : nullptr);
}
