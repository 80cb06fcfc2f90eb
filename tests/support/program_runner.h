// Running the real built program as a user would: with its output in a
// pipe, or on a pseudo-terminal that the test types into. Every wait is
// bounded, so a program that hangs fails the test instead of stalling it.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include <cstdlib>

#include <sys/types.h>
#include <termios.h>
#include <unistd.h>

// The built program under its two names.
extern const char* const DRAVELL;  // the dravell symlink
extern const char* const VARONEL;  // the executable itself

// A directory of its own for one test, removed with everything in it.
struct TempDir {
    std::string path;
    TempDir();
    ~TempDir();
    std::string operator/(const std::string& name) const { return path + "/" + name; }
};

std::vector<unsigned char> mem_bytes(const std::string& description);  // via memgen
void write_file(const std::string& path, const std::vector<unsigned char>& bytes);
std::string read_file(const std::string& path);

// "V0001", "V0002" ... as numbers i: the entries and lines of a paging file.
std::string numbered_entries(int count);
std::string numbered_line(int i);                 // "\nV0001       ( N,   8)  1"
std::string numbered_lines(int first, int last);  // those lines, first to last

// What every start prints before the file's name.
extern const std::string BANNER;

struct Result {
    int status = -1;  // as from waitpid
    std::string out;  // standard output
};

// In a child about to start a program: env entries "NAME=value" set a
// variable, "NAME" removes it.
void apply_env(const std::vector<std::string>& env);

// argv[0] is the program; input is fed to its standard input, which then
// ends; env entries as apply_env takes them.
Result run_plain(const std::vector<std::string>& argv, const std::string& cwd,
                 const std::string& input = "", const std::vector<std::string>& env = {});

// Reads a child's output from out_fd until it ends (at most 60 s, then the
// child is killed and the test fails), closes out_fd and reaps the child.
Result collect_child(pid_t pid, int out_fd, const std::string& what);

int exit_code(int status);  // -1 unless it exited normally

using Clock = std::chrono::steady_clock;
int ms_left(Clock::time_point deadline);  // 0 once it has passed

// Whether a program of that name is on PATH.
bool on_path(const char* program);

// A character device node made in dir with mknod: (1, 3) is a null device,
// (1, 7) a full one. Needs root: see REQUIRE_ROOT.
std::string char_device(const TempDir& dir, const std::string& name, unsigned major,
                        unsigned minor);

// Skips a test that needs root (to make device nodes) when not root, or
// fails under CI, which runs as root.
#define REQUIRE_ROOT()                                                                             \
    do {                                                                                           \
        if (geteuid() != 0) {                                                                      \
            if (std::getenv("CI")) FAIL() << "needs root, and CI runs as root";                    \
            GTEST_SKIP() << "needs root to make device nodes";                                     \
        }                                                                                          \
    } while (0)

// Reads a child's standard output and standard error from their pipes into
// out and err until both end or the deadline passes. A pipe that has ended
// is closed and its descriptor set to -1; one still open at the deadline is
// left open. Returns true when both ended.
bool read_both(int& out_fd, int& err_fd, std::string& out, std::string& err,
               Clock::time_point deadline);

// A run with standard input and output on paths of the test's choosing
// (files, FIFOs, /dev/full ...), no controlling terminal, and standard
// error kept; with the most memory the process held. SIGPIPE is as a shell
// leaves it (default), or ignored.
struct FileRun {
    int status = -1;
    std::string err;      // standard error
    long max_rss_kb = 0;  // peak resident set
};
FileRun run_files(const std::vector<std::string>& argv, const std::string& cwd,
                  const std::string& stdin_path, const std::string& stdout_path,
                  bool ignore_sigpipe = false);

// A program on a pseudo-terminal of 80 columns by 25 rows that is its
// standard input, output and controlling terminal, with TERM=xterm.
class PtyProgram {
  public:
    // stdout_file, when given, receives standard output instead.
    PtyProgram(const std::vector<std::string>& argv, const std::string& cwd,
               const std::string& stdout_file = "");
    ~PtyProgram();

    // What the terminal has received so far, carriage returns dropped.
    const std::string& screen() const { return seen_; }

    // Reads until text appears at or after offset from; returns where it
    // starts, or std::string::npos after timeout_ms.
    size_t wait_for(const std::string& text, size_t from = 0, int timeout_ms = 20000);

    void send(const std::string& keys);
    void signal(int sig);

    // Waits for the end of the program; the wait status, or -1 when it did
    // not end in time (it is then killed).
    int finish(int timeout_ms = 20000);

    // True while the program runs, after watching it for ms milliseconds.
    bool still_running_after(int ms);

    // Waits until the program has stopped as a job (Ctrl-Z); false when it
    // did not in time. resume() lets it go on, as fg does.
    bool wait_stopped(int timeout_ms = 5000);
    void resume();

    termios settings_at_start() const { return start_; }
    pid_t pid() const { return pid_; }
    termios settings_now() const;

  private:
    void drain(int timeout_ms);
    pid_t pid_ = -1;
    int master_ = -1;
    int slave_ = -1;  // kept open so that the settings outlive the program
    int status_ = -1;
    termios start_{};
    std::string seen_;
};

bool same_settings(const termios& a, const termios& b);
