/*
 * Forks and runs the program under test, gathers what it writes to its two output streams, and
 * returns that text with the raw wait status. The child applies the RunSetup between fork and
 * execv, so the test process keeps its own streams, signals, limits and directory. A pipe that
 * cannot be made, a child that runs too long or text that does not parse is recorded as a
 * non-fatal test failure, and the caller goes on with what there is. The parsers take the captured
 * text afterwards; timestamp_entry works on the input side.
 */
#include "export_runner.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "program_runner.h"

const char* const EXPORT = EXPORT_PATH;

namespace {

// Reads both pipes until both end, at most 60 s; then the child is killed.
// With term_after_ms, the child gets SIGTERM once that time has passed.
void collect(pid_t pid, int out_fd, int err_fd, const RunSetup& setup, ExportRun& r)
{
    // Both deadlines count from here, so the time before the signal is part of the 60 s.
    auto start = Clock::now();
    if (setup.term_after_ms >= 0 &&
        !read_both(out_fd, err_fd, r.out, r.err,
                   start + std::chrono::milliseconds(setup.term_after_ms)))
        kill(pid, setup.term_signal);
    if (!read_both(out_fd, err_fd, r.out, r.err, start + std::chrono::seconds(60))) {
        ADD_FAILURE() << "varonel-export did not end in time";
        kill(pid, SIGKILL);
    }
    for (int fd : {out_fd, err_fd})
        if (fd >= 0) close(fd);
    waitpid(pid, &r.status, 0);
}

}  // namespace

ExportRun run_export(const std::vector<std::string>& args, const RunSetup& setup)
{
    ExportRun r;
    int out[2], err[2];
    if (pipe(out) != 0 || pipe(err) != 0) {
        ADD_FAILURE() << "pipe: " << std::strerror(errno);
        return r;
    }
    // Closed before the fork, so the child's very first write already finds no reader.
    if (setup.stdout_to == "closed") close(out[0]);
    if (setup.stderr_closed) close(err[0]);
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        bool no_stdin = setup.stdin_from == "closed";
        int in = no_stdin ? 0
                          : open(setup.stdin_from.empty() ? "/dev/null" : setup.stdin_from.c_str(),
                                 O_RDONLY);
        // Each setup step that is checked has its own exit code, 123 to 127, which tells a failed
        // setup from the program's own status.
        if (in < 0 || dup2(in, 0) < 0) _exit(125);
        if (setup.stdout_to.empty() || setup.stdout_to == "closed") {
            dup2(out[1], 1);
        } else {
            int fd = open(setup.stdout_to.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0 || dup2(fd, 1) < 0) _exit(124);
        }
        dup2(err[1], 2);
        for (int fd : {out[0], out[1], err[0], err[1]}) close(fd);
        // Closed only after the opens above: a free descriptor 0 would be the one the output file
        // gets.
        if (no_stdin) close(0);
        signal(SIGPIPE, setup.ignore_sigpipe ? SIG_IGN : SIG_DFL);
        if (setup.file_size_limit >= 0) {
            // An ignored signal stays ignored across execv, so a write past the limit fails with
            // EFBIG instead of killing the program.
            signal(SIGXFSZ, SIG_IGN);
            rlimit lim = {static_cast<rlim_t>(setup.file_size_limit),
                          static_cast<rlim_t>(setup.file_size_limit)};
            setrlimit(RLIMIT_FSIZE, &lim);
        }
        rlimit no_core = {0, 0};  // a signal such as SIGQUIT leaves no core file
        setrlimit(RLIMIT_CORE, &no_core);
        umask(static_cast<mode_t>(setup.umask));
        // The paths in stdin_from and stdout_to were opened before this, so they are relative to
        // the test's directory, not to cwd.
        if (chdir(setup.cwd.c_str()) != 0) _exit(126);
        // The user id goes last, since without root the two group calls would be refused.
        if (setup.as_nobody &&
            (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
            _exit(123);
        std::vector<char*> argv{const_cast<char*>(EXPORT)};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(EXPORT, argv.data());
        _exit(127);
    }
    // While the parent held a writing end, its own reads would never come to the end of the pipe.
    close(out[1]);
    close(err[1]);
    // /dev/null stands in for a closed reading end.
    int out_fd = setup.stdout_to == "closed" ? open("/dev/null", O_RDONLY) : out[0];
    int err_fd = setup.stderr_closed ? open("/dev/null", O_RDONLY) : err[0];
    collect(pid, out_fd, err_fd, setup, r);
    return r;
}

ExportRun run_export(const std::vector<std::string>& args, const std::string& cwd)
{
    RunSetup setup;
    setup.cwd = cwd;
    return run_export(args, setup);
}

std::vector<nlohmann::json> parse_jsonl(const std::string& text)
{
    std::vector<nlohmann::json> rows;
    size_t start = 0;
    while (start < text.size()) {
        size_t nl = text.find('\n', start);
        // For "{}\n{}" the second search from 3 finds nothing, nl becomes 5, and start ends at 6,
        // past the text.
        if (nl == std::string::npos) {
            ADD_FAILURE() << "last line without a line break: " << text.substr(start);
            nl = text.size();
        }
        std::string line = text.substr(start, nl - start);
        nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
        if (j.is_discarded())
            ADD_FAILURE() << "not JSON: " << line;
        else
            rows.push_back(j);
        start = nl + 1;
    }
    return rows;
}

std::vector<std::vector<std::string>> parse_csv(const std::string& text)
{
    TempDir dir;
    write_file(dir / "in.csv", std::vector<unsigned char>(text.begin(), text.end()));
    // The rows as JSON, so that nothing is lost between the two programs.
    std::string cmd = std::string(PYTHON3) +
                      " -c 'import csv, json, sys\n"
                      "with open(sys.argv[1], newline=\"\", encoding=\"utf-8\") as f:\n"
                      "    json.dump(list(csv.reader(f, strict=True)), sys.stdout)' " +
                      dir / "in.csv" + " > " + dir / "out.json";
    int rc = std::system(cmd.c_str());
    EXPECT_EQ(rc, 0) << "the csv module refused:\n" << text;
    nlohmann::json j = nlohmann::json::parse(read_file(dir / "out.json"), nullptr, false);
    std::vector<std::vector<std::string>> rows;
    // Python builds the whole list before it dumps, so refused CSV leaves out.json empty and gives
    // no rows here.
    if (j.is_discarded()) return rows;
    for (const auto& row : j) rows.push_back(row.get<std::vector<std::string>>());
    return rows;
}

std::string timestamp_entry(const std::string& name, double v)
{
    unsigned char b[8];
    // The bytes are in the host's order: 1.0 on a little-endian machine gives 00 00 00 00 00 00 F0
    // 3F.
    std::memcpy(b, &v, 8);
    char hex[64];
    std::snprintf(hex, sizeof hex, "hex %02X %02X %02X %02X %02X %02X %02X %02X\n", b[0], b[1],
                  b[2], b[3], b[4], b[5], b[6], b[7]);
    return "T " + name + " len=8\n" + hex;
}
