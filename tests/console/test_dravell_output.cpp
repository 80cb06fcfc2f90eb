// The console edition's exact output, with standard output in a pipe and no
// terminal: the command line, the name rules, and files of every shape.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <csignal>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "program_runner.h"

namespace {

// Expected text of the usage screen. The program prints it straight after BANNER, so tests compare
// BANNER + HELP as one string, and the blank line at its end counts.
const std::string HELP = "This program displays the memory variables that are saved in\n"
                         "a dBase or Clipper .MEM file.\n"
                         "For each variable it displays the name, type, length and up\n"
                         "to 55 characters of its content.\n"
                         "Date variables are displayed in Y/M/D format\n"
                         "\n"
                         "USAGE: dravell file.mem\n"
                         "Use PgUp key to page backwards\n"
                         "\n";

// Appends whole copies of s until there are at least n characters, then cuts to exactly n:
// repeated("0123456789", 55) builds 60 characters and ends in "01234". An n of 0 gives an empty
// string. With n above 0, s must not be empty, or the loop would never end.
std::string repeated(const std::string& s, size_t n)
{
    std::string r;
    while (r.size() < n) r += s;
    return r.substr(0, n);
}

class Output : public ::testing::Test {
  protected:
    TempDir dir;

    // Runs the program with the temporary directory as its working directory, so the listing's
    // first line is "File : t.mem" with no path. A second call in the same test writes the same
    // file name again, so check one Result before asking for the next. Without input the program's
    // standard input has no keys to give.
    Result list(const std::string& description, const std::string& input = "")
    {
        write_file(dir / "t.mem", mem_bytes(description));
        return run_plain({DRAVELL, "t.mem"}, dir.path, input);
    }
};

TEST_F(Output, AWrongArgumentCountGivesTheHelpAndExitCodeOne)
{
    const std::vector<std::vector<std::string>> command_lines = {{DRAVELL},
                                                                 {DRAVELL, "a.mem", "b.mem"}};
    for (const auto& argv : command_lines) {
        Result r = run_plain(argv, dir.path);
        // The first element of argv is the program itself, so the two command lines have 0 and 2
        // arguments.
        EXPECT_EQ(exit_code(r.status), 1) << argv.size() - 1 << " arguments";
        EXPECT_EQ(r.out, BANNER + HELP) << argv.size() - 1 << " arguments";
    }
}

// Each file holds one entry that names the file, to show which one opened.
TEST_F(Output, NameRules)
{
    struct Case {
        std::vector<std::string> dirs, files;
        std::string arg;
        std::string file_line;  // "File : ..." or the error
        std::string opened;     // the file listed, "" for none
    };
    // Together the rows fix the order of the search. The name as typed wins over the one with .MEM
    // added; .MEM is added only when the argument has no dot, and a dot in a directory's name
    // counts too, so OLD.DIR/X stays as it is. Letter case may differ from the disk, but the line
    // shows the name as the program built it: "x" opens x.mem and prints x.MEM.
    const Case cases[] = {
        {{}, {"X", "X.MEM"}, "X", "File : X\n", "X"},
        {{}, {"X.MEM"}, "X", "File : X.MEM\n", "X.MEM"},
        {{}, {}, "X", "Error opening file X.MEM\n", ""},
        {{"OLD.DIR"}, {"OLD.DIR/X.MEM"}, "OLD.DIR/X", "Error opening file OLD.DIR/X\n", ""},
        {{}, {"x.mem"}, "x", "File : x.MEM\n", "x.mem"},
        {{}, {"report.Mem"}, "REPORT.MEM", "File : REPORT.MEM\n", "report.Mem"},
        {{"sub"}, {"sub/Y.mem"}, "sub/y", "File : sub/y.MEM\n", "sub/Y.mem"},
        {{},
         {"dup.mem", "DUP.MEM"},
         "Dup",
         "Error opening file Dup.MEM\n",
         ""},  // two matches: neither
        {{"data"},
         {"data.MEM"},
         "data",
         "File : data.MEM\n",
         "data.MEM"},  // a directory is no file
        {{"d.mem"}, {}, "d.mem", "Error opening file d.mem\n", ""},
    };
    for (const Case& c : cases) {
        // A directory for each case, not the fixture's: a file left from an earlier row could
        // match a later argument, since letter case is not held against it.
        TempDir here;
        for (const std::string& d : c.dirs) std::filesystem::create_directory(here / d);
        for (const std::string& f : c.files)
            write_file(here / f, mem_bytes("C WHICH \"" + f + "\"\neof\n"));
        Result r = run_plain({DRAVELL, c.arg}, here.path);
        std::string listing;
        if (!c.opened.empty()) {
            char line[64];
            // The length is padded to three places, as in the listing: opening sub/Y.mem, a value
            // of 9 characters, gives "( C,   9)". When nothing opens, the listing stays empty and
            // the output ends with the error line.
            std::snprintf(line, sizeof line, "\nWHICH       ( C, %3zu)  ", c.opened.size());
            listing = line + c.opened + "\n";
        }
        EXPECT_EQ(r.out, BANNER + c.file_line + listing) << "argument " << c.arg;
        EXPECT_EQ(exit_code(r.status), c.opened.empty() ? 1 : 0) << "argument " << c.arg;
    }
}

TEST_F(Output, ANameOfAnyLength)
{
    // Three directories of 60 letters and two slashes make 182 characters, and "/deep.MEM" brings
    // the opened path to 191. The File line must show all of it.
    std::string deep =
        std::string(60, 'a') + "/" + std::string(60, 'b') + "/" + std::string(60, 'c');
    std::filesystem::create_directories(dir / deep);
    write_file(dir / (deep + "/deep.MEM"), mem_bytes("L OK T\neof\n"));
    Result r = run_plain({DRAVELL, deep + "/deep"}, dir.path);
    EXPECT_EQ(r.out, BANNER + "File : " + deep + "/deep.MEM\n\nOK          ( L,   1)  .T.\n");
    EXPECT_EQ(exit_code(r.status), 0);

    // At 300 characters this is longer than the 255 bytes that common Linux file systems allow for
    // one name, so the open must fail. The error line still has to repeat the name in full, with
    // .MEM added.
    std::string missing(300, 'm');
    r = run_plain({DRAVELL, missing}, dir.path);
    EXPECT_EQ(r.out, BANNER + "Error opening file " + missing + ".MEM\n");
    EXPECT_EQ(exit_code(r.status), 1);
}

TEST_F(Output, FilesWithoutEntries)
{
    // An entry's header takes 32 bytes. The 93 characters are 31 copies of "00 ", one byte short
    // of a header, so no entry may come of them. Entry lines start with a line break rather than
    // end with one, so an empty listing still has the closing break.
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""}, {"only 0x1A", "eof\n"}, {"31 bytes", "hex " + repeated("00 ", 93) + "\n"}};
    for (const auto& [what, description] : cases) {
        Result r = list(description);
        EXPECT_EQ(r.out, BANNER + "File : t.mem\n\n") << what;
        EXPECT_EQ(exit_code(r.status), 0) << what;
    }
}

TEST_F(Output, LongValuesAndTheShortOnesAfterThem)
{
    Result r = list("C BIG5 repeat=4999 \"0123456789\"\n"  // 5000 value bytes
                    "C SHORT1 \"after five\"\n"
                    "C BIG6 repeat=5999 \"abcdefghij\"\n"  // 6000
                    "C SHORT2 \"after six\"\n"
                    "N NUM 3.5\n"
                    "C BIG4 repeat=3999 \"ABCDEFGHIJ\"\n"  // fits the fixed buffer
                    "C SHORT3 \"last\"\n"
                    "eof\n");
    // A character value takes one byte more than the length listed, so 4999 stands for 5000 bytes.
    // Each short value follows a longer one, so bytes left over from the long value would show up
    // behind it.
    EXPECT_EQ(r.out, BANNER + "File : t.mem\n" + "\nBIG5        ( C, 4999)  " +
                         repeated("0123456789", 55) +
                         "\nSHORT1      ( C,  10)  after five"
                         "\nBIG6        ( C, 5999)  " +
                         repeated("abcdefghij", 55) +
                         "\nSHORT2      ( C,   9)  after six"
                         "\nNUM         ( N,   8)  3.5"
                         "\nBIG4        ( C, 3999)  " +
                         repeated("ABCDEFGHIJ", 55) +
                         "\nSHORT3      ( C,   4)  last"
                         "\n");
    EXPECT_EQ(exit_code(r.status), 0);
}

// A timestamp takes its 8 value bytes: the entries after it keep step.
TEST_F(Output, ATimestampAndTheEntriesAfterIt)
{
    Result r = run_plain({DRAVELL, std::string(VARONEL_SOURCE_DIR) + "/examples/timestamp.mem"},
                         dir.path, "");
    EXPECT_EQ(r.out.substr(r.out.find("\nSTAMP")), "\nSTAMP       ( T,  8.0)  1990/04/18 12:34:56"
                                                   "\nNAME        ( C,   5)  Smith"
                                                   "\nAMOUNT      ( N,   8)  3.5"
                                                   "\nDUE         ( D,   8)  1990/04/18"
                                                   "\nPAID        ( L,   1)  .T."
                                                   "\n");
    EXPECT_EQ(exit_code(r.status), 0);
}

TEST_F(Output, AFileCutShort)
{
    // In a header: the entries before it are listed, the rest gives no line.
    Result r = list("N A 1\nL B T\nN C 3 cut=20\n");
    // The cut counts the bytes kept of its own entry, header included. With 20 of the 32 header
    // bytes C is dropped without a line, and the exit code stays 0.
    EXPECT_EQ(r.out,
              BANNER + "File : t.mem\n\nA           ( N,   8)  1\nB           ( L,   1)  .T.\n");
    EXPECT_EQ(exit_code(r.status), 0);

    // In a value: only the bytes read are shown, not what the buffer held.
    r = list("C FIRST \"XXXXXXXXXXXXXXXXXXXX\"\nC CUT \"Hello world\" cut=37\n");
    // 37 bytes are the header and 5 of the value, hence "Hello", while the length still comes from
    // the header as 11. The 20 X's of FIRST fill the buffer beforehand, so any stale byte would be
    // visible.
    EXPECT_EQ(r.out, BANNER + "File : t.mem\n\nFIRST       ( C,  20)  XXXXXXXXXXXXXXXXXXXX\nCUT    "
                              "     ( C,  11)  Hello\n");
    r = list("N NUM 2.5\nN HALF 3.5 cut=36\n");
    // 36 bytes leave 4 of the number's 8. Half a number is not shown at all, and neither is the
    // 2.5 read before it.
    EXPECT_EQ(r.out,
              BANNER + "File : t.mem\n\nNUM         ( N,   8)  2.5\nHALF        ( N,   8)  \n");
    r = list("D DAY 2448000 cut=32\n");
    EXPECT_EQ(r.out, BANNER + "File : t.mem\n\nDAY         ( D,   8)  \n");
    EXPECT_EQ(exit_code(r.status), 0);
}

TEST_F(Output, TheEndOfInputEndsTheListingAtTheWait)
{
    Result r = list(numbered_entries(60));
    // With no keys the polls before the entries find the end of input and carry on; only the wait
    // after the 25th line takes it as the end. The listing stops there with exit code 0, and entry
    // 26 never appears.
    EXPECT_EQ(r.out, BANNER + "File : t.mem\n" + numbered_lines(1, 25) + "\n");
    EXPECT_EQ(exit_code(r.status), 0);
}

TEST_F(Output, KeysFromAPipe)
{
    // Ctrl-C taken by the poll before the first entry ends the listing.
    Result r = list(numbered_entries(60), "\x03");
    EXPECT_EQ(r.out, BANNER + "File : t.mem\n\n");
    EXPECT_EQ(exit_code(r.status), 0);

    // Each page's 25 polls take a key each, and each wait one more: two
    // forward keys, then PgUp goes back to page 1 (no terminal to clear).
    r = list(numbered_entries(100), std::string(77, 'k') + "\x1b[5~");
    // Pages 0 and 1 use 26 keys each and the polls of page 2 use 25, 77 in all, so PgUp arrives
    // exactly at the third wait. Entries 26 to 50 follow, and the next wait meets the end of
    // input. One k more or less would move PgUp to a poll or past the wait.
    EXPECT_EQ(r.out,
              BANNER + "File : t.mem\n" + numbered_lines(1, 75) + numbered_lines(26, 50) + "\n");
    EXPECT_EQ(exit_code(r.status), 0);
}

// A page that starts inside an array and is listed again by PgUp keeps its
// elements' indexes: page 2 of an 40 x 2 array starts at its 25th element.
TEST_F(Output, PagingBackIntoAnArrayKeepsTheIndexes)
{
    std::string description = "A M 40x2\n";
    for (int i = 0; i < 80; ++i) description += "N M " + std::to_string(i + 1) + "\n";
    auto element = [](int i) {  // 0-based element i of the 40 x 2 array
        std::string name = "M[" + std::to_string(i / 2 + 1) + "," + std::to_string(i % 2 + 1) + "]";
        std::string n = std::to_string(i + 1);
        return "\n" + name + std::string(name.size() < 10 ? 10 - name.size() : 0, ' ') +
               "  ( N,   8)  " + n;
    };
    std::string first = "\nM           ( A, 40.2)  ", again;
    for (int i = 0; i < 74; ++i) first += element(i);
    for (int i = 24; i < 49; ++i) again += element(i);
    // Three pages forward (each page's 25 polls and its wait take a key),
    // then PgUp at the third page's wait lists the second again.
    Result r = list(description, std::string(77, 'k') + "\x1b[5~");
    EXPECT_EQ(r.out, BANNER + "File : t.mem\n" + first + again + "\n");
    EXPECT_EQ(exit_code(r.status), 0);
}

TEST_F(Output, TheFileIsNeverChangedEvenWhenReadOnly)
{
    std::string path = dir / "t.mem";
    write_file(path, mem_bytes(numbered_entries(30)));
    // The mode is changed before the first stat, since chmod itself updates the change time. For
    // root the mode does not stop a write, so the comparisons of content and times below are what
    // prove the file untouched.
    chmod(path.c_str(), 0444);
    std::string before = read_file(path);
    struct stat st_before, st_after;
    ASSERT_EQ(stat(path.c_str(), &st_before), 0);

    // 60 spaces are more than enough: 26 for the first page with its wait, then 5 for the polls of
    // entries 26 to 30.
    Result r = run_plain({DRAVELL, "t.mem"}, dir.path, std::string(60, ' '));
    EXPECT_EQ(r.out, BANNER + "File : t.mem\n" + numbered_lines(1, 30) + "\n");
    EXPECT_EQ(exit_code(r.status), 0);

    ASSERT_EQ(stat(path.c_str(), &st_after), 0);
    EXPECT_EQ(read_file(path), before);
    EXPECT_EQ(st_after.st_mode, st_before.st_mode);
    EXPECT_EQ(st_after.st_mtim.tv_sec, st_before.st_mtim.tv_sec);
    EXPECT_EQ(st_after.st_mtim.tv_nsec, st_before.st_mtim.tv_nsec);
    EXPECT_EQ(st_after.st_ctim.tv_nsec, st_before.st_ctim.tv_nsec);
}

}  // namespace

namespace {

// Names that would drive a terminal: a title change ended by BEL, CSI as
// the 8-bit byte 0x9B, DEL, a screen clear; a file name with ESC in it.
const char* const HOSTILE = "X \"\\x1B]0;pwn\\x07\" len=1\n"
                            "L \"\\x9B"
                            "2J\\x7F\" T\n"
                            "C \"\\x1B[2J\" type=0x1B\n"
                            "eof\n";
// A control byte appears as its two hex digits in angle brackets, in the name and in the type
// alike. The name column is padded to 10 by the width shown, then two spaces follow; the first
// name grows to 14 and pushes the rest of its line along.
const std::string HOSTILE_LINES = "\n<1B>]0;pwn<07>  ( X,  1.0)  "
                                  "\n<9B>2J<7F>  ( L,   1)  .T."
                                  "\n<1B>[2J     ( <1B>,  1.0)  "
                                  "\n";

TEST(Terminal, HostileNamesReachNeitherTheTerminalNorAFileAsControlBytes)
{
    TempDir dir;
    const std::string name = "bad\x1b[31m";
    write_file(dir / (name + ".MEM"), mem_bytes(HOSTILE));
    const std::string expected = BANNER + "File : bad<1B>[31m.MEM\n" + HOSTILE_LINES;

    Result piped = run_plain({DRAVELL, name}, dir.path);
    EXPECT_EQ(piped.out, expected);

    PtyProgram p({DRAVELL, name}, dir.path);
    EXPECT_EQ(exit_code(p.finish()), 0);
    EXPECT_EQ(p.screen(), expected);
    // The equality above already covers this, but here a failure names the byte. Reading it as
    // unsigned char gives 155 for 0x9B instead of a negative number where char is signed.
    for (unsigned char c : p.screen())
        EXPECT_TRUE(c == '\n' || (c >= 0x20 && c <= 0x7E)) << "byte " << int(c) << " on the screen";

    // The name of a file that cannot be opened is shown the same way.
    Result missing = run_plain({DRAVELL, "no\x07where"}, dir.path);
    EXPECT_EQ(missing.out, BANNER + "Error opening file no<07>where.MEM\n");
}

TEST(Terminal, AFailedWriteIsAnErrorAndAClosedPipeEndsQuietly)
{
    TempDir dir;
    write_file(dir / "t.mem", mem_bytes(numbered_entries(20)));
    // Writes to /dev/full fail with ENOSPC, which gives the message its "No space left on device".
    FileRun full = run_files({DRAVELL, "t.mem"}, dir.path, "/dev/null", "/dev/full");
    EXPECT_EQ(exit_code(full.status), 1);
    EXPECT_EQ(full.err, "dravell: write error: No space left on device\n");

    // Also when the listing was never to be written: the start's own error.
    FileRun usage = run_files({DRAVELL}, dir.path, "/dev/null", "/dev/full");
    EXPECT_EQ(exit_code(usage.status), 1);
    // A wrong argument count ends with exit code 1 anyway, so only this message shows that the
    // failed write was noticed.
    EXPECT_EQ(usage.err, "dravell: write error: No space left on device\n");

    // A reader that goes away after the first bytes: no message, whether
    // the program ends by SIGPIPE or, with it ignored, sees EPIPE.
    write_file(dir / "big.mem", mem_bytes(numbered_entries(9000)));
    // The 9000 entries need 9000 keys for the polls and 360 for the waits, so 18000 suffice. With
    // too few the listing would stop early and might be finished before the reader has gone.
    write_file(dir / "keys", std::vector<unsigned char>(9000 * 2, '\n'));
    for (bool ignored : {false, true}) {
        std::string fifo = dir / (ignored ? "out-ignored" : "out");
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        // Opening a FIFO for reading blocks until a writer opens it, so the reader needs a thread
        // of its own beside the program's run. It is joined in the same round because it refers to
        // that round's fifo.
        std::thread reader([&] {
            int fd = open(fifo.c_str(), O_RDONLY);
            char buf[100];
            (void)!read(fd, buf, sizeof buf);
            close(fd);
        });
        FileRun closed = run_files({DRAVELL, "big.mem"}, dir.path, dir / "keys", fifo, ignored);
        reader.join();
        if (ignored)
            EXPECT_EQ(exit_code(closed.status), 1);
        else
            EXPECT_TRUE(WIFSIGNALED(closed.status) && WTERMSIG(closed.status) == SIGPIPE)
                << "status " << closed.status;
        EXPECT_EQ(closed.err, "") << (ignored ? "EPIPE" : "SIGPIPE");
    }
}

}  // namespace
