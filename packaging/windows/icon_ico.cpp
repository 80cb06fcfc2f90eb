// icon_ico FILE.ico: the program's icon, from the same icon resource the
// window layer shows, as a Windows icon file for the resource compiler.
// Built and run on the build machine.
#include <cstdio>
#include <vector>

#include "resources.h"

namespace {

void put16(std::vector<unsigned char>& out, unsigned v)
{
    out.push_back((unsigned char)(v & 0xFF));
    out.push_back((unsigned char)(v >> 8));
}

void put32(std::vector<unsigned char>& out, unsigned long v)
{
    put16(out, unsigned(v & 0xFFFF));
    put16(out, unsigned(v >> 16));
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: icon_ico FILE.ico\n");
        return 2;
    }
    DWORD pixels[32 * 32];
    WinIconPixels(&VaronelIcon, pixels);

    // One 32-bit image: its header, the colours from the bottom row, then the
    // mask (rows of 4 bytes, 1 transparent), also from the bottom row.
    const unsigned long image = 40 + 32 * 32 * 4 + 32 * 4;
    std::vector<unsigned char> out;
    put16(out, 0);
    put16(out, 1);  // an icon
    put16(out, 1);  // one image
    out.push_back(32);
    out.push_back(32);
    out.push_back(0);  // no palette
    out.push_back(0);
    put16(out, 1);   // planes
    put16(out, 32);  // bits a pixel
    put32(out, image);
    put32(out, 6 + 16);
    put32(out, 40);
    put32(out, 32);
    put32(out, 64);  // the colours and the mask
    put16(out, 1);
    put16(out, 32);
    for (int i = 0; i < 6; ++i) put32(out, 0);
    for (int y = 31; y >= 0; --y) {
        for (int x = 0; x < 32; ++x) {
            DWORD p = pixels[y * 32 + x];
            out.push_back((unsigned char)(p & 0xFF));
            out.push_back((unsigned char)((p >> 8) & 0xFF));
            out.push_back((unsigned char)((p >> 16) & 0xFF));
            out.push_back((unsigned char)(p >> 24));
        }
    }
    for (int y = 31; y >= 0; --y) {
        for (int b = 0; b < 4; ++b) {
            unsigned char m = 0;
            for (int x = 0; x < 8; ++x)
                if (!(pixels[y * 32 + b * 8 + x] >> 24)) m = (unsigned char)(m | (0x80 >> x));
            out.push_back(m);
        }
    }
    std::FILE* f = std::fopen(argv[1], "wb");
    if (!f || std::fwrite(out.data(), 1, out.size(), f) != out.size() || std::fclose(f) != 0) {
        std::fprintf(stderr, "icon_ico: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
