// The icon files the build renders for the desktop: the 32 by 32 one shows
// exactly what the window layer shows, transparency included, and the
// larger ones repeat its pixels without any smoothing.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include <QImage>

#include "resources.h"
#include "winhost.h"

namespace {

// The icon as the window layer shows it.
QImage layer_icon()
{
    DWORD pixels[32 * 32];
    WinIconPixels(&VaronelIcon, pixels);
    return QImage(reinterpret_cast<const uchar*>(pixels), 32, 32, QImage::Format_ARGB32).copy();
}

QImage built_icon(int size)
{
    std::string s = std::to_string(size);
    std::string file =
        std::string(VARONEL_BINARY_DIR) + "/packaging/icons/" + s + "x" + s + "/varonel.png";
    QImage img(QString::fromStdString(file));
    EXPECT_FALSE(img.isNull()) << "cannot read " << file;
    return img.convertToFormat(QImage::Format_ARGB32);
}

TEST(IconPng, TheSmallIconIsTheResourcePixelForPixel)
{
    const QImage want = layer_icon();
    const QImage got = built_icon(32);
    ASSERT_EQ(got.size(), want.size());
    int clear = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            ASSERT_EQ(got.pixel(x, y), want.pixel(x, y)) << "at " << x << "," << y;
            clear += qAlpha(want.pixel(x, y)) == 0;
        }
    EXPECT_GT(clear, 0) << "the mask left no pixel transparent";
}

TEST(IconPng, LargerIconsAreTheSmallOneWithoutSmoothing)
{
    const QImage small = built_icon(32);
    std::set<QRgb> colours;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) colours.insert(small.pixel(x, y));

    for (int size : {48, 64, 128, 256}) {
        const QImage big = built_icon(size);
        ASSERT_EQ(big.width(), size);
        ASSERT_EQ(big.height(), size);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                QRgb p = big.pixel(x, y);
                // A blended pixel, at an edge or between two colours, is a
                // colour the small icon does not have.
                ASSERT_TRUE(colours.count(p))
                    << size << ": a colour of its own at " << x << "," << y;
                // At a whole multiple every source pixel becomes a square.
                if (size % 32 == 0) {
                    ASSERT_EQ(p, small.pixel(x * 32 / size, y * 32 / size))
                        << size << ": at " << x << "," << y;
                }
            }
    }
}

}  // namespace
