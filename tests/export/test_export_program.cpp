// varonel-export as a command: its name, its options and usage errors, one
// or more files with ".MEM" added, files that cannot be opened or read, and
// its output: standard output with its write errors, or -o, replaced only
// when complete.
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "export_runner.h"
#include "program_runner.h"

using nlohmann::json;

namespace {

TEST(ExportProgram, IsAThirdNameOfTheOneExecutable)
{
    std::filesystem::path link = EXPORT;
    ASSERT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(std::filesystem::read_symlink(link), "varonel");
    EXPECT_TRUE(std::filesystem::equivalent(link, VARONEL));
}

TEST(ExportProgram, HelpAndVersion)
{
    ExportRun help = run_export({"--help"});
    EXPECT_EQ(exit_code(help.status), 0);
    EXPECT_EQ(help.out.rfind("Usage: varonel-export [OPTION]... FILE...\n", 0), 0u) << help.out;
    for (const char* option : {"--format", "--wide", "--name", "--recursive", "--encoding",
                               "--errors", "--strict", "--no-header", "--bom", "--output", "--help",
                               "--version", "--append", "--replace", "--files-with-matches"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    // Five paragraphs: what it does, the options, the database's tables, a
    // --name without a match, the exit status.
    size_t blank = 0;
    for (size_t at = help.out.find("\n\n"); at != std::string::npos;
         at = help.out.find("\n\n", at + 1))
        ++blank;
    EXPECT_EQ(blank, 4u) << help.out;
    EXPECT_EQ(help.err, "");
    ExportRun version = run_export({"--version"});
    EXPECT_EQ(exit_code(version.status), 0);
    EXPECT_EQ(version.out.rfind("varonel-export (Varonel) " VARONEL_VERSION "\n", 0), 0u);
}

// A usage error: status 2, one line saying what is wrong and one pointing to
// --help, nothing on standard output, no file read or written.
TEST(ExportProgram, UsageErrors)
{
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const Case cases[] = {
        {{}, "no FILE given"},
        {{"--format=csv"}, "no FILE given"},
        {{"--format", "xml", "a.mem"}, "unknown format 'xml' (jsonl, json, csv, sql or sqlite)"},
        {{"--format="}, "unknown format '' (jsonl, json, csv, sql or sqlite)"},
        {{"--encoding=klingon", "a.mem"}, "unknown encoding 'klingon'"},
        {{"--encoding=", "a.mem"}, "unknown encoding ''"},
        {{"--colour", "a.mem"}, "unknown option '--colour'"},
        {{"-x", "a.mem"}, "unknown option '-x'"},
        {{"a.mem", "-o"}, "option '-o' needs an argument"},
        {{"a.mem", "--format"}, "option '--format' needs an argument"},
        {{"--help=yes"}, "option '--help' takes no argument"},
        {{"--formats=csv", "a.mem"}, "unknown option '--formats=csv'"},
        {{"-o", "", "a.mem"}, "the output file name is empty"},
    };
    TempDir dir;
    write_file(dir / "a.mem", mem_bytes("L A T\neof\n"));
    for (const Case& c : cases) {
        std::string args;
        for (const std::string& a : c.args) args += " '" + a + "'";
        ExportRun r = run_export(c.args, dir.path);
        EXPECT_EQ(exit_code(r.status), 2) << args;
        EXPECT_EQ(r.out, "") << args;
        EXPECT_EQ(r.err, "varonel-export: " + c.message + "\nTry 'varonel-export --help'.\n")
            << args;
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path), {}), 1);
}

// Options and files in any order; "--" ends the options.
TEST(ExportProgram, OptionsAmongTheFiles)
{
    TempDir dir;
    write_file(dir / "a.mem", mem_bytes("L A T\neof\n"));
    write_file(dir / "--b.mem", mem_bytes("L B F\neof\n"));
    ExportRun r = run_export({"a.mem", "--format", "json", "--", "--b.mem"}, dir.path);
    ASSERT_EQ(exit_code(r.status), 0) << r.err;
    json all = json::parse(r.out);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0]["file"], "a.mem");
    EXPECT_EQ(all[1]["file"], "--b.mem");
}

// Several files, one missing and one a directory: each named as typed on
// standard error, status 1, and every other file exported, in order, in one
// JSON array. ".MEM" is added to a name without a full stop, in any case,
// and the file field shows the path as found on disk.
TEST(ExportProgram, SeveralFilesSomeMissing)
{
    TempDir dir;
    write_file(dir / "CUSTOMER.MEM", mem_bytes("C NAME \"Smith\"\nN BAL 2.5\neof\n"));
    write_file(dir / "orders.mem", mem_bytes("L OPEN T\neof\n"));
    std::filesystem::create_directory(dir / "sub.mem");
    ExportRun r =
        run_export({"--format=json", "customer", "gone", "sub.mem", "orders.mem"}, dir.path);
    EXPECT_EQ(exit_code(r.status), 1);
    EXPECT_EQ(r.err,
              "varonel-export: cannot open gone: No such file or directory\n"
              "varonel-export: sub.mem is a directory: add -r to read the .mem files in it\n");
    json all = json::parse(r.out);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0]["file"], "CUSTOMER.MEM");
    EXPECT_EQ(all[0]["value"], "Smith");
    EXPECT_EQ(all[1]["file"], "CUSTOMER.MEM");
    EXPECT_EQ(all[1]["offset"], 38);
    EXPECT_EQ(all[2]["file"], "orders.mem");

    r = run_export({"--format=json", "gone"}, dir.path);
    EXPECT_EQ(exit_code(r.status), 1);
    EXPECT_EQ(r.out, "[]\n");
}

// A read that fails halfway (the process's own memory at address 0 cannot
// be read): named, status 1, the next file still exported.
TEST(ExportProgram, ReadError)
{
    TempDir dir;
    write_file(dir / "a.mem", mem_bytes("L A T\neof\n"));
    ExportRun r = run_export({"/proc/self/mem", "a.mem"}, dir.path);
    EXPECT_EQ(exit_code(r.status), 1);
    EXPECT_EQ(r.err, "varonel-export: cannot read /proc/self/mem: Input/output error\n");
    std::vector<json> rows = parse_jsonl(r.out);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["file"], "a.mem");
}

// A write error on standard output is a message and status 1; a closed
// pipe ends the program by SIGPIPE, or, with SIGPIPE ignored, as a write
// error.
TEST(ExportProgram, WriteErrors)
{
    std::string basic = std::string(VARONEL_SOURCE_DIR) + "/tests/data/basic.mem";
    RunSetup setup;
    setup.stdout_to = "/dev/full";
    ExportRun full = run_export({basic}, setup);
    EXPECT_EQ(exit_code(full.status), 1);
    EXPECT_EQ(full.err, "varonel-export: write error: No space left on device\n");

    ExportRun help = run_export({"--help"}, setup);
    EXPECT_EQ(exit_code(help.status), 1);
    EXPECT_EQ(help.err, "varonel-export: write error: No space left on device\n");

    setup.stdout_to = "closed";
    ExportRun piped = run_export({basic}, setup);
    EXPECT_TRUE(WIFSIGNALED(piped.status) && WTERMSIG(piped.status) == SIGPIPE) << piped.status;
    EXPECT_EQ(piped.err, "");

    setup.ignore_sigpipe = true;
    ExportRun ignored = run_export({basic}, setup);
    EXPECT_EQ(exit_code(ignored.status), 1);
    EXPECT_EQ(ignored.err, "varonel-export: write error: Broken pipe\n");
}

std::vector<std::string> names_in(const std::string& dir)
{
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// -o: the output in the file, nothing on standard output, the permissions
// of a new file under the umask, those of a file replaced kept.
TEST(ExportProgram, OutputFile)
{
    TempDir dir;
    write_file(dir / "a.mem", mem_bytes("L A T\neof\n"));
    RunSetup setup;
    setup.cwd = dir.path;
    setup.umask = 027;
    ExportRun r = run_export({"-o", "out.json", "--format=json", "a.mem"}, setup);
    ASSERT_EQ(exit_code(r.status), 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(json::parse(read_file(dir / "out.json")).at(0)["value"], true);
    struct stat st;
    ASSERT_EQ(stat((dir / "out.json").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);

    // A file replaced keeps its mode, whatever the umask.
    chmod((dir / "out.json").c_str(), 0604);
    r = run_export({"--output=out.json", "a.mem", "--format=csv"}, dir.path);
    ASSERT_EQ(exit_code(r.status), 0) << r.err;
    EXPECT_EQ(parse_csv(read_file(dir / "out.json")).size(), 2u);
    ASSERT_EQ(stat((dir / "out.json").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0604u);
    EXPECT_EQ(names_in(dir.path), (std::vector<std::string>{"a.mem", "out.json"}));
}

// A run whose output fails leaves the old file as it was and no temporary
// file: here the file size limit stops the writes halfway.
TEST(ExportProgram, OutputFileIsReplacedOnlyWhenComplete)
{
    TempDir dir;
    std::string entries;
    for (int i = 0; i < 2000; ++i) entries += "C V" + std::to_string(i) + " repeat=100 \"x\"\n";
    write_file(dir / "big.mem", mem_bytes(entries + "eof\n"));
    write_file(dir / "out.jsonl", {'o', 'l', 'd', '\n'});
    RunSetup setup;
    setup.cwd = dir.path;
    setup.file_size_limit = 100000;
    ExportRun r = run_export({"-o", "out.jsonl", "big.mem"}, setup);
    EXPECT_EQ(exit_code(r.status), 1);
    EXPECT_EQ(r.err, "varonel-export: write error: File too large\n");
    EXPECT_EQ(read_file(dir / "out.jsonl"), "old\n");
    EXPECT_EQ(names_in(dir.path), (std::vector<std::string>{"big.mem", "out.jsonl"}));

    // Where no temporary file can be made, nothing is read or written.
    r = run_export({"-o", "no/such/dir/out.jsonl", "big.mem"}, dir.path);
    EXPECT_EQ(exit_code(r.status), 1);
    EXPECT_EQ(r.err, "varonel-export: cannot write no/such/dir/out.jsonl: No such file or "
                     "directory\n");
    EXPECT_EQ(r.out, "");

    std::filesystem::create_directory(dir / "adir");
    r = run_export({"-o", "adir", "big.mem"}, dir.path);
    EXPECT_EQ(exit_code(r.status), 1);
    EXPECT_EQ(r.err, "varonel-export: cannot write adir: Is a directory\n");
    EXPECT_TRUE(std::filesystem::is_empty(dir / "adir"));
}

// An input that is there but cannot be opened, here a loop of symbolic
// links, is reported with the system's reason, with or without the .MEM
// that a name without a full stop may take.
TEST(ExportProgram, ALinkLoopGivesItsReason)
{
    TempDir dir;
    std::filesystem::create_symlink("loop2", dir / "loop");
    std::filesystem::create_symlink("loop", dir / "loop2");
    std::filesystem::create_symlink("x.mem", dir / "x.mem");
    for (const char* name : {"loop", "x.mem"}) {
        ExportRun r = run_export({name}, dir.path);
        EXPECT_EQ(exit_code(r.status), 1);
        EXPECT_EQ(r.err, std::string("varonel-export: cannot open ") + name +
                             ": Too many levels of symbolic links\n");
    }
}

// A run ended by a signal while it writes (here an endless input: every
// 32 zero bytes are an entry) leaves the old file and no temporary one.
TEST(ExportProgram, OutputFileWhenEndedBySignal)
{
    for (int sig : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
        SCOPED_TRACE(strsignal(sig));
        TempDir dir;
        write_file(dir / "out.jsonl", {'o', 'l', 'd', '\n'});
        RunSetup setup;
        setup.cwd = dir.path;
        setup.term_after_ms = 300;
        setup.term_signal = sig;
        ExportRun r = run_export({"-o", "out.jsonl", "/dev/zero"}, setup);
        EXPECT_TRUE(WIFSIGNALED(r.status) && WTERMSIG(r.status) == sig) << r.status << r.err;
        EXPECT_EQ(read_file(dir / "out.jsonl"), "old\n");
        EXPECT_EQ(names_in(dir.path), std::vector<std::string>{"out.jsonl"});
    }
    // SIGPIPE from a standard error nobody reads: the message about the
    // missing first file.
    TempDir dir;
    write_file(dir / "a.mem", mem_bytes("L A T\neof\n"));
    RunSetup setup;
    setup.cwd = dir.path;
    setup.stderr_closed = true;
    ExportRun r = run_export({"-o", "out.jsonl", "gone", "a.mem"}, setup);
    EXPECT_TRUE(WIFSIGNALED(r.status) && WTERMSIG(r.status) == SIGPIPE) << r.status;
    EXPECT_EQ(names_in(dir.path), std::vector<std::string>{"a.mem"});
}

// -o through a symbolic link replaces the file it points to, with its
// mode, and leaves the link; a dangling link makes the file it names.
TEST(ExportProgram, OutputFileThroughSymbolicLinks)
{
    TempDir dir;
    write_file(dir / "a.mem", mem_bytes("L A T\neof\n"));
    std::filesystem::create_directory(dir / "sub");
    write_file(dir / "target.txt", {'o', 'l', 'd'});
    chmod((dir / "target.txt").c_str(), 0604);
    std::filesystem::create_symlink("target.txt", dir / "link.txt");
    std::filesystem::create_symlink("../link.txt", dir / "sub/chain");  // link to a link
    std::filesystem::create_symlink("new.txt", dir / "dangling");
    const std::string expected = run_export({"a.mem"}, dir.path).out;
    ASSERT_NE(expected, "");

    for (const char* name : {"link.txt", "sub/chain"}) {
        SCOPED_TRACE(name);
        write_file(dir / "target.txt", {'o', 'l', 'd'});
        ExportRun r = run_export({"-o", name, "a.mem"}, dir.path);
        ASSERT_EQ(exit_code(r.status), 0) << r.err;
        EXPECT_TRUE(std::filesystem::is_symlink(dir / name));
        EXPECT_EQ(read_file(dir / "target.txt"), expected);
        struct stat st;
        ASSERT_EQ(stat((dir / "target.txt").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0604u);
    }
    ExportRun r = run_export({"-o", "dangling", "a.mem"}, dir.path);
    ASSERT_EQ(exit_code(r.status), 0) << r.err;
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "dangling"));
    EXPECT_EQ(read_file(dir / "new.txt"), expected);
    EXPECT_EQ(names_in(dir.path), (std::vector<std::string>{"a.mem", "dangling", "link.txt",
                                                            "new.txt", "sub", "target.txt"}));
}

// What is not a regular file is written in place, not replaced: a FIFO, a
// null device, a full one (a write error), standard output named by its
// link in /proc (a pipe, or a file it appends to).
TEST(ExportProgram, OutputFileThatIsNotAFile)
{
    TempDir dir;
    write_file(dir / "a.mem", mem_bytes("L A T\neof\n"));
    const std::string expected = run_export({"a.mem"}, dir.path).out;
    ASSERT_NE(expected, "");

    // The reading end open first, so that the program's open does not wait;
    // the output fits in the pipe's buffer.
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0644), 0);
    int reader = open((dir / "fifo").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    ExportRun r = run_export({"-o", "fifo", "a.mem"}, dir.path);
    EXPECT_EQ(exit_code(r.status), 0) << r.err;
    std::string got(4096, '\0');
    ssize_t n = read(reader, got.data(), got.size());
    close(reader);
    got.resize(n > 0 ? static_cast<size_t>(n) : 0);
    EXPECT_EQ(got, expected);
    struct stat st;
    EXPECT_TRUE(lstat((dir / "fifo").c_str(), &st) == 0 && S_ISFIFO(st.st_mode));

    // As /dev/stdout and /dev/fd/1 lead there.
    std::filesystem::create_symlink("/proc/self/fd/1", dir / "stdout");
    std::filesystem::create_symlink("/dev/fd/1", dir / "fd1");
    for (const char* name : {"stdout", "fd1"}) {
        SCOPED_TRACE(name);
        r = run_export({"-o", name, "a.mem"}, dir.path);
        EXPECT_EQ(exit_code(r.status), 0) << r.err;
        EXPECT_EQ(r.out, expected);
        RunSetup to_file;
        to_file.cwd = dir.path;
        to_file.stdout_to = dir / "redirected";
        r = run_export({"-o", name, "a.mem"}, to_file);
        EXPECT_EQ(exit_code(r.status), 0) << r.err;
        EXPECT_EQ(read_file(dir / "redirected"), expected);
        EXPECT_TRUE(std::filesystem::is_symlink(dir / name));
    }
    EXPECT_EQ(names_in(dir.path),
              (std::vector<std::string>{"a.mem", "fd1", "fifo", "redirected", "stdout"}));
}

// A FIFO whose writer comes only later is waited for and read to its end,
// to standard output or to -o (which is not replaced by an empty file).
TEST(ExportProgram, AFifoWaitsForItsWriter)
{
    TempDir dir;
    std::vector<unsigned char> bytes = mem_bytes("L A T\nC B \"text\"\neof\n");
    std::filesystem::create_directory(dir / "plain");
    write_file(dir / "plain/in", bytes);  // the same name as a regular file
    const std::string expected = run_export({"in"}, dir / "plain").out;
    ASSERT_NE(expected, "");
    ASSERT_EQ(mkfifo((dir / "in").c_str(), 0644), 0);

    for (bool to_file : {false, true}) {
        SCOPED_TRACE(to_file ? "-o" : "standard output");
        write_file(dir / "out.jsonl", {'o', 'l', 'd', '\n'});
        // The writer opens once the program has the FIFO open for reading
        // (until then the open fails), then writes in two parts.
        std::thread writer([&] {
            int fd = -1;
            for (auto end = Clock::now() + std::chrono::seconds(20);
                 fd < 0 && Clock::now() < end;) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                fd = open((dir / "in").c_str(), O_WRONLY | O_NONBLOCK);
            }
            ASSERT_GE(fd, 0) << "the program never opened the FIFO, or left it";
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            EXPECT_EQ(write(fd, bytes.data(), 40), 40);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            EXPECT_EQ(write(fd, bytes.data() + 40, bytes.size() - 40),
                      static_cast<ssize_t>(bytes.size() - 40));
            close(fd);
        });
        std::vector<std::string> args = {"in"};
        if (to_file) args = {"-o", "out.jsonl", "in"};
        ExportRun r = run_export(args, dir.path);
        writer.join();
        EXPECT_EQ(exit_code(r.status), 0) << r.err;
        EXPECT_EQ(to_file ? read_file(dir / "out.jsonl") : r.out, expected);
    }
}

TEST(ExportProgram, OutputFileThatIsADevice)
{
    REQUIRE_ROOT();
    TempDir dir;
    write_file(dir / "a.mem", mem_bytes("L A T\neof\n"));
    char_device(dir, "null", 1, 3);
    char_device(dir, "full", 1, 7);
    ExportRun r = run_export({"-o", "null", "a.mem"}, dir.path);
    EXPECT_EQ(exit_code(r.status), 0) << r.err;
    r = run_export({"-o", "full", "a.mem"}, dir.path);
    EXPECT_EQ(exit_code(r.status), 1);
    EXPECT_EQ(r.err, "varonel-export: write error: No space left on device\n");
    for (const char* name : {"null", "full"}) {
        struct stat st;
        EXPECT_TRUE(lstat((dir / name).c_str(), &st) == 0 && S_ISCHR(st.st_mode)) << name;
    }
    EXPECT_EQ(names_in(dir.path), (std::vector<std::string>{"a.mem", "full", "null"}));
}

// -o naming one of the inputs would replace it: refused, the file intact.
TEST(ExportProgram, OutputFileIsAnInput)
{
    TempDir dir;
    std::vector<unsigned char> bytes = mem_bytes("L A T\neof\n");
    write_file(dir / "A.MEM", bytes);
    write_file(dir / "b.mem", bytes);
    ExportRun r = run_export({"-o", "A.MEM", "b.mem", "a"}, dir.path);
    EXPECT_EQ(exit_code(r.status), 1);
    EXPECT_EQ(r.err, "varonel-export: A.MEM is the output file; nothing written\n");
    EXPECT_EQ(read_file(dir / "A.MEM"), std::string(bytes.begin(), bytes.end()));
    EXPECT_EQ(names_in(dir.path), (std::vector<std::string>{"A.MEM", "b.mem"}));
}

// An input that cannot be opened is no failure of the output: the file
// holds every other input, complete, and the status says 1.
TEST(ExportProgram, OutputFileWithAMissingInput)
{
    TempDir dir;
    write_file(dir / "a.mem", mem_bytes("L A T\neof\n"));
    write_file(dir / "out.json", {'o', 'l', 'd'});
    ExportRun r = run_export({"-o", "out.json", "--format=json", "gone", "a.mem"}, dir.path);
    EXPECT_EQ(exit_code(r.status), 1);
    EXPECT_EQ(r.err, "varonel-export: cannot open gone: No such file or directory\n");
    json all = json::parse(read_file(dir / "out.json"));
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0]["file"], "a.mem");
}

}  // namespace
