/*
 * Runs display servers and the program as child processes, with deadlines on the waits for them.
 * Started holds one child and ends its whole process group; XSession and WestonSession use it to
 * bring up a display, and leave a text in missing or error when they cannot, so a test must look
 * at both before using the display. run_varonel runs the program once and gathers its outputs, its
 * exit status and a sign of a core file. Both ways of starting a child go through exec_in_child.
 * The last functions turn text and raw bytes into the form that tests compare.
 */
#include "display_session.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QLibraryInfo>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// In a child just forked: its own process group, killed with the test
// process, the environment changed, then prog.
[[noreturn]] void exec_in_child(pid_t parent, const std::vector<std::string>& argv,
                                const std::vector<std::string>& env)
{
    // The new group has the child's own pid as its number, which is what lets kill(-pid) reach the
    // child and its descendants in that group.
    setsid();
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(125);  // the test died before the line above
    apply_env(env);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    // _exit and not exit: the child still has the test's exit handlers and stdio buffers, which
    // must not run or be written a second time.
    _exit(127);
}

// Waits for the end of pid, at most ms; true with its status when it ended.
bool reap(pid_t pid, int& status, int ms)
{
    auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        // Tried before the clock is looked at, so a child that has already ended is found even
        // when no time is left.
        if (waitpid(pid, &status, WNOHANG) == pid) return true;
        if (ms_left(deadline) == 0) return false;
        usleep(5000);
    }
}

// Makes a real connection, because the socket's file appears when the server binds it, before it
// listens.
bool unix_socket_accepts(const std::string& path)
{
    sockaddr_un addr = {};
    addr.sun_family = AF_UNIX;
    // The final zero needs a place too, so a path that just fills the array is refused as well.
    if (path.size() >= sizeof addr.sun_path) return false;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    bool ok = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    close(fd);
    return ok;
}

// The servers are told nothing of the test's own display variables.
const std::vector<std::string> no_display = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};

// env is a copy, so the shared no_display list stays as it is.
std::vector<std::string> with(std::vector<std::string> env, const std::vector<std::string>& more)
{
    env.insert(env.end(), more.begin(), more.end());
    return env;
}

}  // namespace

// True says only that the fork worked. A program that cannot be run shows up later, as a child
// that has ended.
bool Started::start(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                    const std::string& log, int keep_fd)
{
    pid_t parent = getpid();
    std::fflush(nullptr);
    pid_ = fork();
    if (pid_ < 0) return false;
    if (pid_ == 0) {
        int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        int in = open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (out < 0 || in < 0) _exit(125);
        // The copies made by dup2 lack the close-on-exec flag, so they stay open in the program
        // while the descriptors opened above are closed.
        dup2(in, 0), dup2(out, 1), dup2(out, 2);
        if (keep_fd >= 0 && dup2(keep_fd, 3) < 0) _exit(125);
        exec_in_child(parent, argv, env);
    }
    return true;
}

// Asking also reaps: once the child has ended its pid is forgotten, since the system may give the
// number to another process.
bool Started::running()
{
    int status;
    if (pid_ > 0 && waitpid(pid_, &status, WNOHANG) == pid_) pid_ = -1;
    return pid_ > 0;
}

// May be called again, as the destructor does; with no pid held it does nothing.
void Started::stop()
{
    if (pid_ <= 0) return;
    int status;
    kill(-pid_, SIGTERM);
    if (!reap(pid_, status, 5000)) {
        kill(-pid_, SIGKILL);
        waitpid(pid_, &status, 0);
    }
    // A group lasts as long as it has a member, so this reaches helpers even when their leader has
    // ended on SIGTERM.
    kill(-pid_, SIGKILL);  // whatever it started and left behind
    pid_ = -1;
}

// Members are destroyed in reverse order: openbox is stopped before the Xvfb it draws on, and the
// directory with their logs goes last.
XSession::XSession()
{
    for (const char* prog : {"Xvfb", "openbox"})
        if (!on_path(prog))
            missing += std::string(missing.empty() ? "" : "; ") + prog + " is not installed";
    if (!missing.empty()) return;

    // Xvfb picks a free display number and writes it once it accepts.
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        error = "pipe";
        return;
    }
    bool started =
        xvfb_.start({"Xvfb", "-displayfd", "3", "-screen", "0", "1024x768x24", "-nolisten", "tcp"},
                    no_display, dir_ / "xvfb.log", fds[1]);
    // With the test's own write end closed, read reports the end of the pipe if Xvfb dies, instead
    // of the loop waiting out the thirty seconds.
    close(fds[1]);
    std::string number;
    auto deadline = Clock::now() + std::chrono::seconds(30);
    // The number may come in pieces, and only the line end shows that it is whole: "9" and then
    // "9\n" give display ":99". A passed deadline, a closed pipe or a read error leaves the loop.
    while (started && number.find('\n') == std::string::npos) {
        pollfd p = {fds[0], POLLIN, 0};
        char buf[32];
        ssize_t n = poll(&p, 1, ms_left(deadline)) > 0 ? read(fds[0], buf, sizeof buf) : 0;
        if (n <= 0) break;
        number.append(buf, static_cast<size_t>(n));
    }
    close(fds[0]);
    if (number.find('\n') == std::string::npos) {
        error = "Xvfb did not start: " + read_file(dir_ / "xvfb.log");
        return;
    }
    display = ":" + number.substr(0, number.find('\n'));

    // openbox runs its start-up command once it manages the screen.
    std::string ready = dir_ / "wm-ready";
    wm_.start({"openbox", "--sm-disable", "--startup", "touch " + ready},
              with(no_display, {"DISPLAY=" + display, "XDG_RUNTIME_DIR=" + dir_.path}),
              dir_ / "openbox.log");
    deadline = Clock::now() + std::chrono::seconds(30);
    // Also watches openbox itself, so that an early end is reported with its log at once.
    while (access(ready.c_str(), F_OK) != 0) {
        if (ms_left(deadline) == 0 || !wm_.running()) {
            error = "openbox did not start: " + read_file(dir_ / "openbox.log");
            return;
        }
        usleep(10000);
    }
}

// Looks for both requirements before giving up, so that missing can name them together.
WestonSession::WestonSession()
{
    if (!on_path("weston")) missing = "weston is not installed";
    QDir platforms(QLibraryInfo::path(QLibraryInfo::PluginsPath) + "/platforms");
    if (platforms.entryList({"libqwayland*.so"}, QDir::Files).isEmpty())
        missing += std::string(missing.empty() ? "" : "; ") +
                   "the Qt Wayland platform plugin is not installed (qt6-wayland)";
    if (!missing.empty()) return;

    runtime_dir = dir_ / "runtime";
    socket = "varonel-test-" + std::to_string(getpid());
    // The XDG rules want a runtime directory that only its owner can enter.
    if (mkdir(runtime_dir.c_str(), 0700) != 0) {
        error = "mkdir " + runtime_dir + ": " + std::strerror(errno);
        return;
    }
    weston_.start({"weston", "--backend=headless-backend.so", "--use-pixman", "--no-config",
                   "--idle-time=0", "--socket=" + socket},
                  with(no_display, {"XDG_RUNTIME_DIR=" + runtime_dir}), dir_ / "weston.log");
    auto deadline = Clock::now() + std::chrono::seconds(30);
    // The session counts as ready only when a client could really connect.
    while (!unix_socket_accepts(runtime_dir + "/" + socket)) {
        if (ms_left(deadline) == 0 || !weston_.running()) {
            error = "weston did not start: " + read_file(dir_ / "weston.log");
            return;
        }
        usleep(10000);
    }
}

ProgramRun run_varonel(const std::vector<std::string>& args, const std::string& cwd,
                       const std::vector<std::string>& env, const std::string& script)
{
    ProgramRun r;
    std::vector<std::string> argv = {VARONEL};
    argv.insert(argv.end(), args.begin(), args.end());
    // In the sanitizer build: what the display libraries keep till the end
    // is not reported as leaked (tests/desktop/lsan_display.supp).
    std::vector<std::string> all = {"ASAN_OPTIONS=fast_unwind_on_malloc=0",
                                    std::string("LSAN_OPTIONS=print_suppressions=0:suppressions=") +
                                        LSAN_DISPLAY_SUPP};
    if (!script.empty()) {
        all.push_back(std::string("QT_PLUGIN_PATH=") + DRIVER_PLUGIN_PATH);
        all.push_back("QT_QPA_GENERIC_PLUGINS=varonel_driver:" + script);
    }
    all.insert(all.end(), env.begin(), env.end());

    int out[2], err[2];
    if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "pipe";
        return r;
    }
    pid_t parent = getpid();
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        int in = open("/dev/null", O_RDONLY);
        // The exit codes tell where a child failed: 126 here, 125 or 127 in exec_in_child.
        if (in < 0 || chdir(cwd.c_str()) != 0) _exit(126);
        dup2(in, 0), dup2(out[1], 1), dup2(err[1], 2);
        rlimit core = {RLIM_INFINITY, RLIM_INFINITY};
        setrlimit(RLIMIT_CORE, &core);
        exec_in_child(parent, argv, all);
    }
    // While the test held these write ends open, the pipes would never come to their end.
    close(out[1]);
    close(err[1]);

    // Both outputs to their ends, within a minute; then the exit.
    int out_fd = out[0], err_fd = err[0];
    // Both pipes go into one call, because a program blocked on a full error pipe would never
    // finish its standard output.
    bool timed_out =
        !read_both(out_fd, err_fd, r.out, r.err, Clock::now() + std::chrono::seconds(60));
    for (int fd : {out_fd, err_fd})
        if (fd >= 0) close(fd);
    // After a time-out reap is not tried at all; the group is killed, and the status is then that
    // of the killed child.
    if (timed_out || !reap(pid, r.status, 10000)) {
        ADD_FAILURE() << "varonel did not end in time; stderr: " << r.err;
        kill(-pid, SIGKILL);
        waitpid(pid, &r.status, 0);
    }
    std::error_code ec;
    // Any name that begins with "core" counts, such as core.1234, so a test must not put such a
    // file into cwd itself.
    for (auto& e : std::filesystem::directory_iterator(cwd, ec))
        if (e.path().filename().string().rfind("core", 0) == 0) r.core_file = true;
    return r;
}

// A line end closes a line and does not open another: "a\n" gives one line, "a\n\nb" gives "a", ""
// and "b", and an empty text gives none.
std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::string shown_name(const std::string& bytes)
{
    std::string out;
    for (size_t i = 0; i < bytes.size();) {
        unsigned char c = static_cast<unsigned char>(bytes[i]);
        // The first byte tells the length: C3 means 2, while a continuation byte such as A9 cannot
        // start a character and gives 0.
        size_t len = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
        // A sequence that converts to UTF-8 and back unchanged is a character.
        std::string seq = len ? bytes.substr(i, len) : std::string();
        // The size differs when the name ends inside a character. A faulty sequence decodes to a
        // replacement character and so does not come back the same. Control characters are shown
        // as codes too.
        if (len && seq.size() == len &&
            QString::fromUtf8(seq.data(), qsizetype(len)).toUtf8().toStdString() == seq &&
            (len > 1 || (c >= 0x20 && c != 0x7F))) {
            out += seq;
            i += len;
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "<%02X>", c);
            out += hex;
            // Only one byte is passed over, so the next may start a character: the bytes C3 61
            // give "<C3>a".
            ++i;
        }
    }
    return out;
}

// Byte E9 becomes the two bytes C3 A9. The length is passed along, so a zero byte does not end the
// text.
std::string shown(const std::string& bytes)
{
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()))
        .toUtf8()
        .toStdString();
}
