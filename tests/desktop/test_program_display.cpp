// Which display the real varonel program runs on, from the environment a
// user's session gives it: a window on the display that answers, the
// console listing where no display is named or the one named is gone, or
// one line on stderr and status 1 where a display is asked for and cannot
// be had. Never a signal, a core file or a message of the toolkit's own.
#include <gtest/gtest.h>

#include <csignal>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "display_session.h"
#include "program_runner.h"

namespace {

enum Outcome { WINDOW, CONSOLE, MESSAGE };

struct EnvCase {
    const char* what;
    std::vector<std::string> env;  // over an environment naming no display
    Outcome outcome;
    std::string expect;  // WINDOW: the platform; MESSAGE: the line on stderr
};

class DisplayEnvironment : public ::testing::Test {
  protected:
    void SetUp() override
    {
        write_file(dir / "A.MEM", mem_bytes("C FROM \"a\"\nL OK T\neof\n"));
        // A compositor that died leaves its socket behind: a file that
        // nobody listens on.
        sockaddr_un addr = {};
        addr.sun_family = AF_UNIX;
        std::string path = runtime / stale;
        ASSERT_LT(path.size(), sizeof addr.sun_path);
        std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
        int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        close(fd);
        // An X display number with no server and no trace of one.
        for (int n = 5000;; ++n) {
            if (no_x_trace(n)) {
                dead_x = ":" + std::to_string(n);
                break;
            }
        }
        // A server that accepts connections and never answers: a socket in
        // the abstract namespace, where the X client library looks first
        // (binding it claims the number; nothing is made in /tmp).
        for (int n = 5500; n < 6500 && silent_x.empty(); ++n) {
            if (!no_x_trace(n)) continue;
            std::string name = "/tmp/.X11-unix/X" + std::to_string(n);
            sockaddr_un a = {};
            a.sun_family = AF_UNIX;
            std::memcpy(a.sun_path + 1, name.c_str(), name.size());
            int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            ASSERT_GE(fd, 0);
            socklen_t len =
                static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
            if (bind(fd, reinterpret_cast<sockaddr*>(&a), len) == 0 && listen(fd, 128) == 0) {
                silent_fd = fd;
                silent_x = ":" + std::to_string(n);
            } else {
                close(fd);
            }
        }
        ASSERT_NE(silent_x, "");
    }

    void TearDown() override
    {
        if (silent_fd >= 0) close(silent_fd);
    }

    static bool no_x_trace(int n)
    {
        std::string sock = "/tmp/.X11-unix/X" + std::to_string(n);
        std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
        return access(sock.c_str(), F_OK) != 0 && access(lock.c_str(), F_OK) != 0;
    }

    void Check(const std::vector<EnvCase>& cases)
    {
        const std::string report = runtime / "report";
        for (const EnvCase& c : cases) {
            SCOPED_TRACE(c.what);
            std::vector<std::string> env = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM",
                                            "XDG_RUNTIME_DIR=" + runtime.path};
            env.insert(env.end(), c.env.begin(), c.env.end());
            unlink(report.c_str());
            ProgramRun r = run_varonel({"A.MEM"}, dir.path, env, "report=" + report + ";exit");

            EXPECT_FALSE(WIFSIGNALED(r.status)) << "signal " << WTERMSIG(r.status);
            EXPECT_FALSE(r.core_file);
            switch (c.outcome) {
            case WINDOW:
                EXPECT_EQ(exit_code(r.status), 0);
                EXPECT_EQ(r.out, "");
                EXPECT_EQ(r.err, "");
                EXPECT_EQ(
                    lines_of(read_file(report)),
                    (std::vector<std::string>{"platform " + c.expect, "caption Varonel - A.MEM",
                                              "line FROM        \t( C,   1)\t  'a'",
                                              "line OK          \t( L,   1)\t  .T."}));
                break;
            case CONSOLE:
                EXPECT_EQ(exit_code(r.status), 0);
                EXPECT_EQ(r.out, BANNER + "File : A.MEM\n\nFROM        ( C,   1)  a\n"
                                          "OK          ( L,   1)  .T.\n");
                EXPECT_EQ(r.err, "");
                break;
            case MESSAGE:
                EXPECT_EQ(exit_code(r.status), 1);
                EXPECT_EQ(r.out, "");
                EXPECT_EQ(r.err, c.expect);
                break;
            }
        }
    }

    TempDir dir;
    TempDir runtime;  // XDG_RUNTIME_DIR
    const std::string stale = "wayland-stale";
    std::string dead_x;
    std::string silent_x;  // accepts, never answers
    int silent_fd = -1;
};

TEST_F(DisplayEnvironment, WithNoServerRunning)
{
    Check({
        {"no display named", {}, CONSOLE, ""},
        {"empty display variables", {"DISPLAY=", "WAYLAND_DISPLAY="}, CONSOLE, ""},
        // A DISPLAY whose server is gone names no display.
        {"a dead X display", {"DISPLAY=" + dead_x}, CONSOLE, ""},
        // A server that never answers is none (the probe gives up after 2 s).
        {"a silent X display", {"DISPLAY=" + silent_x}, CONSOLE, ""},
        {"a stale WAYLAND_DISPLAY",
         {"WAYLAND_DISPLAY=" + stale},
         MESSAGE,
         "varonel: no display available: WAYLAND_DISPLAY=" + stale + " does not answer\n"},
        {"a stale WAYLAND_DISPLAY and a dead X display",
         {"WAYLAND_DISPLAY=" + stale, "DISPLAY=" + dead_x},
         MESSAGE,
         "varonel: no display available: WAYLAND_DISPLAY=" + stale +
             " does not answer; DISPLAY=" + dead_x + " does not answer\n"},
        {"a bogus QT_QPA_PLATFORM",
         {"QT_QPA_PLATFORM=nosuch"},
         MESSAGE,
         "varonel: there is no display platform 'nosuch' (QT_QPA_PLATFORM=nosuch)\n"},
        {"QT_QPA_PLATFORM=xcb and a dead X display",
         {"QT_QPA_PLATFORM=xcb", "DISPLAY=" + dead_x},
         MESSAGE,
         "varonel: the display for platform 'xcb' does not answer (QT_QPA_PLATFORM=xcb)\n"},
        {"QT_QPA_PLATFORM=xcb and a silent X display",
         {"QT_QPA_PLATFORM=xcb", "DISPLAY=" + silent_x},
         MESSAGE,
         "varonel: the display for platform 'xcb' does not answer (QT_QPA_PLATFORM=xcb)\n"},
    });
}

TEST_F(DisplayEnvironment, WithAnXServer)
{
    XSession x;
    REQUIRE_SESSION(x);
    Check({
        {"only DISPLAY", {"DISPLAY=" + x.display}, WINDOW, "xcb"},
        // A compositor gone, its X server still there.
        {"a stale WAYLAND_DISPLAY beside DISPLAY",
         {"WAYLAND_DISPLAY=" + stale, "DISPLAY=" + x.display},
         WINDOW,
         "xcb"},
        {"QT_QPA_PLATFORM=xcb", {"QT_QPA_PLATFORM=xcb", "DISPLAY=" + x.display}, WINDOW, "xcb"},
        {"QT_QPA_PLATFORM naming a missing platform, then xcb",
         {"QT_QPA_PLATFORM=nosuch;xcb", "DISPLAY=" + x.display},
         WINDOW,
         "xcb"},
        {"QT_QPA_PLATFORM=wayland with only X",
         {"QT_QPA_PLATFORM=wayland", "DISPLAY=" + x.display},
         MESSAGE,
         "varonel: the display for platform 'wayland' does not answer (QT_QPA_PLATFORM=wayland)\n"},
    });
}

// The window on a real compositor, natively on its Wayland platform, and
// the program's clean end on File/Exit.
TEST_F(DisplayEnvironment, WithWeston)
{
    WestonSession w;
    REQUIRE_SESSION(w);
    const std::string rt = "XDG_RUNTIME_DIR=" + w.runtime_dir;
    Check({
        {"only WAYLAND_DISPLAY", {rt, "WAYLAND_DISPLAY=" + w.socket}, WINDOW, "wayland"},
        {"WAYLAND_DISPLAY as a path",
         {rt, "WAYLAND_DISPLAY=" + w.runtime_dir + "/" + w.socket},
         WINDOW,
         "wayland"},
        {"WAYLAND_DISPLAY beside a dead X display",
         {rt, "WAYLAND_DISPLAY=" + w.socket, "DISPLAY=" + dead_x},
         WINDOW,
         "wayland"},
        {"QT_QPA_PLATFORM=xcb with only Wayland",
         {rt, "WAYLAND_DISPLAY=" + w.socket, "QT_QPA_PLATFORM=xcb"},
         MESSAGE,
         "varonel: the display for platform 'xcb' does not answer (QT_QPA_PLATFORM=xcb)\n"},
    });
}

// The processes still running whose environment holds entry.
std::vector<pid_t> processes_with(const std::string& entry)
{
    std::vector<pid_t> found;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator("/proc", ec)) {
        std::string name = e.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::string env = read_file(e.path().string() + "/environ");
        size_t start = 0;
        for (size_t end; (end = env.find('\0', start)) != std::string::npos; start = end + 1)
            if (env.compare(start, end - start, entry) == 0) found.push_back(std::stoi(name));
    }
    return found;
}

bool empty_dir(const std::string& path, std::string& listing)
{
    for (const auto& e : std::filesystem::recursive_directory_iterator(path))
        listing += e.path().string() + "\n";
    return listing.empty();
}

// On an X display with nothing of a session (as ssh -X or a bare server
// gives it, here through env -i): no session bus launched, no runtime
// directory made, nothing written under HOME or in the temporary directory,
// no process left behind, no word on standard error.
TEST_F(DisplayEnvironment, WithAnXServerAndNoSession)
{
    XSession x;
    REQUIRE_SESSION(x);
    if (!on_path("dbus-launch")) {
        if (std::getenv("CI")) FAIL() << "dbus-launch is not installed, and CI installs it";
        GTEST_SKIP() << "dbus-launch is not installed: nothing would be autolaunched";
    }
    TempDir home, tmp;
    const std::string mark = "VARONEL_TEST_RUN=" + std::to_string(getpid()) + "-" + home.path;
    const std::string report = runtime / "report";
    FileRun r = run_files(
        {"/usr/bin/env", "-i", "HOME=" + home.path, "TMPDIR=" + tmp.path, "DISPLAY=" + x.display,
         "PATH=/usr/bin:/bin", mark, "ASAN_OPTIONS=fast_unwind_on_malloc=0",
         std::string("LSAN_OPTIONS=print_suppressions=0:suppressions=") + LSAN_DISPLAY_SUPP,
         std::string("QT_PLUGIN_PATH=") + DRIVER_PLUGIN_PATH,
         "QT_QPA_GENERIC_PLUGINS=varonel_driver:report=" + report + ";exit", VARONEL, "A.MEM"},
        dir.path, "/dev/null", dir / "out");
    std::vector<pid_t> left = processes_with(mark);
    for (pid_t pid : left) kill(pid, SIGKILL);  // what this run started, by its id

    EXPECT_EQ(exit_code(r.status), 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(lines_of(read_file(report)).at(0), "platform xcb");
    EXPECT_TRUE(left.empty()) << left.size() << " processes left behind";
    std::string in_home, in_tmp;
    EXPECT_TRUE(empty_dir(home.path, in_home)) << in_home;
    EXPECT_TRUE(empty_dir(tmp.path, in_tmp)) << in_tmp;
}

}  // namespace
