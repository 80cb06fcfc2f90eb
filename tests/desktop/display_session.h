// The real varonel program against real display servers started for one
// test: Xvfb with a window manager, or a headless weston. Whatever is
// started runs in a process group of its own, is ended with that group when
// its object goes, and dies with the test process if that is killed first.
// Every wait is bounded.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include <sys/types.h>

#include "program_runner.h"

// One process started in a process group of its own; its output goes to
// log. keep_fd, when not -1, is passed to it as file descriptor 3.
class Started {
  public:
    Started() = default;
    ~Started() { stop(); }
    Started(const Started&) = delete;
    Started& operator=(const Started&) = delete;

    bool start(const std::vector<std::string>& argv, const std::vector<std::string>& env,
               const std::string& log, int keep_fd = -1);
    bool running();
    void stop();  // SIGTERM to the group, a bounded wait, then SIGKILL

  private:
    pid_t pid_ = -1;
};

// A virtual X server on a free display number, with openbox managing its
// windows once the object is made. missing names a program that is not
// installed (the test skips); error says why an installed one did not
// start (the test fails).
class XSession {
  public:
    XSession();
    std::string display;  // ":N"
    std::string missing, error;

  private:
    TempDir dir_;
    Started xvfb_, wm_;
};

// weston, headless, with a runtime directory and a socket name of its own
// and no idle timeout. missing and error as for XSession; missing also
// when the toolkit's Wayland platform plugin is not installed.
class WestonSession {
  public:
    WestonSession();
    std::string runtime_dir, socket;
    std::string missing, error;

  private:
    TempDir dir_;
    Started weston_;
};

// Skips, or fails under CI (which installs every display server), when a
// session's program is missing; fails when it did not start.
#define REQUIRE_SESSION(s)                                                                         \
    do {                                                                                           \
        if (!(s).missing.empty()) {                                                                \
            if (std::getenv("CI")) FAIL() << (s).missing << ", and CI installs it";                \
            GTEST_SKIP() << (s).missing;                                                           \
        }                                                                                          \
        ASSERT_EQ((s).error, "");                                                                  \
    } while (0)

struct ProgramRun {
    int status = -1;  // as from waitpid
    std::string out, err;
    bool core_file = false;  // a core file appeared in its directory
};

// varonel with args, in cwd, standard input from /dev/null, core files
// allowed (so that a crash would leave one). env as for run_plain, applied
// after the toolkit input plugin's settings for script (empty: none).
ProgramRun run_varonel(const std::vector<std::string>& args, const std::string& cwd,
                       const std::vector<std::string>& env, const std::string& script);

// The lines of a text, without their line ends.
std::vector<std::string> lines_of(const std::string& text);

// How the window layer shows bytes: each one as the character of that
// code (ISO 8859-1), written here in UTF-8 as the driver writes it.
std::string shown(const std::string& bytes);
// A file name as the screen shows it: its UTF-8 characters as they are, a
// byte that is not part of one as <HH>.
std::string shown_name(const std::string& bytes);
