/*
 * Turns the arguments into a CLI that is either already answered, with an exit status, or names
 * what to open. Help, version and an unknown option return from the middle of the scan, so the
 * arguments after them are not looked at.
 */
#include "cli.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "program_texts.h"

namespace {

CLI answered(int status) { return CLI{1, status, 0, nullptr}; }

// Help and version are the whole answer: one that did not get out (a full
// disk, a closed output) is an error like any other write.
CLI printed(const char* name)
{
    // Cleared so that a value left by an earlier call is not reported. When the stream's error
    // flag comes from an earlier write and the flush itself sets nothing, EIO stands in.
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
    char text[512];
    version_text(name, text, sizeof text);
    std::fputs(text, stdout);
    return printed(name);
}

}  // namespace

CLI read_command_line(int dravell_rules, int argc, char** argv)
{
    const char* name = dravell_rules ? "dravell" : "varonel";
    if (dravell_rules) {
        if (argc == 2 && std::strcmp(argv[1], "--help") == 0) return help(name, DRAVELL_HELP);
        if (argc == 2 && std::strcmp(argv[1], "--version") == 0) return version(name);
        // With two or more arguments nothing is an option: "dravell --help x" gives files 2 and
        // file "--help".
        return CLI{0, 0, argc - 1, argc > 1 ? argv[1] : nullptr};
    }

    CLI cli{0, 0, 0, nullptr};
    bool options = true;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        // Only the first "--" is dropped; a second one is counted as a file, and so is a lone "-".
        if (options && std::strcmp(a, "--") == 0) {
            options = false;
        } else if (options && std::strcmp(a, "--help") == 0) {
            return help(name, VARONEL_HELP);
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
