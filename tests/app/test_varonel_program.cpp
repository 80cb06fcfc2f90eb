// The one executable under its two names.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "program_runner.h"

namespace {

TEST(OneExecutable, DravellIsASymlinkToVaronel)
{
    std::filesystem::path link = DRAVELL;
    ASSERT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(std::filesystem::read_symlink(link), "varonel");
    EXPECT_TRUE(std::filesystem::equivalent(link, VARONEL));
}

// dravell runs the console edition with or without a display; varonel runs
// it without one, also where DISPLAY names a server that is not there (with
// a display it runs the desktop edition: tests/desktop).
TEST(OneExecutable, BothNamesRunTheConsoleEdition)
{
    TempDir dir;
    write_file(dir / "a.mem", mem_bytes("L OK T\neof\n"));
    const std::string expected = BANNER + "File : a.mem\n\nOK          ( L,   1)  .T.\n";
    for (const char* program : {DRAVELL, VARONEL}) {
        for (const char* display : {"DISPLAY", "DISPLAY=:7613"}) {
            Result r = run_plain({program, "a.mem"}, dir.path, "",
                                 {display, "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"});
            EXPECT_EQ(r.out, expected) << program << " " << display;
            EXPECT_EQ(exit_code(r.status), 0) << program << " " << display;
        }
    }
}

// Without a display, varonel's command line as it read it reaches the
// console: "--" ends the options, so a name after it is the file even when
// it begins with '-'; none or two files are the usage of old.
TEST(OneExecutable, TheConsoleListsTheFileVaronelRead)
{
    TempDir dir;
    write_file(dir / "a.mem", mem_bytes("L OK T\neof\n"));
    write_file(dir / "-x.mem", mem_bytes("L DASH F\neof\n"));
    struct Case {
        std::vector<std::string> argv;
        int status;
        std::string out;
    };
    const Case cases[] = {
        {{VARONEL, "--", "a.mem"}, 0, BANNER + "File : a.mem\n\nOK          ( L,   1)  .T.\n"},
        {{VARONEL, "--", "-x.mem"}, 0, BANNER + "File : -x.mem\n\nDASH        ( L,   1)  .F.\n"},
        {{VARONEL, "--", "a"}, 0, BANNER + "File : a.MEM\n"},  // none: a.MEM
        {{VARONEL}, 1, BANNER},
        {{VARONEL, "a.mem", "-x.mem"}, 2, ""},  // an unknown option before "--"
        {{VARONEL, "--", "a.mem", "-x.mem"}, 1, BANNER},
    };
    for (const Case& c : cases) {
        std::string label = c.argv.size() > 1 ? c.argv.back() : "(none)";
        Result r =
            run_plain(c.argv, dir.path, "", {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"});
        EXPECT_EQ(exit_code(r.status), c.status) << label;
        EXPECT_EQ(r.out.substr(0, c.out.size()), c.out) << label;
        if (c.status == 1) {
            EXPECT_NE(r.out.find("USAGE: dravell file.mem"), std::string::npos) << label;
        }
    }
}

// A name typed in another case finds the file in a UTF-8 name too (simple
// case folding), with the extension added as for any name without a dot.
TEST(OneExecutable, DravellFindsAUtf8NameInAnyCase)
{
    TempDir dir;
    write_file(dir / "Kölner.mem", mem_bytes("L OK T\neof\n"));
    write_file(dir / "ΣΟΦΊΑ.MEM", mem_bytes("L GREEK T\neof\n"));
    const struct {
        const char* typed;
        std::string shown, line;
    } cases[] = {
        {"KÖLNER", "K<C3><96>LNER.MEM", "OK          ( L,   1)  .T.\n"},
        {"kölner.MEM", "k<C3><B6>lner.MEM", "OK          ( L,   1)  .T.\n"},
        {"σοφία", "<CF><83><CE><BF><CF><86><CE><AF><CE><B1>.MEM", "GREEK       ( L,   1)  .T.\n"},
    };
    for (const auto& c : cases) {
        Result r = run_plain({DRAVELL, c.typed}, dir.path, "",
                             {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"});
        EXPECT_EQ(exit_code(r.status), 0) << c.typed << r.out;
        EXPECT_EQ(r.out, BANNER + "File : " + c.shown + "\n\n" + c.line) << c.typed;
    }
}

}  // namespace

namespace {

// Help and version for each name, and varonel's one-line usage error: all
// answered on the spot, before any edition starts.
TEST(OneExecutable, HelpVersionAndUnknownOptions)
{
    TempDir dir;
    struct Case {
        std::vector<std::string> argv;
        int status;
        std::string out_starts;
    };
    const Case cases[] = {
        {{DRAVELL, "--help"}, 0, "Usage: dravell FILE\n"},
        {{DRAVELL, "--version"}, 0, "dravell (Varonel) "},
        {{VARONEL, "--help"}, 0, "Usage: varonel [FILE]\n"},
        {{VARONEL, "--version"}, 0, "varonel (Varonel) "},
        {{VARONEL, "x.mem", "--help"}, 0, "Usage: varonel [FILE]\n"},
        {{VARONEL, "-style", "fusion"}, 2, ""},
        {{VARONEL, "--geometry=1x1"}, 2, ""},
    };
    for (const Case& c : cases) {
        FileRun r = run_files(c.argv, dir.path, "/dev/null", dir / "out");
        std::string out = read_file(dir / "out");
        EXPECT_EQ(exit_code(r.status), c.status) << c.argv[1];
        EXPECT_EQ(out.substr(0, c.out_starts.size()), c.out_starts) << c.argv[1];
        if (c.status == 2) {
            EXPECT_EQ(r.err,
                      "varonel: unknown option '" + c.argv[1] + "' (try 'varonel --help')\n");
            EXPECT_EQ(out, "");
        } else {
            EXPECT_EQ(r.err, "") << c.argv[1];
        }
    }
    // A lone "--help" is an option to dravell; with a file beside it, it is
    // the wrong argument count of old.
    FileRun two = run_files({DRAVELL, "--help", "x.mem"}, dir.path, "/dev/null", dir / "out");
    EXPECT_EQ(exit_code(two.status), 1);
    EXPECT_EQ(read_file(dir / "out").substr(0, BANNER.size()), BANNER);
}

// The three names tell the same version, copyright and licence, each under
// its own name.
TEST(OneExecutable, EveryNameTellsTheSameVersion)
{
    TempDir dir;
    std::string export_name = (std::filesystem::path(VARONEL).parent_path() / "varonel-export");
    std::string rest;
    for (std::string name : {"dravell", "varonel", "varonel-export"}) {
        const std::string program = name == "dravell"   ? std::string(DRAVELL)
                                    : name == "varonel" ? std::string(VARONEL)
                                                        : export_name;
        FileRun r = run_files({program, "--version"}, dir.path, "/dev/null", dir / "out");
        std::string out = read_file(dir / "out");
        EXPECT_EQ(exit_code(r.status), 0) << name;
        std::string first = name + " (Varonel) " + VARONEL_VERSION + "\n";
        ASSERT_EQ(out.substr(0, first.size()), first) << name;
        EXPECT_NE(out.find("MIT License"), std::string::npos) << name;
        if (rest.empty()) rest = out.substr(first.size());
        EXPECT_EQ(out.substr(first.size()), rest) << name;
    }
}

// The console edition maps no desktop toolkit: looked at in the running
// program, at its page wait.
TEST(OneExecutable, TheConsoleEditionMapsNoToolkit)
{
    TempDir dir;
    write_file(dir / "p.mem", mem_bytes(numbered_entries(30)));
    PtyProgram p({DRAVELL, "p.mem"}, dir.path);
    ASSERT_NE(p.wait_for(numbered_line(25)), std::string::npos);
    std::string maps = read_file("/proc/" + std::to_string(p.pid()) + "/maps");
    EXPECT_NE(maps.find(VARONEL), std::string::npos) << "the program's own mappings are read";
    EXPECT_EQ(maps.find("libQt"), std::string::npos);
    EXPECT_EQ(maps.find("varonel-desktop.so"), std::string::npos);
    p.send("\x03");
    EXPECT_EQ(exit_code(p.finish()), 0);
}

}  // namespace

namespace {

// Without its module beside it, the program says so in one line when the
// desktop edition is asked for; the console edition does not need it.
#if VARONEL_HAS_DESKTOP
TEST(OneExecutable, AMissingDesktopModuleIsOneLine)
{
    TempDir dir;
    std::filesystem::copy_file(VARONEL, dir / "varonel");
    std::filesystem::create_symlink("varonel", dir / "dravell");
    write_file(dir / "a.mem", mem_bytes("L OK T\neof\n"));

    Result console = run_plain({dir / "dravell", "a.mem"}, dir.path);
    EXPECT_EQ(exit_code(console.status), 0);
    EXPECT_EQ(console.out, BANNER + "File : a.mem\n\nOK          ( L,   1)  .T.\n");

    FileRun desktop =
        run_files({"/usr/bin/env", "QT_QPA_PLATFORM=offscreen", dir / "varonel", "a.mem"}, dir.path,
                  "/dev/null", dir / "out");
    EXPECT_EQ(exit_code(desktop.status), 1);
    EXPECT_EQ(read_file(dir / "out"), "");
    EXPECT_EQ(desktop.err.rfind("varonel: the desktop edition cannot be loaded: ", 0), 0u)
        << desktop.err;
    EXPECT_NE(desktop.err.find("varonel-desktop.so"), std::string::npos) << desktop.err;
    EXPECT_EQ(std::count(desktop.err.begin(), desktop.err.end(), '\n'), 1) << desktop.err;
}
#else
// Built without the desktop edition, varonel is the console edition even
// where a display is named: there is nothing to load.
TEST(OneExecutable, WithoutTheDesktopVaronelListsWhateverTheDisplay)
{
    TempDir dir;
    write_file(dir / "a.mem", mem_bytes("L OK T\neof\n"));
    for (const char* display : {"QT_QPA_PLATFORM=offscreen", "WAYLAND_DISPLAY=wayland-0"}) {
        FileRun run = run_files({"/usr/bin/env", display, VARONEL, "a.mem"}, dir.path, "/dev/null",
                                dir / "out");
        EXPECT_EQ(exit_code(run.status), 0) << display;
        EXPECT_EQ(read_file(dir / "out"), BANNER + "File : a.mem\n\nOK          ( L,   1)  .T.\n")
            << display;
        EXPECT_EQ(run.err, "") << display;
    }
}
#endif

}  // namespace

namespace {

// Help and version that cannot be written are a write error, status 1.
TEST(OneExecutable, HelpAndVersionReportWriteErrors)
{
    REQUIRE_ROOT();
    TempDir dir;
    std::string full = char_device(dir, "full", 1, 7);
    for (const char* program : {DRAVELL, VARONEL}) {
        std::string name = std::filesystem::path(program).filename().string();
        for (const char* option : {"--help", "--version"}) {
            FileRun r = run_files({program, option}, dir.path, "/dev/null", full);
            EXPECT_EQ(exit_code(r.status), 1) << name << " " << option;
            EXPECT_EQ(r.err, name + ": write error: No space left on device\n")
                << name << " " << option;
        }
    }
}

// Started with standard descriptors closed, as a shell's <&-, >&- and 2>&-
// leave them: nothing opened later takes their place, and a write to a
// closed output is still a write error.
TEST(OneExecutable, ClosedStandardDescriptors)
{
    TempDir dir;
    write_file(dir / "a.mem", mem_bytes("L OK T\neof\n"));
    const std::string exporter =
        (std::filesystem::path(VARONEL).parent_path() / "varonel-export").string();
    auto shell = [&](const std::string& line) {
        return run_plain({"/bin/sh", "-c", line, "sh", DRAVELL, exporter}, dir.path);
    };

    // The file does not become the keyboard: the wait reads the end of the input.
    Result no_input = shell("\"$1\" a.mem <&-");
    EXPECT_EQ(exit_code(no_input.status), 0);
    EXPECT_EQ(no_input.out, BANNER + "File : a.mem\n\nOK          ( L,   1)  .T.\n");

    Result no_output = shell("yes '' 2>/dev/null | \"$1\" a.mem 2>&1 >&-");
    EXPECT_EQ(exit_code(no_output.status), 1);
    EXPECT_EQ(no_output.out, "dravell: write error: Bad file descriptor\n");

    for (const char* line : {"\"$2\" a.mem 2>&1 >&-", "\"$2\" -o /dev/stdout a.mem 2>&1 >&-"}) {
        Result export_no_output = shell(line);
        EXPECT_EQ(exit_code(export_no_output.status), 1) << line;
        EXPECT_EQ(export_no_output.out, "varonel-export: write error: Bad file descriptor\n")
            << line;
    }

    // The message about the missing file goes nowhere, not into the output.
    Result export_no_errors = shell("\"$2\" -o out.jsonl gone a.mem 2>&-; echo $?");
    EXPECT_EQ(export_no_errors.out, "1\n");
    Result plain = shell("\"$2\" a.mem");
    EXPECT_EQ(read_file(dir / "out.jsonl"), plain.out);
    EXPECT_NE(plain.out, "");
}

}  // namespace
