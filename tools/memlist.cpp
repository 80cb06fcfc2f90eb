// memlist FILE: prints each entry's line in both forms, desktop form first,
// with tabs shown as "\t". A tool for checking files and fixtures by eye.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "memlisting.h"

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
    std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    std::string listing = mem_listing(data.data(), data.size());
    std::fwrite(listing.data(), 1, listing.size(), stdout);
    return 0;
}
