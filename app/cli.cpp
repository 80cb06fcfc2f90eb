#include "cli.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

const char dravell_help[] =
    "Usage: dravell FILE\n"
    "Lists the memory variables saved in a dBase or Clipper .MEM file, one line\n"
    "each, 25 to a page. A FILE that cannot be opened and has no extension is\n"
    "tried again with .MEM added.\n"
    "\n"
    "At each page: PgUp or Up shows the previous page, Home the first one,\n"
    "Ctrl-C ends the listing, and any other key shows the next page.\n"
    "\n"
    "      --help     display this help and exit\n"
    "      --version  output version information and exit\n";

const char varonel_help[] =
    "Usage: varonel [FILE]\n"
    "Shows the memory variables saved in a dBase or Clipper .MEM file in a\n"
    "window. FILE, when given, is opened as if it had been chosen in the Open\n"
    "dialog (.MEM is added to a name without an extension). Without a display,\n"
    "the console edition lists FILE instead, as dravell does.\n"
    "\n"
    "      --help     display this help and exit\n"
    "      --version  output version information and exit\n";

CLI answered(int status) { return CLI{1, status, 0, nullptr}; }

// Help and version are the whole answer: one that did not get out (a full
// disk, a closed output) is an error like any other write.
CLI printed(const char* name)
{
    errno = 0;
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return answered(0);
    std::fprintf(stderr, "%s: write error: %s\n", name, std::strerror(errno ? errno : EIO));
    return answered(1);
}

CLI help(const char* name, const char* text)
{
    std::fputs(text, stdout);
    return printed(name);
}

CLI version(const char* name)
{
    std::printf("%s (Varonel) %s\n"
                "Copyright (c) 2026 The Varonel developers\n"
                "Free software under the MIT License: you may change and share it.\n"
                "There is NO WARRANTY, to the extent permitted by law.\n",
                name, VARONEL_VERSION);
    return printed(name);
}

}  // namespace

CLI read_command_line(int dravell_rules, int argc, char** argv)
{
    const char* name = dravell_rules ? "dravell" : "varonel";
    if (dravell_rules) {
        if (argc == 2 && std::strcmp(argv[1], "--help") == 0) return help(name, dravell_help);
        if (argc == 2 && std::strcmp(argv[1], "--version") == 0) return version(name);
        return CLI{0, 0, argc - 1, argc > 1 ? argv[1] : nullptr};
    }

    CLI cli{0, 0, 0, nullptr};
    bool options = true;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if (options && std::strcmp(a, "--") == 0) {
            options = false;
        } else if (options && std::strcmp(a, "--help") == 0) {
            return help(name, varonel_help);
        } else if (options && std::strcmp(a, "--version") == 0) {
            return version(name);
        } else if (options && a[0] == '-' && a[1]) {
            std::fprintf(stderr, "varonel: unknown option '%s' (try 'varonel --help')\n", a);
            return answered(2);
        } else if (cli.files++ == 0) {
            cli.file = a;
        }
    }
    return cli;
}
