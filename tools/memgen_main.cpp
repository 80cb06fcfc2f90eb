// memgen DESCRIPTION OUT.mem: writes a .MEM file from its description.
#include <cstdio>
#include <fstream>
#include <iterator>

#include "memgen.h"

// Exit status is 2 for a wrong argument count, 1 when reading, parsing or writing fails, and 0 on
// success.
int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: memgen DESCRIPTION OUT.mem\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "memgen: cannot read %s\n", argv[1]);
        return 1;
    }
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<unsigned char> bytes;
    std::string error;
    if (!memgen(text, bytes, error)) {
        std::fprintf(stderr, "memgen: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    // Opened only after memgen() has succeeded, because trunc empties an existing file; a bad
    // description thus leaves the old output as it was.
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "memgen: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
