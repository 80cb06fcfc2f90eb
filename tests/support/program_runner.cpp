/*
 * Starts a program in a forked child, collects what it prints and how it ends, and makes the files
 * and expected texts that tests compare against. Each launcher hands the child to exec_child once
 * its descriptors are in place; run_plain passes its output pipe to collect_child, run_files polls
 * wait4, and PtyProgram keeps the child across calls. Waits are cut into steps against one fixed
 * deadline through ms_left. In PtyProgram, status_ stays -1 until the child is reaped, and the
 * methods check it before they use the pid; output gathers in seen_, which is never trimmed, so
 * offsets into it stay valid.
 */
#include "program_runner.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>

#include "memgen.h"

const char* const DRAVELL = DRAVELL_PATH;
const char* const VARONEL = VARONEL_PATH;

namespace {

// The banner as the program must print it, kept once for every test that
// runs the program (the package check reads the same file).
std::string read_banner()
{
    // A banner file that cannot be opened gives an empty string here, with no failure reported.
    std::ifstream in(BANNER_FILE, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

// Filled during static initialization, so initializers in other source files cannot rely on it
// being set yet.
const std::string BANNER = read_banner();

void apply_env(const std::vector<std::string>& env)
{
    for (const std::string& e : env) {
        // Only the first '=' splits: "A=b=c" sets A to "b=c", and "A=" sets A to an empty value
        // rather than removing it.
        size_t eq = e.find('=');
        if (eq == std::string::npos)
            unsetenv(e.c_str());
        else
            setenv(e.substr(0, eq).c_str(), e.c_str() + eq + 1, 1);
    }
}

namespace {

// The pointers borrow from argv's strings, so argv must outlive the result and stay unchanged.
// execv needs the closing null.
std::vector<char*> c_argv(const std::vector<std::string>& argv)
{
    std::vector<char*> v;
    for (const std::string& a : argv) v.push_back(const_cast<char*>(a.c_str()));
    v.push_back(nullptr);
    return v;
}

// Never returns to the test's code: _exit skips the exit handlers and stdio buffers copied from
// the parent. Exit code 126 means cwd could not be entered, 127 that the program could not be
// started.
[[noreturn]] void exec_child(const std::vector<std::string>& argv, const std::string& cwd,
                             const std::vector<std::string>& env)
{
    // Changing directory first means a relative argv[0] is looked up from cwd; execv does not
    // search PATH.
    if (chdir(cwd.c_str()) != 0) _exit(126);
    apply_env(env);
    std::vector<char*> args = c_argv(argv);
    execv(args[0], args.data());
    _exit(127);
}

}  // namespace

// Rounds down to whole milliseconds, so 0.4 ms left already counts as passed. Never negative,
// which poll would take as no time limit.
int ms_left(Clock::time_point deadline)
{
    auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

bool on_path(const char* program)
{
    const char* path = std::getenv("PATH");
    std::string p = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    for (;;) {
        size_t end = p.find(':', start);
        // For "/usr/bin:/bin" the first turn takes 8 characters from 0, the second starts at 9 and
        // takes the rest. Empty entries are skipped.
        std::string dir = p.substr(start, end == std::string::npos ? end : end - start);
        if (!dir.empty() && access((dir + "/" + program).c_str(), X_OK) == 0) return true;
        if (end == std::string::npos) return false;
        start = end + 1;
    }
}

bool read_both(int& out_fd, int& err_fd, std::string& out, std::string& err,
               Clock::time_point deadline)
{
    int* fds[2] = {&out_fd, &err_fd};
    std::string* into[2] = {&out, &err};
    while (out_fd >= 0 || err_fd >= 0) {
        // poll ignores a negative descriptor and leaves its revents 0, so a pipe that has ended
        // drops out while the other is still read.
        pollfd p[2] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
        if (poll(p, 2, ms_left(deadline)) <= 0) return false;
        for (int i = 0; i < 2; ++i) {
            if (*fds[i] < 0 || !p[i].revents) continue;
            char buf[65536];
            ssize_t n = read(*fds[i], buf, sizeof buf);
            if (n > 0) {
                into[i]->append(buf, static_cast<size_t>(n));
            } else {
                close(*fds[i]);
                *fds[i] = -1;
            }
        }
    }
    return true;
}

// The process umask still takes bits out of the 0666 asked for.
std::string char_device(const TempDir& dir, const std::string& name, unsigned major, unsigned minor)
{
    std::string path = dir / name;
    if (mknod(path.c_str(), S_IFCHR | 0666, makedev(major, minor)) != 0)
        ADD_FAILURE() << "mknod " << path << ": " << std::strerror(errno);
    return path;
}

TempDir::TempDir()
{
    // mkdtemp writes the chosen name over the X's, so it needs a writable string of our own.
    std::string tmpl = (std::filesystem::temp_directory_path() / "varonel-test-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) ADD_FAILURE() << "mkdtemp: " << std::strerror(errno);
    path = tmpl;
}

// A test may leave directories without permissions, so the owner gets them back before the
// removal. An entry is changed before the iterator steps into it.
TempDir::~TempDir()
{
    std::error_code ec;
    for (auto& e : std::filesystem::recursive_directory_iterator(path, ec))
        std::filesystem::permissions(e.path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path, ec);
}

// Failures are reported with ADD_FAILURE because the fatal assertions cannot be used in a function
// that returns a value.
std::vector<unsigned char> mem_bytes(const std::string& description)
{
    std::vector<unsigned char> bytes;
    std::string error;
    if (!memgen(description, bytes, error)) ADD_FAILURE() << "memgen: " << error;
    return bytes;
}

void write_file(const std::string& path, const std::vector<unsigned char>& bytes)
{
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
    // A failed open leaves the stream in a failed state too, so one check covers opening and
    // writing.
    if (!f) ADD_FAILURE() << "cannot write " << path;
}

// A missing file reads as an empty string, without a test failure.
std::string read_file(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// A count of 2 gives "N V0001 1\nN V0002 2\neof\n"; 0 gives only the eof line.
std::string numbered_entries(int count)
{
    std::string d;
    char line[64];
    for (int i = 1; i <= count; ++i) {
        std::snprintf(line, sizeof line, "N V%04d %d\n", i, i);
        d += line;
    }
    return d + "eof\n";
}

std::string numbered_line(int i)
{
    char line[64];
    std::snprintf(line, sizeof line, "\nV%04d       ( N,   8)  %d", i, i);
    return line;
}

// Empty when first is greater than last.
std::string numbered_lines(int first, int last)
{
    std::string s;
    for (int i = first; i <= last; ++i) s += numbered_line(i);
    return s;
}

// An exit with code 3 has wait status 768 and gives 3. Death by a signal gives -1, as do the
// negative values that stand for no wait status.
int exit_code(int status) { return status >= 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

Result run_plain(const std::vector<std::string>& argv, const std::string& cwd,
                 const std::string& input, const std::vector<std::string>& env)
{
    Result r;
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) {
        ADD_FAILURE() << "pipe";
        return r;
    }
    // The input is in the pipe before the program starts, as far as the pipe
    // holds it, so that keys typed ahead are there at its first poll however
    // the two processes are scheduled.
    signal(SIGPIPE, SIG_IGN);  // a program that reads no input
    size_t done = 0;
    int flags = fcntl(in[1], F_GETFL);
    // Non-blocking only for this first fill: with no reader yet, a full pipe would block the test
    // forever. The loop after the fork writes the rest in blocking mode.
    fcntl(in[1], F_SETFL, flags | O_NONBLOCK);
    while (done < input.size()) {
        ssize_t w = write(in[1], input.data() + done, input.size() - done);
        if (w <= 0) break;
        done += static_cast<size_t>(w);
    }
    fcntl(in[1], F_SETFL, flags);
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        setsid();  // no controlling terminal: the program draws nothing
        dup2(in[0], 0);
        dup2(out[1], 1);
        // If the child kept its copy of in[1], its own standard input would never end.
        close(in[0]), close(in[1]), close(out[0]), close(out[1]);
        exec_child(argv, cwd, env);
    }
    close(in[0]);
    // The parent's copy of the write end has to go, or collect_child would never see the end of
    // the output.
    close(out[1]);
    while (done < input.size()) {
        ssize_t w = write(in[1], input.data() + done, input.size() - done);
        if (w <= 0) break;
        done += static_cast<size_t>(w);
    }
    close(in[1]);

    return collect_child(pid, out[0], argv[0]);
}

FileRun run_files(const std::vector<std::string>& argv, const std::string& cwd,
                  const std::string& stdin_path, const std::string& stdout_path,
                  bool ignore_sigpipe)
{
    FileRun r;
    TempDir dir;
    std::string err_path = dir / "stderr";
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        setsid();
        // Opened in the child because opening a FIFO can block until its other end is opened; the
        // parent's deadline then covers that wait as well.
        int in = open(stdin_path.c_str(), O_RDONLY);
        int out = open(stdout_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0 || err < 0) _exit(125);
        dup2(in, 0), dup2(out, 1), dup2(err, 2);
        close(in), close(out), close(err);
        // An ignored signal stays ignored across fork and exec, and run_plain leaves SIGPIPE
        // ignored in the test process, so the choice is set explicitly either way.
        signal(SIGPIPE, ignore_sigpipe ? SIG_IGN : SIG_DFL);
        exec_child(argv, cwd, {});
    }
    auto deadline = Clock::now() + std::chrono::seconds(120);
    rusage ru{};
    for (;;) {
        // wait4 reports the resource use of this one child, where getrusage would mix in children
        // reaped earlier.
        pid_t done = wait4(pid, &r.status, WNOHANG, &ru);
        if (done == pid) break;
        if (ms_left(deadline) == 0) {
            ADD_FAILURE() << "no end in time from " << argv[0];
            kill(pid, SIGKILL);
            wait4(pid, &r.status, 0, &ru);
            break;
        }
        usleep(2000);
    }
    r.max_rss_kb = ru.ru_maxrss;
    r.err = read_file(err_path);
    return r;
}

// The 60 seconds cover the whole output, not each read. After a timeout the status shows SIGKILL,
// so exit_code gives -1.
Result collect_child(pid_t pid, int out_fd, const std::string& what)
{
    Result r;
    auto deadline = Clock::now() + std::chrono::seconds(60);
    char buf[65536];
    for (;;) {
        pollfd p = {out_fd, POLLIN, 0};
        if (poll(&p, 1, ms_left(deadline)) <= 0) {
            ADD_FAILURE() << "no end of output in time from " << what;
            kill(pid, SIGKILL);
            break;
        }
        ssize_t n = read(out_fd, buf, sizeof buf);
        if (n <= 0) break;
        r.out.append(buf, static_cast<size_t>(n));
    }
    close(out_fd);
    waitpid(pid, &r.status, 0);
    return r;
}

PtyProgram::PtyProgram(const std::vector<std::string>& argv, const std::string& cwd,
                       const std::string& stdout_file)
{
    winsize ws = {25, 80, 0, 0};
    if (openpty(&master_, &slave_, nullptr, nullptr, &ws) != 0) {
        ADD_FAILURE() << "openpty: " << std::strerror(errno);
        return;
    }
    tcgetattr(slave_, &start_);  // before the program can change anything
    std::fflush(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
        close(master_);
        // Starts a new session with the slave as controlling terminal, puts it on descriptors 0, 1
        // and 2, and closes slave_.
        if (login_tty(slave_) != 0) _exit(125);
        // Must follow login_tty, which would otherwise put the terminal back on descriptor 1.
        if (!stdout_file.empty()) {
            int fd = open(stdout_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0 || dup2(fd, 1) < 0) _exit(124);
            close(fd);
        }
        exec_child(argv, cwd, {"TERM=xterm"});  // a terminal that takes ANSI sequences
    }
    // drain reads until nothing is left, and send relies on EAGAIN; with a blocking master both
    // could hang.
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
}

PtyProgram::~PtyProgram()
{
    // pid_ is still -1 if openpty failed, and kill(-1) would signal every process it may. A reaped
    // pid may already belong to another process.
    if (pid_ > 0 && status_ == -1) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
    if (slave_ >= 0) close(slave_);
}

// Waits up to timeout_ms for the first bytes, then takes all that is there. The open slave_ keeps
// the master from reporting an end, so callers learn of the program's exit from waitpid.
void PtyProgram::drain(int timeout_ms)
{
    pollfd p = {master_, POLLIN, 0};
    if (poll(&p, 1, timeout_ms) <= 0) return;
    char buf[4096];
    ssize_t n;
    while ((n = read(master_, buf, sizeof buf)) > 0)
        for (ssize_t i = 0; i < n; ++i)
            if (buf[i] != '\r') seen_ += buf[i];
}

size_t PtyProgram::wait_for(const std::string& text, size_t from, int timeout_ms)
{
    auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        // Searches again from the same offset each turn, so text split over two reads is found,
        // and text already received is found even with a timeout of 0.
        size_t at = seen_.find(text, from);
        if (at != std::string::npos) return at;
        if (ms_left(deadline) == 0) return std::string::npos;
        drain(ms_left(deadline) < 50 ? ms_left(deadline) : 50);
    }
}

void PtyProgram::send(const std::string& keys)
{
    auto deadline = Clock::now() + std::chrono::seconds(20);
    for (size_t done = 0; done < keys.size();) {
        ssize_t w = write(master_, keys.data() + done, keys.size() - done);
        // The terminal's input is full. Reading output meanwhile frees a program that is itself
        // blocked on writing and so not reading keys.
        if (w < 0 && errno == EAGAIN && ms_left(deadline) > 0) {
            drain(10);
            continue;
        }
        if (w <= 0) break;
        done += static_cast<size_t>(w);
    }
}

void PtyProgram::signal(int sig)
{
    if (pid_ > 0 && status_ == -1) kill(pid_, sig);
}

// The status is kept, since a child can be reaped only once. Draining between polls stops a
// program with much output from blocking before it can exit.
int PtyProgram::finish(int timeout_ms)
{
    if (status_ != -1) return status_;
    auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        int st;
        if (waitpid(pid_, &st, WNOHANG) == pid_) {
            status_ = st;
            drain(0);
            return status_;
        }
        if (ms_left(deadline) == 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
            // Any value but -1 marks the child as reaped, so signal and the destructor leave the
            // pid alone.
            status_ = -2;
            return -1;
        }
        drain(20);
    }
}

// An end noticed here reaps the child and stores its status, which finish then returns.
bool PtyProgram::still_running_after(int ms)
{
    auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    while (status_ == -1) {
        int st;
        if (waitpid(pid_, &st, WNOHANG) == pid_) {
            status_ = st;
            break;
        }
        if (ms_left(deadline) == 0) break;
        drain(ms_left(deadline) < 20 ? ms_left(deadline) : 20);
    }
    return status_ == -1;
}

bool PtyProgram::wait_stopped(int timeout_ms)
{
    auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    while (status_ == -1) {
        int st;
        // WUNTRACED makes waitpid report stops as well as ends. A stop leaves status_ at -1, since
        // the program still exists; only an end is stored. Each stop is reported once.
        pid_t r = waitpid(pid_, &st, WNOHANG | WUNTRACED);
        if (r == pid_ && WIFSTOPPED(st)) return true;
        if (r == pid_) {
            status_ = st;
            break;
        }
        if (ms_left(deadline) == 0) break;
        drain(ms_left(deadline) < 20 ? ms_left(deadline) : 20);
    }
    return false;
}

void PtyProgram::resume() { signal(SIGCONT); }

termios PtyProgram::settings_now() const
{
    termios t{};
    tcgetattr(slave_, &t);
    return t;
}

// Compares field by field, because a memcmp of the whole struct would also take in any padding.
bool same_settings(const termios& a, const termios& b)
{
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0 &&
           cfgetispeed(&a) == cfgetispeed(&b) && cfgetospeed(&a) == cfgetospeed(&b);
}
