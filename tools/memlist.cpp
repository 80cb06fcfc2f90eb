// memlist FILE: prints each entry's line in both forms, desktop form first,
// with tabs shown as "\t". A tool for checking files and fixtures by eye.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "entry_line.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: memlist FILE\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "memlist: cannot read %s\n", argv[1]);
        return 1;
    }
    std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    MEM_WALK walk = mem_walk_begin(data.data(), data.size());
    const unsigned char* entry;
    size_t avail;
    while (mem_walk_next(&walk, &entry, &avail)) {
        char line[LINE_BUF_SIZE];
        if (!disp_entry(entry, avail, line)) {
            std::printf("win: (not a valid entry)\n");
        } else {
            std::printf("win: ");
            for (const char* p = line; *p; ++p) {
                if (*p == '\t') std::fputs("\\t", stdout);
                else std::putchar(*p);
            }
            std::printf("\n");
        }
        char text[DOS_LINE_MAX];
        dos_entry_text(mem_header(entry), entry + MEM_HEADER_SIZE, avail - MEM_HEADER_SIZE, text);
        std::printf("dos:%s\n", text + 1);
    }
    return 0;
}
