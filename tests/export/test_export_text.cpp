// Names and character values out of their code page into UTF-8, as JSON
// text: every offered code page, bytes without a character, and control
// bytes, which never reach the output raw.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "code_pages.h"
#include "export_runner.h"
#include "program_runner.h"

using nlohmann::json;

namespace {

TEST(ExportText, EachCodePage)
{
    TempDir dir;
    for (const CodePageCase& c : CODE_PAGE_CASES) {
        SCOPED_TRACE(c.encoding);
        std::string name = std::string("\"N") + c.bytes + "\"";
        write_file(dir / "cp.mem", mem_bytes("C " + name + " \"" + AROUND_BEFORE + c.bytes +
                                             AROUND_AFTER + "\"\neof\n"));
        for (const char* format : {"jsonl", "json"}) {
            ExportRun r =
                run_export({"--encoding", c.encoding, "--format", format, "cp.mem"}, dir.path);
            ASSERT_EQ(exit_code(r.status), 0) << r.err;
            // A name of bytes from 0x80 is not one a dBase program writes.
            EXPECT_EQ(r.err, "varonel-export: cp.mem: does not look like a .MEM file from offset "
                             "0 (not a variable name)\n");
            json j = json::parse(r.out, nullptr, false);
            ASSERT_FALSE(j.is_discarded()) << r.out;
            if (j.is_array()) j = j.at(0);
            EXPECT_EQ(j["value"], AROUND_BEFORE_UTF8 + c.utf8 + AROUND_AFTER_UTF8);
            EXPECT_EQ(j["name"], std::string("N") + c.utf8);
            EXPECT_EQ(j["name_valid"], false);  // bytes from 0x80 are not printable ASCII
        }
    }
}

TEST(ExportText, DefaultIsCp437)
{
    TempDir dir;
    write_file(dir / "a.mem", mem_bytes("C A \"\\x82\\xB0\"\neof\n"));
    ExportRun r = run_export({"a.mem"}, dir.path);
    EXPECT_EQ(parse_jsonl(r.out).at(0)["value"], "\u00E9\u2591");
}

// A byte the code page has no character for is U+FFFD, said once on
// standard error however often it recurs, in whichever file; the export
// goes on and succeeds. With UTF-8 that holds for every form that is not
// valid (past U+10FFFF, 5- and 6-byte forms, surrogates), in every format.
TEST(ExportText, BytesWithoutACharacter)
{
    struct Case {
        const char* encoding;
        const char* first;   // memgen text of the first file's value
        const char* second;  // and the second's
        const char* utf8_first;
        const char* utf8_second;
    };
    const Case cases[] = {
        {"cp1252", "a\\x81b\\x8D", "\\x90", "a\uFFFDb\uFFFD", "\uFFFD"},
        {"UTF-8", "ok\\xFFok\\xC3", "\\xE2\\x82", "ok\uFFFDok\uFFFD",
         "\uFFFD"},  // a cut sequence is one
        {"utf-8", "\\xF4\\x90\\x80\\x80", "\\xF8\\x88\\x80\\x80\\x80", "\uFFFD\uFFFD\uFFFD\uFFFD",
         "\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"utf-8", "\\xED\\xA0\\x80", "\\xFC\\x84\\x80\\x80\\x80\\x80", "\uFFFD\uFFFD\uFFFD",
         "\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.encoding);
        write_file(dir / "one.mem",
                   mem_bytes(std::string("C GOOD \"fine\"\nC BAD \"") + c.first + "\"\neof\n"));
        write_file(dir / "two.mem", mem_bytes(std::string("C BAD \"") + c.second + "\"\neof\n"));
        ExportRun r = run_export({"--encoding=" + std::string(c.encoding), "one", "two"}, dir.path);
        EXPECT_EQ(exit_code(r.status), 0);
        std::vector<json> rows = parse_jsonl(r.out);
        ASSERT_EQ(rows.size(), 3u);
        EXPECT_EQ(rows[0]["value"], "fine");
        EXPECT_EQ(rows[1]["value"], c.utf8_first);
        EXPECT_EQ(rows[2]["value"], c.utf8_second);
        EXPECT_EQ(r.err, "varonel-export: one.mem: variable BAD at offset 37 has bytes with no "
                         "character in " +
                             std::string(c.encoding) +
                             "; written as U+FFFD, here and wherever they recur\n");
        ExportRun csv = run_export(
            {"--encoding=" + std::string(c.encoding), "--format=csv", "one", "two"}, dir.path);
        std::vector<std::vector<std::string>> table = parse_csv(csv.out);
        ASSERT_EQ(table.size(), 4u) << csv.out;
        EXPECT_EQ(table[2][6], c.utf8_first);
        EXPECT_EQ(table[3][6], c.utf8_second);
        EXPECT_EQ(csv.err, r.err);
    }
}

// C0 controls, DEL and the C1 controls (latin1 0x80-0x9F) are written as
// escapes: the only control byte in JSON Lines is the line break.
TEST(ExportText, ControlBytesAreEscaped)
{
    TempDir dir;
    write_file(
        dir / "c.mem",
        mem_bytes("C \"\\x1B[2J\" \"\\x01\\x1B]0;x\\x07\\x7F\\x85\\x9B\\t\\x08\\x0C\"\neof\n"));
    ExportRun r = run_export({"--encoding=latin1", "c.mem"}, dir.path);
    ASSERT_EQ(exit_code(r.status), 0) << r.err;
    for (size_t i = 0; i + 1 < r.out.size(); ++i) {
        unsigned char b = static_cast<unsigned char>(r.out[i]);
        EXPECT_TRUE(b >= 0x20 && b != 0x7F) << "byte " << int(b) << " at " << i;
        if (b == 0xC2) {
            EXPECT_GE(static_cast<unsigned char>(r.out[i + 1]), 0xA0);
        }
    }
    json j = parse_jsonl(r.out).at(0);
    EXPECT_EQ(j["name"], "\x1B[2J");
    EXPECT_EQ(j["value"], "\x01\x1B]0;x\x07\x7F\u0085\u009B\t\b\f");
    EXPECT_NE(r.out.find(R"("\u0001\u001b]0;x\u0007\u007f\u0085\u009b\t\b\f")"), std::string::npos)
        << r.out;
}

// Plain ASCII is copied in groups of eight bytes: a byte that needs an
// escape, at any place in or across a group, is still escaped, and the
// text around it kept whole.
TEST(ExportText, EscapesAtEveryPlaceInARun)
{
    struct Special {
        const char* memgen;  // the byte as memgen writes it
        std::string value;   // as read back, in UTF-8
        const char* json;    // as escaped in the output
    };
    const Special specials[] = {
        {"\\x22", "\"", R"(\")"},       {"\\x5C", "\\", R"(\\)"},
        {"\\x01", "\x01", R"(\u0001)"}, {"\\x1F", "\x1F", R"(\u001f)"},
        {"\\x7F", "\x7F", R"(\u007f)"}, {"\\x85", "\u0085", R"(\u0085)"},
        {"\\xE9", "\u00E9", "\u00E9"},  {"\\x0A", "\n", R"(\n)"},
    };
    const std::string plain = "abcdefghijklmnopqrstuvwx ~";  // 0x20 and 0x7E are plain
    std::string text;
    std::vector<std::pair<std::string, std::string>> expected;  // value, escaped
    int k = 0;
    for (const Special& sp : specials) {
        for (size_t at = 0; at <= 17; ++at) {
            std::string before = plain.substr(0, at), after = plain.substr(at);
            text += "C V" + std::to_string(k++) + " \"" + before + sp.memgen + after + "\"\n";
            expected.emplace_back(before + sp.value + after, before + sp.json + after);
        }
    }
    TempDir dir;
    write_file(dir / "e.mem", mem_bytes(text + "eof\n"));
    ExportRun r = run_export({"--encoding=latin1", "e.mem"}, dir.path);
    ASSERT_EQ(exit_code(r.status), 0) << r.err;
    std::vector<json> rows = parse_jsonl(r.out);
    ASSERT_EQ(rows.size(), expected.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i]["value"], expected[i].first) << i;
        EXPECT_NE(r.out.find("\"value\":\"" + expected[i].second + "\""), std::string::npos)
            << expected[i].second;
    }
}

// The file field is the name as given, made valid UTF-8 for JSON.
TEST(ExportText, FileNamesThatAreNotUtf8)
{
    TempDir dir;
    std::string odd = "caf\xE9.mem";  // latin1 on disk
    write_file(dir / odd, mem_bytes("L A T\neof\n"));
    ExportRun r = run_export({odd, "--format=csv"}, dir.path);
    ASSERT_EQ(exit_code(r.status), 0) << r.err;
    EXPECT_EQ(parse_csv(r.out).at(1).at(0), "caf\uFFFD.mem");
    r = run_export({odd}, dir.path);
    EXPECT_EQ(parse_jsonl(r.out).at(0)["file"], "caf\uFFFD.mem");
}

}  // namespace
