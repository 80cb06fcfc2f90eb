#include "cli.h"

#include <cstdio>
#include <cstring>

#include "program_texts.h"

namespace {

CLI answered(int status) { return CLI{1, status, 0, nullptr}; }

CLI version(const char* name)
{
    char text[512];
    version_text(name, text, sizeof text);
    std::fputs(text, stdout);
    return answered(0);
}

}  // namespace

CLI read_command_line(int dravell_rules, int argc, char** argv)
{
    const char* name = dravell_rules ? "dravell" : "varonel";
    if (dravell_rules) {
        if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
            std::fputs(DRAVELL_HELP, stdout);
            return answered(0);
        }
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
            std::fputs(VARONEL_HELP, stdout);
            return answered(0);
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
