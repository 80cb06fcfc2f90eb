// The real, built varonel program on a display: it runs the desktop edition
// and ends with 0 when its window is closed or File/Exit is chosen; a file
// named on its command line opens as if chosen in the Open dialog. A toolkit
// input plugin plays the user and writes down what is on the screen
// (driver/varonel_driver.cpp). The same cases run headless and on a
// virtual X server with a window manager.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "display_session.h"
#include "program_runner.h"

namespace {

Result RunDriven(const std::string& script, const std::string& cwd,
                 const std::vector<std::string>& args = {})
{
    std::vector<std::string> argv = {VARONEL};
    argv.insert(argv.end(), args.begin(), args.end());
    return run_plain(argv, cwd, "",
                     {"QT_QPA_PLATFORM=offscreen", "DISPLAY", "WAYLAND_DISPLAY",
                      std::string("QT_PLUGIN_PATH=") + DRIVER_PLUGIN_PATH,
                      "QT_QPA_GENERIC_PLUGINS=varonel_driver:" + script});
}

TEST(DesktopProgram, ClosingOrExitEndsWithZero)
{
    TempDir dir;
    write_file(dir / "A.MEM", mem_bytes("L OK T\neof\n"));
    struct {
        const char* script;
        std::vector<std::string> args;
    } cases[] = {
        {"close", {}},
        {"exit", {}},
        {"open=A;close", {}},
        {"open=A;exit", {}},
        // The first file named is opened, the others ignored.
        {"exit", {"A.MEM", "more"}},
    };
    for (auto& c : cases) {
        Result r = RunDriven(c.script, dir.path, c.args);
        EXPECT_EQ(exit_code(r.status), 0) << c.script;
        EXPECT_EQ(r.out, "") << c.script << ": the desktop edition prints nothing";
    }
}

// Files as users have them: in directories of their own, with blanks and
// with bytes beyond ASCII (UTF-8, and ISO 8859-1 from older systems) in
// their names. Each holds a different value, so the list tells which was
// loaded.
struct UserFiles {
    TempDir dir;
    UserFiles()
    {
        for (const char* d : {"sub dir", "d\xc3\xa4t\xc3\xa4", "caf\xe9", "start"})
            mkdir((dir / d).c_str(), 0755);
        put("A.MEM", "a");
        put("sub dir/x.mem", "x");
        put("d\xc3\xa4t\xc3\xa4/M\xc3\xbcller.MEM", "utf8");
        put("caf\xe9/\xe9t\xe9.mem", "latin1");
        write_file(dir / "big.mem", std::vector<unsigned char>(40000, 0));  // over the limit
    }
    void put(const std::string& name, const std::string& tag)
    {
        write_file(dir / name, mem_bytes("C FROM \"" + tag + "\"\nL OK T\neof\n"));
    }
};

// The list's lines for a file put() with tag, in the list's order.
std::vector<std::string> list_lines(const std::string& tag)
{
    char len[8];
    std::snprintf(len, sizeof len, "%4zu", tag.size());
    return {"line FROM        \t( C," + std::string(len) + ")\t  '" + tag + "'",
            "line OK          \t( L,   1)\t  .T."};
}

bool has(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

std::string joined(const std::vector<std::string>& lines)
{
    std::string s;
    for (const std::string& l : lines) s += "\n  " + l;
    return s;
}

// Chatter of the headless platform about what it cannot do; no user ever
// runs on it, so it is dropped before stderr is compared.
std::string without_offscreen_notes(const std::string& err)
{
    std::string kept;
    for (const std::string& l : lines_of(err))
        if (l.rfind("This plugin does not support ", 0) != 0) kept += l + "\n";
    return kept;
}

// What the user sees after starting varonel with args in cwd (under the
// files' directory): the message box, if one is expected; the main window;
// then the Open dialog. Checks the clean end, and stderr against err.
struct Seen {
    std::string box;
    std::vector<std::string> main, dialog;
};

Seen RunOpening(const UserFiles& files, const std::vector<std::string>& env,
                const std::string& platform, const std::string& cwd,
                const std::vector<std::string>& args, bool box_expected, const std::string& err)
{
    std::string box = files.dir / "box.out", main = files.dir / "main.out",
                dialog = files.dir / "dialog.out";
    for (const std::string& f : {box, main, dialog}) unlink(f.c_str());
    std::string script = (box_expected ? "box=" + box + ";" : "") + "report=" + main +
                         ";dialog;report=" + dialog + ";key=Escape;exit";
    ProgramRun r = run_varonel(args, files.dir / cwd, env, script);
    EXPECT_EQ(exit_code(r.status), 0) << r.err;
    EXPECT_FALSE(r.core_file);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(platform == "offscreen" ? without_offscreen_notes(r.err) : r.err, err);
    return {read_file(box), lines_of(read_file(main)), lines_of(read_file(dialog))};
}

// The Open dialog starts in dir (under the files' directory).
void ExpectDialogIn(const UserFiles& files, const std::vector<std::string>& seen,
                    const std::string& dir)
{
    std::string path = std::filesystem::canonical(files.dir / dir).string();
    EXPECT_TRUE(has(seen, "caption Open ")) << joined(seen);
    EXPECT_TRUE(has(seen, "text " + shown_name(path))) << path << joined(seen);
}

// varonel FILE on the display that env chooses.
void CheckOpeningFromTheCommandLine(std::vector<std::string> env, const std::string& platform)
{
    UserFiles files;
    TempDir runtime;  // XDG_RUNTIME_DIR, as a desktop session has one
    env.push_back("XDG_RUNTIME_DIR=" + runtime.path);
    const std::string utf8_dir = "d\xc3\xa4t\xc3\xa4", utf8_name = "M\xc3\xbcller";

    // Loaded: the caption names the file, the list holds its lines, and the
    // Open dialog starts in its directory, listing it.
    struct Loaded {
        const char* what;
        std::string cwd, arg;
        const char* more;  // a second file named, or nullptr
        std::string name;  // in the caption
        const char* tag;   // what the file holds
        std::string dir;   // where the Open dialog starts
    };
    const Loaded loaded[] = {
        {"a name without extension", "", "A", nullptr, "A.MEM", "a", ""},
        {"an absolute path, started elsewhere", "start", files.dir / "A.MEM", nullptr, "A.MEM", "a",
         ""},
        {"a blank in the directory", "", "sub dir/x.mem", nullptr, "x.mem", "x", "sub dir"},
        {"a relative path that climbs", "start", "../sub dir/x.mem", nullptr, "x.mem", "x",
         "sub dir"},
        {"UTF-8 names, the extension added", "", utf8_dir + "/" + utf8_name, nullptr,
         utf8_name + ".MEM", "utf8", utf8_dir},
        {"ISO 8859-1 names", "", "caf\xe9/\xe9t\xe9.mem", nullptr, "\xe9t\xe9.mem", "latin1",
         "caf\xe9"},
        {"two files: the first opened", "", "A.MEM", "sub dir/x.mem", "A.MEM", "a", ""},
    };
    for (const Loaded& c : loaded) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> args = {c.arg};
        if (c.more) args.push_back(c.more);
        Seen seen =
            RunOpening(files, env, platform, c.cwd, args, false,
                       c.more ? "varonel: only the first file is opened; 1 more ignored\n" : "");
        std::vector<std::string> expected = {"platform " + platform,
                                             "caption " + shown_name("Varonel - " + c.name)};
        for (const std::string& l : list_lines(c.tag)) expected.push_back(shown(l));
        EXPECT_EQ(seen.main, expected) << joined(seen.main);
        ExpectDialogIn(files, seen.dialog, c.dir);
        EXPECT_TRUE(has(seen.dialog, "line " + shown_name(c.name))) << joined(seen.dialog);
    }

    // Refused: the box says why, then the window is there, empty.
    struct Refused {
        const char* what;
        std::string arg, box;
        std::string dir;  // where the Open dialog starts
    };
    const Refused refused[] = {
        {"a missing file", "nosuch", "Error 2 opening nosuch.MEM.", ""},
        // The directory is made current before the file is tried.
        {"a missing file in a directory that exists", "sub dir/none.mem",
         "Error 2 opening none.mem.", "sub dir"},
        {"a missing directory", "nodir/x.mem", "Error 3 opening nodir/x.mem.", ""},
        {"a file over the size limit", "big.mem",
         "Not enough memory to load big.mem.\nbig.mem exceeds 32767 bytes.", ""},
    };
    for (const Refused& c : refused) {
        SCOPED_TRACE(c.what);
        Seen seen = RunOpening(files, env, platform, "", {c.arg}, true, "");
        EXPECT_EQ(seen.box, "caption Error\ntext " + c.box + "\n");
        EXPECT_EQ(seen.main, (std::vector<std::string>{"platform " + platform,
                                                       "caption Varonel Display Mem Files"}))
            << joined(seen.main);
        ExpectDialogIn(files, seen.dialog, c.dir);
    }
}

TEST(DesktopProgram, OpensTheFileOnItsCommandLine)
{
    CheckOpeningFromTheCommandLine({"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM=offscreen"},
                                   "offscreen");
}

TEST(DesktopProgramOnX, OpensTheFileOnItsCommandLine)
{
    XSession x;
    REQUIRE_SESSION(x);
    CheckOpeningFromTheCommandLine({"WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "DISPLAY=" + x.display},
                                   "xcb");
}

}  // namespace
