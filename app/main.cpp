// The one executable: varonel, also started as dravell and varonel-export.
// The name it is started by picks the edition; the desktop edition is a
// module loaded only when it runs.
#include <cstdio>
#include <string>
#include <vector>

#include "arg_wildcards.h"
#include "cli.h"
#include "desktop_loader.h"
#include "dravell.h"
#include "edition.h"
#include "export_main.h"
#include "entry_line.h"
#include "host_start.h"

namespace {

// dravell's one file given as a pattern (Windows shells leave those to the
// program): the one file it matches takes its place; one that matches
// several is an error naming it and their number (1), since which of them
// was meant cannot be told; one that matches none stays, for its error.
int one_file(char** arg, std::string* matched)
{
    if (!has_wildcard(*arg)) return 1;
    std::vector<std::string> found = expand_wildcards({*arg});
    if (found.size() > 1) {
        std::string pattern = *arg;
        std::vector<char> shown(4 * pattern.size() + 1);
        escape_bytes(reinterpret_cast<const unsigned char*>(pattern.data()), pattern.size(),
                     shown.data(), shown.size());
        std::fprintf(stderr, "dravell: %s matches %zu files: name one of them\n", shown.data(),
                     found.size());
        return 0;
    }
    *matched = found[0];
    *arg = matched->data();
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    host_start(&argc, &argv);  // the standard streams held; on Windows the command line as UTF-8
    const char* argv0 = argc > 0 ? argv[0] : nullptr;
    if (base_is(argv0, "varonel-export")) return export_main(argc, argv);  // its own options
    std::string matched;
    if (started_as_dravell(argv0) && argc == 2 && !one_file(&argv[1], &matched)) return 1;
    // Help, version and a wrong option are answered before any display is
    // asked for.
    CLI cli = read_command_line(started_as_dravell(argv0), argc, argv);
    if (cli.done) return cli.status;
    if (desktop_wanted(argv0)) return run_desktop(argv0, cli);
    // The console lists the one file the command line named, as read above
    // (after "--" too); with none or several it shows its usage.
    return dravell_main(cli.files == 1 ? cli.file : nullptr);
}
