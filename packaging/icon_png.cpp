// Build tool: renders the program's icon resource to the PNG files the
// desktop's icon theme looks for. The 32 by 32 picture's pixels come from
// the window layer itself, so the menus show exactly what the window shows;
// larger sizes repeat its pixels without smoothing, to stay crisp.
//
// Usage: icon_png OUTDIR SIZE...   writes OUTDIR/SIZExSIZE/varonel.png
#include <cstdio>
#include <cstdlib>
#include <string>

#include <QDir>
#include <QImage>

#include "resources.h"
#include "winhost.h"

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: icon_png OUTDIR SIZE...\n");
        return 2;
    }
    DWORD pixels[32 * 32];
    WinIconPixels(&VaronelIcon, pixels);
    const QImage icon =
        QImage(reinterpret_cast<const uchar*>(pixels), 32, 32, QImage::Format_ARGB32).copy();
    for (int i = 2; i < argc; ++i) {
        char* end = nullptr;
        long size = std::strtol(argv[i], &end, 10);
        if (*argv[i] == '\0' || *end != '\0' || size < 16 || size > 1024) {
            std::fprintf(stderr, "icon_png: %s is no icon size (16 to 1024)\n", argv[i]);
            return 2;
        }
        QString dir = QString::fromLocal8Bit(argv[1]) + "/" + QString::number(size) + "x" +
                      QString::number(size);
        QString file = dir + "/varonel.png";
        QImage img =
            icon.scaled(int(size), int(size), Qt::IgnoreAspectRatio, Qt::FastTransformation);
        if (!QDir().mkpath(dir) || !img.save(file, "PNG")) {
            std::fprintf(stderr, "icon_png: cannot write %s\n", file.toLocal8Bit().constData());
            return 1;
        }
    }
    return 0;
}
