// A real window on a virtual X server: the probe program shows a window
// with a menu and a list box and photographs the screen. Skipped where
// xvfb-run is not installed.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

bool on_path(const char* prog)
{
    const char* path = getenv("PATH");
    std::string p = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= p.size()) {
        size_t end = p.find(':', start);
        std::string dir =
            p.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!dir.empty() && access((dir + "/" + prog).c_str(), X_OK) == 0) return true;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return false;
}

TEST(Xvfb, RealWindowIsShownAndPainted)
{
    if (!on_path("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed";
    std::string png = std::string(VARONEL_BINARY_DIR) + "/win_xvfb_shot.png";
    unlink(png.c_str());
    std::string cmd = "timeout 60 xvfb-run -a -s '-screen 0 1024x768x24' env QT_QPA_PLATFORM=xcb "
                      "'" PROBE "' '" +
                      png + "' </dev/null 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string output;
    char buf[512];
    while (fgets(buf, sizeof buf, p)) output += buf;
    int status = pclose(p);
    ASSERT_EQ(status, 0) << output;
    int x = 0, y = 0, w = 0, h = 0;
    size_t at = output.find("client ");
    ASSERT_NE(at, std::string::npos) << output;
    ASSERT_EQ(sscanf(output.c_str() + at, "client %d %d %d %d", &x, &y, &w, &h), 4);
    QImage shot(QString::fromStdString(png));
    ASSERT_FALSE(shot.isNull());
    ASSERT_GT(w, 100);
    ASSERT_GT(h, 100);
    // The right half of the client area shows the workspace colour, the left
    // half the list with its dark text on white.
    QColor workspace = shot.pixelColor(x + w * 3 / 4, y + h / 2);
    EXPECT_NE(workspace, QColor(Qt::black));
    EXPECT_NE(workspace, QColor(Qt::white));
    EXPECT_EQ(shot.pixelColor(x + w / 4, y + h - 5), QColor(Qt::white));
    int ink = 0;
    for (int yy = y; yy < y + 40; ++yy)
        for (int xx = x; xx < x + w / 2; ++xx) ink += qGray(shot.pixel(xx, yy)) < 100;
    EXPECT_GT(ink, 20);
}

}  // namespace
