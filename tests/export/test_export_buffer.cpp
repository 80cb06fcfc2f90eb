// export_buffer, the call the browser page makes: for one file in memory it
// must give the very bytes the program writes for that file, and the same
// warnings, whatever the options.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "export_runner.h"
#include "export_buffer.h"
#include "program_runner.h"

namespace {

// Each case states the same options twice, as arguments for the program and as an ExportOptions
// for the call, and both read the same file. The program's output and error text are the expected
// values, so nothing here fixes the format itself.
TEST(ExportBuffer, SameBytesAsTheProgram)
{
    TempDir dir;
    // The entries cover a repeated name, quotes with a comma, an unknown type, and byte 0x81,
    // which cp1252 leaves undefined and the two cp1252 cases therefore meet.
    write_file(
        dir / "a.mem",
        mem_bytes("C NAME \"K\\x94ln, \\\"x\\\"\"\nN BAL 2.5 len=12 dec=2\nC NAME \"again\"\n"
                  "D DAY 2448000\nC BYTE \"\\x81\"\nL OK T\nX ODD len=3\neof\n"));
    struct Case {
        std::vector<std::string> args;
        ExportOptions options;
    };
    // Starts from default options, so a case names just what its arguments change.
    auto with = [](auto set) {
        ExportOptions o;
        set(o);
        return o;
    };
    const Case cases[] = {
        {{}, {}},
        {{"--format=json"}, with([](ExportOptions& o) { o.format = Format::JSON; })},
        {{"--format=csv", "--bom"},
         with([](ExportOptions& o) { o.format = Format::CSV, o.bom = true; })},
        {{"--format=csv", "--no-header", "--wide"},
         with([](ExportOptions& o) { o.format = Format::CSV, o.header = false, o.wide = true; })},
        {{"--wide", "--encoding=cp1252"},
         with([](ExportOptions& o) { o.wide = true, o.encoding = "cp1252"; })},
        {{"--name=n*", "--name=day"}, with([](ExportOptions& o) {
             o.names = {"n*", "day"};
         })},
        {{"--errors=strict", "--encoding=cp1252"},
         with([](ExportOptions& o) { o.errors_strict = true, o.encoding = "cp1252"; })},
    };
    std::string file = read_file(dir / "a.mem");
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& a : c.args) shown += a + " ";
        SCOPED_TRACE(shown);
        std::vector<std::string> args = c.args;
        // The program runs inside dir, so it sees the bare name "a.mem", the same one passed to
        // export_buffer; a longer path would show up in the output.
        args.push_back("a.mem");
        ExportRun r = run_export(args, dir.path);
        std::string warnings;
        std::string out = export_buffer(reinterpret_cast<const unsigned char*>(file.data()),
                                        file.size(), "a.mem", c.options, &warnings);
        EXPECT_EQ(out, r.out);
        // The program puts its name before each line.
        std::string named;
        // Puts the prefix before each line: "x\ny\n" becomes "varonel-export: x\nvaronel-export:
        // y\n".
        for (size_t at = 0, nl; (nl = warnings.find('\n', at)) != std::string::npos; at = nl + 1)
            named += "varonel-export: " + warnings.substr(at, nl + 1 - at);
        EXPECT_EQ(named, r.err);
    }
    std::string warnings;
    ExportOptions unknown;
    unknown.encoding = "klingon";
    // The encoding is refused even with no data, and the warning comes without the program's name.
    EXPECT_EQ(export_buffer(nullptr, 0, "a.mem", unknown, &warnings), "");
    EXPECT_EQ(warnings, "unknown encoding 'klingon'\n");
}

}  // namespace
