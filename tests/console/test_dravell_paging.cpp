// The console edition on a pseudo-terminal: keys are typed only once the
// 25th line of a page is on the screen, as a user would wait for it (keys
// typed earlier are used up by the poll before each entry).
#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <string>
#include <vector>

#include <sys/wait.h>

#include "program_runner.h"

namespace {

const std::string CLS = "\x1b[0m\x1b[2J\x1b[0m\x1b[1;1H";  // blank the screen, cursor home
const std::string PGUP = "\x1b[5~";
const std::string UP = "\x1b[A";
const std::string HOME = "\x1b[H";
const std::string CTRL_C = "\x03";

class Paging : public ::testing::Test {
  protected:
    TempDir dir;

    std::unique_ptr<PtyProgram> start(int entries, const std::string& stdout_file = "")
    {
        write_file(dir / "p.mem", mem_bytes(numbered_entries(entries)));
        return std::make_unique<PtyProgram>(std::vector<std::string>{DRAVELL, "p.mem"}, dir.path,
                                            stdout_file);
    }

    // Types keys and waits for the line of entry last; what the terminal got
    // in between must be exactly expected.
    static void keys_then(PtyProgram& p, const std::string& keys, int last,
                          const std::string& expected)
    {
        size_t mark = p.screen().size();
        p.send(keys);
        ASSERT_NE(p.wait_for(numbered_line(last), mark), std::string::npos)
            << "after keys, no line " << last << "; got: " << p.screen().substr(mark);
        EXPECT_EQ(p.screen().substr(mark), expected);
    }

    // Types the key that ends the program and checks the normal end.
    static void keys_end(PtyProgram& p, const std::string& keys)
    {
        size_t mark = p.screen().size();
        p.send(keys);
        int status = p.finish();
        EXPECT_EQ(exit_code(status), 0);
        EXPECT_EQ(p.screen().substr(mark), "\n");
        EXPECT_TRUE(same_settings(p.settings_now(), p.settings_at_start()));
    }
};

TEST_F(Paging, TwentyFourEntriesNeedNoKey)
{
    auto p = start(24);
    EXPECT_EQ(exit_code(p->finish()), 0);
    EXPECT_EQ(p->screen(), BANNER + "File : p.mem\n" + numbered_lines(1, 24) + "\n");
    EXPECT_TRUE(same_settings(p->settings_now(), p->settings_at_start()));
}

TEST_F(Paging, WaitsAfterTwentyFiveInRawModeThenAForwardKeyEnds)
{
    auto p = start(25);
    ASSERT_NE(p->wait_for(numbered_line(25)), std::string::npos);
    EXPECT_TRUE(p->still_running_after(300));
    EXPECT_EQ(p->screen(), BANNER + "File : p.mem\n" + numbered_lines(1, 25));  // no prompt

    termios raw = p->settings_now();
    EXPECT_EQ(raw.c_lflag & (ECHO | ICANON | ISIG), 0u);
    EXPECT_NE(raw.c_oflag & OPOST, 0u);  // line breaks still return to column 0
    EXPECT_FALSE(same_settings(raw, p->settings_at_start()));

    keys_end(*p, "x");
}

// The keys typed at one wait, and the page they must list: entries first to
// last, on a cleared screen or below what was there.
struct Step {
    std::string keys;
    int first, last;
    bool cleared = false;
};

// A listing of so many entries, the keys typed at its waits in turn, and
// the key that ends it.
struct Script {
    const char* what;
    int entries;
    std::vector<Step> steps;
    std::string end;
};

// A terminal that takes no control sequences gets none: paging back lists
// the page below the last one, without clearing.
TEST_F(Paging, PgUpOnADumbTerminalDoesNotClear)
{
    write_file(dir / "p.mem", mem_bytes(numbered_entries(50)));
    const std::vector<std::vector<std::string>> terms = {{"TERM=dumb"}, {"TERM="}, {"-u", "TERM"}};
    for (const auto& term : terms) {
        SCOPED_TRACE(term.back());
        std::vector<std::string> argv = {"/usr/bin/env"};
        argv.insert(argv.end(), term.begin(), term.end());
        argv.insert(argv.end(), {DRAVELL, "p.mem"});
        PtyProgram p(argv, dir.path);
        ASSERT_NE(p.wait_for(numbered_line(25)), std::string::npos);
        keys_then(p, " ", 50, numbered_lines(26, 50));
        keys_then(p, PGUP, 25, numbered_lines(1, 25));
        keys_end(p, CTRL_C);
        EXPECT_EQ(p.screen().find('\x1b'), std::string::npos);
    }
}

TEST_F(Paging, KeyScripts)
{
    const Script scripts[] = {
        {"forward twice, then PgUp and Up list the pages before on a clear screen",
         80,
         {{" ", 26, 50}, {"\r", 51, 75}, {PGUP, 26, 50, true}, {UP, 1, 25, true}},
         CTRL_C},
        {"PgUp on the first page clears and lists it again", 25, {{PGUP, 1, 25, true}}, "x"},
        {"Home goes to the first page without clearing, then PgUp clears",
         100,
         {{"x", 26, 50}, {"x", 51, 75}, {"x", 76, 100}, {HOME, 1, 25}, {PGUP, 1, 25, true}},
         CTRL_C},
        {"the letter G goes forward, and every form of Home goes back",
         60,
         {{"G", 26, 50},
          {HOME, 1, 25},
          {"G", 26, 50},
          {"\x1bOH", 1, 25},
          {"G", 26, 50},
          {"\x1b[1~", 1, 25}},
         CTRL_C},
        {"Esc, PgDn, Down, End, F1 and F12 go forward",
         200,
         {{"\x1b", 26, 50},
          {"\x1b[6~", 51, 75},
          {"\x1b[B", 76, 100},
          {"\x1b[F", 101, 125},
          {"\x1bOP", 126, 150},
          {"\x1b[24~", 151, 175}},
         CTRL_C},
        {"Ctrl-C at the wait ends the listing", 60, {}, CTRL_C},
    };
    for (const Script& script : scripts) {
        SCOPED_TRACE(script.what);
        auto p = start(script.entries);
        ASSERT_NE(p->wait_for(numbered_line(25)), std::string::npos);
        for (const Step& st : script.steps)
            keys_then(*p, st.keys, st.last,
                      (st.cleared ? CLS : "") + numbered_lines(st.first, st.last));
        keys_end(*p, script.end);
    }
}

TEST_F(Paging, AKeyTypedWhileAPagePrintsIsUsedUp)
{
    auto p = start(80);
    ASSERT_NE(p->wait_for(numbered_line(25)), std::string::npos);
    // The x goes forward; the PgUp behind it is taken by the poll of entry 26.
    keys_then(*p, "x" + PGUP, 50, numbered_lines(26, 50));
    EXPECT_TRUE(p->still_running_after(200));
    EXPECT_EQ(p->screen().substr(p->screen().size() - numbered_line(50).size()), numbered_line(50));
    keys_end(*p, CTRL_C);
}

TEST_F(Paging, CtrlCTypedWhileAPagePrintsEndsTheListing)
{
    auto p = start(80);
    ASSERT_NE(p->wait_for(numbered_line(25)), std::string::npos);
    keys_end(*p, "x" + CTRL_C);  // nothing of page 1 is printed
}

TEST_F(Paging, PagingBackWorksPastPageNinetyNine)
{
    auto p = start(2630);
    ASSERT_NE(p->wait_for(numbered_line(25)), std::string::npos);
    for (int last = 50; last <= 2625; last += 25) {
        size_t mark = p->screen().size();
        p->send("x");
        ASSERT_NE(p->wait_for(numbered_line(last), mark), std::string::npos)
            << "page ending at " << last;
    }
    keys_then(*p, PGUP, 2600, CLS + numbered_lines(2576, 2600));  // page 103
    keys_then(*p, PGUP, 2575, CLS + numbered_lines(2551, 2575));  // page 102
    keys_then(*p, "x", 2600, numbered_lines(2576, 2600));
    keys_then(*p, "x", 2625, numbered_lines(2601, 2625));
    keys_then(*p, HOME, 25, numbered_lines(1, 25));
    size_t mark = p->screen().size();
    p->send("x");
    ASSERT_NE(p->wait_for(numbered_line(50), mark), std::string::npos);
    keys_end(*p, CTRL_C);
}

TEST_F(Paging, StandardOutputToAFileStillWaitsAndClearsTheTerminal)
{
    std::string out = dir / "out.txt";
    auto p = start(30, out);
    std::string first_page = BANNER + "File : p.mem\n" + numbered_lines(1, 25);
    // The page is flushed to the file before the wait.
    for (int i = 0; i < 400 && read_file(out) != first_page; ++i) p->still_running_after(50);
    ASSERT_EQ(read_file(out), first_page);
    EXPECT_TRUE(p->still_running_after(200));

    p->send(PGUP);
    ASSERT_NE(p->wait_for(CLS), std::string::npos);
    for (int i = 0; i < 400 && read_file(out).size() < (first_page + numbered_lines(1, 25)).size();
         ++i)
        p->still_running_after(50);
    EXPECT_TRUE(p->still_running_after(200));  // waits again
    p->send("x");
    EXPECT_EQ(exit_code(p->finish()), 0);

    EXPECT_EQ(read_file(out), first_page + numbered_lines(1, 25) + numbered_lines(26, 30) + "\n");
    EXPECT_EQ(p->screen(), CLS);  // the terminal got the screen calls and nothing else
    EXPECT_TRUE(same_settings(p->settings_now(), p->settings_at_start()));
}

TEST_F(Paging, TerminalSettingsComeBackAfterASignalAtTheWait)
{
    for (int sig : {SIGTERM, SIGHUP, SIGQUIT}) {
        auto p = start(30);
        ASSERT_NE(p->wait_for(numbered_line(25)), std::string::npos) << strsignal(sig);
        ASSERT_FALSE(same_settings(p->settings_now(), p->settings_at_start()));
        p->signal(sig);
        int status = p->finish();
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig)
            << strsignal(sig) << " status " << status;
        EXPECT_TRUE(same_settings(p->settings_now(), p->settings_at_start())) << strsignal(sig);
    }
}

// FoxPro's arrays: the array's line shows its shape (rows and columns where
// the other types show width and decimals), each element is a line of its
// own whose name carries its index, every entry after them in step.
TEST_F(Paging, AFoxProFileListsEveryArrayElementInStep)
{
    PtyProgram p({DRAVELL, std::string(VARONEL_SOURCE_DIR) + "/examples/foxpro"}, dir.path);
    EXPECT_EQ(exit_code(p.finish()), 0);
    std::string screen = p.screen();
    size_t first = screen.find("\nGREETING");
    ASSERT_NE(first, std::string::npos) << screen;
    EXPECT_EQ(screen.substr(first), "\nGREETING    ( C,  11)  <8F><E0><A8>"
                                    "\nPI          ( N,   8)  3.14159"
                                    "\nCOUNT       ( N,   8)  42"
                                    "\nTODAY       ( D,   8)  2022/01/01"
                                    "\nREADY       ( L,   1)  .T."
                                    "\nMONTHS      ( A,  3.0)  "
                                    "\nMONTHS[1]   ( C,   6)  <9F><AD>"
                                    "\nMONTHS[2]   ( N,   8)  31"
                                    "\nMONTHS[3]   ( D,   8)  2022/02/01"
                                    "\nSTAFF       ( A,  2.3)  "
                                    "\nSTAFF[1,1]  ( C,   6)  <88><A2>"
                                    "\nSTAFF[1,2]  ( N,   8)  1250.5"
                                    "\nSTAFF[1,3]  ( L,   1)  .F."
                                    "\nSTAFF[2,1]  ( C,   7)  <8F><A5>"
                                    "\nSTAFF[2,2]  ( N,   8)  980"
                                    "\nSTAFF[2,3]  ( L,   1)  .T."
                                    "\nCITY        ( C,   6)  <8C><AE>"
                                    "\n");
}

TEST_F(Paging, TerminalSettingsComeBackAfterAnErrorExit)
{
    PtyProgram p({DRAVELL, "missing"}, dir.path);
    EXPECT_EQ(exit_code(p.finish()), 1);
    EXPECT_EQ(p.screen(), BANNER + "Error opening file missing.MEM\n");
    EXPECT_TRUE(same_settings(p.settings_now(), p.settings_at_start()));
}

}  // namespace
