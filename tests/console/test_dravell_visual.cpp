// Visual FoxPro's and Visual dBase's files on a pseudo-terminal: every
// entry in step, long names whole, the new values shown, each line the one
// the example's listing holds; a Visual dBase file pages back to its first
// entry behind the file header.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "program_runner.h"

namespace {

// The console lines of an example's listing, each after its line break.
std::string listed_lines(const std::string& example)
{
    std::ifstream in(std::string(VARONEL_SOURCE_DIR) + "/examples/" + example + ".lines");
    std::string line, out;
    while (std::getline(in, line))
        if (line.rfind("dos: ", 0) == 0) out += "\n" + line.substr(5);
    return out;
}

TEST(Visual, BothExamplesListAsTheirListingsSay)
{
    for (const char* example : {"visual", "visual_dbase"}) {
        SCOPED_TRACE(example);
        TempDir dir;
        std::string mem = std::string(VARONEL_SOURCE_DIR) + "/examples/" + example + ".mem";
        PtyProgram p({DRAVELL, mem}, dir.path);
        EXPECT_EQ(exit_code(p.finish()), 0);
        std::string lines = listed_lines(example);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(p.screen(), BANNER + "File : " + mem + "\n" + lines + "\n");
    }
    // The lines the issue of these files shows, among them.
    EXPECT_NE(listed_lines("visual").find("\nPACURRENCY  ( Y, 21.4)  40.2090\n"),
              std::string::npos);
    EXPECT_NE(listed_lines("visual").find("\nPAARRAY[1]  ( 0,  1.0)  .NULL.\n"), std::string::npos);
    EXPECT_NE(listed_lines("visual").find("\nPALOGICFALSE  ( L,   1)  .F.\n"), std::string::npos);
}

TEST(Visual, AVisualDbaseFilePagesBackToItsFirstEntry)
{
    TempDir dir;
    std::string description = "visual-dbase\n";
    for (int i = 1; i <= 60; ++i) description += "L LOGICALNUMBER" + std::to_string(i) + " T\n";
    write_file(dir / "v.mem", mem_bytes(description + "eof\n"));
    auto line = [](int i) {
        std::string name = "LOGICALNUMBER" + std::to_string(i);
        return "\n" + name + "  ( L,   1)  .T.";
    };
    PtyProgram p({DRAVELL, "v.mem"}, dir.path);
    ASSERT_NE(p.wait_for(line(25)), std::string::npos);
    size_t mark = p.screen().size();
    p.send("x");
    ASSERT_NE(p.wait_for(line(50), mark), std::string::npos);
    mark = p.screen().size();
    p.send("\x1b[H");  // Home: the first page again, from behind the file header
    ASSERT_NE(p.wait_for(line(25), mark), std::string::npos) << p.screen().substr(mark);
    std::string again = p.screen().substr(mark);
    EXPECT_EQ(again.substr(0, line(1).size()), line(1));
    p.send("\x03");
    EXPECT_EQ(exit_code(p.finish()), 0);
}

}  // namespace
