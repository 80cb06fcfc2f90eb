// The console edition on inputs other than a plain file: a FIFO whose
// writer stalls, a pipe that can be read only once, an endless device; and
// the job control keys at the terminal.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "program_runner.h"

namespace {

const std::string CLS = "\x1b[0m\x1b[2J\x1b[0m\x1b[1;1H";
const std::string PGUP = "\x1b[5~";
const std::string HOME = "\x1b[H";

// Opens a FIFO's writing end once a reader has it open; -1 after 20 s.
int open_for_writing(const std::string& path)
{
    for (int tries = 0; tries < 2000; ++tries) {
        int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) {
            fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
            return fd;
        }
        usleep(10000);
    }
    return -1;
}

// A writer on the other end of a FIFO: it writes its bytes, then keeps the
// FIFO open (a stalled producer) until it is let go.
class FifoWriter {
  public:
    FifoWriter(const std::string& path, std::vector<unsigned char> bytes, bool stall)
        : thread_([=, this] {
              int fd = open_for_writing(path);
              if (fd < 0) return;
              for (size_t done = 0; done < bytes.size();) {
                  ssize_t w = write(fd, bytes.data() + done, bytes.size() - done);
                  if (w <= 0) break;
                  done += static_cast<size_t>(w);
              }
              if (stall) {
                  char c;
                  while (read(release_[0], &c, 1) < 0 && errno == EINTR) {}
              }
              close(fd);
          })
    {
    }
    ~FifoWriter()
    {
        (void)!write(release_[1], "x", 1);
        thread_.join();
        close(release_[0]);
        close(release_[1]);
    }

  private:
    int release_[2] = {-1, -1};
    int ok_ = pipe(release_);
    std::thread thread_;
};

class Input : public ::testing::Test {
  protected:
    TempDir dir;
    std::string fifo = dir / "f.mem";
    void SetUp() override { ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0); }
};

TEST_F(Input, AStalledWriterLeavesTheLinesSoFarShownAndCtrlCEndsAtOnce)
{
    // Three whole entries and the start of a fourth header, then nothing.
    std::vector<unsigned char> bytes = mem_bytes(numbered_entries(4));
    bytes.resize(3 * 40 + 10);
    FifoWriter writer(fifo, bytes, true);
    PtyProgram p({DRAVELL, "f.mem"}, dir.path);
    ASSERT_NE(p.wait_for(numbered_line(3)), std::string::npos) << p.screen();
    EXPECT_TRUE(p.still_running_after(200));
    EXPECT_EQ(p.screen(), BANNER + "File : f.mem\n" + numbered_lines(1, 3));

    p.send("\x03");
    int status = p.finish(1000);
    EXPECT_EQ(exit_code(status), 0) << "Ctrl-C while the file keeps the program waiting";
    EXPECT_EQ(p.screen(), BANNER + "File : f.mem\n" + numbered_lines(1, 3) + "\n");
    EXPECT_TRUE(same_settings(p.settings_now(), p.settings_at_start()));
}

TEST_F(Input, PagingBackOnAPipeShowsTheRightPages)
{
    FifoWriter writer(fifo, mem_bytes(numbered_entries(60)), false);
    PtyProgram p({DRAVELL, "f.mem"}, dir.path);
    ASSERT_NE(p.wait_for(numbered_line(25)), std::string::npos);
    struct Step {
        std::string keys;
        std::string shown;
    };
    const Step steps[] = {
        {"x", numbered_lines(26, 50)},
        {PGUP, CLS + numbered_lines(1, 25)},
        {"x", numbered_lines(26, 50)},
        {HOME, numbered_lines(1, 25)},
    };
    for (const Step& s : steps) {
        size_t mark = p.screen().size();
        p.send(s.keys);
        ASSERT_NE(p.wait_for(s.shown, mark), std::string::npos)
            << "after " << s.keys << ": " << p.screen().substr(mark);
        EXPECT_EQ(p.screen().substr(mark), s.shown);
    }
    p.send("\x03");
    EXPECT_EQ(exit_code(p.finish()), 0);
}

TEST_F(Input, APageThePipeHasForgottenIsToldOnceAndNeverShownWrong)
{
    // 25 values of 60,000 bytes: the first page is more than the pipe's
    // input keeps for reading again.
    std::string d;
    for (int i = 1; i <= 30; ++i) d += "C V" + std::to_string(i) + " repeat=59999 \"v\"\n";
    FifoWriter writer(fifo, mem_bytes(d), false);
    PtyProgram p({DRAVELL, "f.mem"}, dir.path);
    ASSERT_NE(p.wait_for("\nV25 "), std::string::npos);
    size_t mark = p.screen().size();
    p.send(PGUP);
    ASSERT_NE(p.wait_for("read only once.)", mark), std::string::npos) << p.screen().substr(mark);
    EXPECT_TRUE(p.still_running_after(200)) << "still at the wait";
    p.send(HOME);  // also out of reach: told no more
    p.send("x");
    ASSERT_NE(p.wait_for("\nV30 ", mark), std::string::npos);
    std::string after = p.screen().substr(mark);
    EXPECT_EQ(after.find("once"), after.rfind("once")) << after;
    EXPECT_EQ(after.find("\nV1 "), std::string::npos) << "no page shown from a wrong place";
    EXPECT_EQ(after.find(CLS), std::string::npos);
    EXPECT_EQ(exit_code(p.finish()), 0);
}

TEST_F(Input, AnEndlessInputKeepsMemoryFlat)
{
    // Each page wait takes one key; the poll before each entry one more:
    // 26 keys a page, and the listing ends where the keys do.
    // Measured by /usr/bin/time, a small process of its own: the peak of a
    // process forked from this test would count the test's own memory.
    auto peak_after = [&](int pages) {
        write_file(dir / "keys", std::vector<unsigned char>(26 * pages, '\n'));
        FileRun r =
            run_files({"/usr/bin/time", "-f", "%M", "-o", dir / "rss", DRAVELL, "/dev/zero"},
                      dir.path, dir / "keys", "/dev/null");
        EXPECT_EQ(exit_code(r.status), 0) << r.err;
        return std::atol(read_file(dir / "rss").c_str());
    };
    long shorter = peak_after(20000), longer = peak_after(200000);
    // A table of every page would grow by 1.4 MB in between.
    EXPECT_LT(longer - shorter, 512)
        << shorter << " KB after 20,000 pages, " << longer << " KB after 200,000";
}

TEST(JobControl, CtrlZStopsWithTheTerminalRestoredAndGoingOnResumesTheWait)
{
    TempDir dir;
    write_file(dir / "p.mem", mem_bytes(numbered_entries(60)));
    PtyProgram p({DRAVELL, "p.mem"}, dir.path);
    ASSERT_NE(p.wait_for(numbered_line(25)), std::string::npos);
    termios raw = p.settings_now();

    p.send("\x1a");
    ASSERT_TRUE(p.wait_stopped()) << "Ctrl-Z stops the program";
    EXPECT_TRUE(same_settings(p.settings_now(), p.settings_at_start()));
    p.resume();
    EXPECT_TRUE(p.still_running_after(200));
    EXPECT_TRUE(same_settings(p.settings_now(), raw)) << "raw mode again";

    size_t mark = p.screen().size();
    p.send("x");  // the wait is still there: Ctrl-Z was no key
    ASSERT_NE(p.wait_for(numbered_line(50), mark), std::string::npos);
    EXPECT_EQ(p.screen().substr(mark), numbered_lines(26, 50));
    p.send("\x03");
    EXPECT_EQ(exit_code(p.finish()), 0);
}

}  // namespace
