// Every bundled example and every real file from the field lists as
// expected, and each example is exactly what memgen makes of its description.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "memgen.h"
#include "memlisting.h"

namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    EXPECT_TRUE(in) << "cannot read " << p;
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The .mem files of a folder, each with its expected listing beside it.
std::vector<fs::path> mem_files(const char* folder)
{
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(fs::path(VARONEL_SOURCE_DIR) / folder))
        if (e.path().extension() == ".mem") out.push_back(e.path());
    return out;
}

void expect_listing(const fs::path& mem)
{
    std::string bytes = slurp(mem);
    std::string listing =
        mem_listing(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    fs::path expected = fs::path(mem).replace_extension(".lines");
    EXPECT_EQ(listing, slurp(expected)) << mem.filename();
}

TEST(Examples, ListAsExpected)
{
    std::vector<fs::path> files = mem_files("examples");
    ASSERT_FALSE(files.empty());
    for (const fs::path& f : files) expect_listing(f);
}

TEST(Examples, AreWhatMemgenMakesOfTheirDescriptions)
{
    for (const fs::path& f : mem_files("examples")) {
        std::vector<unsigned char> made;
        std::string error;
        ASSERT_TRUE(memgen(slurp(fs::path(f).replace_extension(".txt")), made, error)) << error;
        std::string bytes = slurp(f);
        EXPECT_EQ(std::string(made.begin(), made.end()), bytes) << f.filename();
    }
}

TEST(FieldFiles, ListAsExpected)
{
    std::vector<fs::path> files = mem_files("tests/data");
    ASSERT_EQ(files.size(), 2u);  // basic.mem and long.mem
    for (const fs::path& f : files) expect_listing(f);
}

}  // namespace
