// varonel-export --compare A B: a table of pairs of files (identical,
// added, removed, a changed value, a changed type, arrays) with the lines
// and the exit status each gives, the same differences as JSON Lines, JSON
// and CSV read back by parsers, and the trouble that makes the status 2.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "export_runner.h"
#include "program_runner.h"

using nlohmann::json;

namespace {

// Left without the closing eof line, so that a test can add more entries before it appends one.
const std::string BASE = "C CNAME \"Smith\"\nN NTOTAL 12.5\nL LOK T\n";

// The two files are memgen text without their eof line, and lines is the exact text expected on
// standard output.
struct Pair {
    const char* what;
    std::string a, b;
    std::string lines;  // the output, "" for identical files
};

// RecordsInEachFormat takes the row "arrays" as PAIRS[5], so a new row belongs after it. In that
// row the 1x2 array holds "a" and 1, and the 2x2 array holds "a", 2, "c" and false: the shape
// gives one line, element [1,2] a change, and [2,1] and [2,2] an addition each, while the equal
// [1,1] gives none. When an array stands on one side only, or faces a scalar, it is written whole,
// as nested JSON lists.
const Pair PAIRS[] = {
    {"identical", BASE, BASE, ""},
    {"added", BASE, BASE + "C CNEW \"x\"\n", "+ CNEW C \"x\"\n"},
    {"removed", BASE, "N NTOTAL 12.5\nL LOK T\n", "- CNAME C \"Smith\"\n"},
    {"changed value", BASE, "C CNAME \"Smyth\"\nN NTOTAL 12.5\nL LOK T\n",
     "~ CNAME C \"Smith\" -> C \"Smyth\"\n"},
    {"changed type", BASE, "C CNAME \"Smith\"\nC NTOTAL \"12.5\"\nL LOK T\n",
     "~ NTOTAL N 12.5 -> C \"12.5\"\n"},
    {"arrays", "bit7 off\nA AGRID 1x2\nC AGRID \"a\"\nN AGRID 1\n",
     "bit7 off\nA AGRID 2x2\nC AGRID \"a\"\nN AGRID 2\nC AGRID \"c\"\nL AGRID F\n",
     "~ AGRID A 1x2 -> A 2x2\n~ AGRID[1,2] N 1 -> N 2\n+ AGRID[2,1] C \"c\"\n"
     "+ AGRID[2,2] L false\n"},
    {"array to scalar", "bit7 off\nA AONE 2\nN AONE 3\nC AONE \"z\"\n", "N AONE 3\n",
     "~ AONE A [3,\"z\"] -> N 3\n"},
    {"two dimensions whole", "bit7 off\nA AG 2x1\nN AG 1\nN AG 2\n", "", "- AG A [[1],[2]]\n"},
    // NaN is NaN; an empty date is empty whichever double the dialect
    // stores (1.0E+100 or 0.0); the first of a name counts.
    {"alike", "N NX nan\nD DE empty\nN NX 5\n", "N NX nan\nD DE 0\nN NX 6\n", ""},
};

// Both files are written anew for each pair, under the same two names.
TEST(ExportCompare, PairsOfFilesAndTheirStatus)
{
    TempDir dir;
    for (const Pair& p : PAIRS) {
        SCOPED_TRACE(p.what);
        write_file(dir / "a.mem", mem_bytes(p.a + "eof\n"));
        write_file(dir / "b.mem", mem_bytes(p.b + "eof\n"));
        ExportRun r = run_export({"--compare", "a.mem", "b.mem"}, dir.path);
        EXPECT_EQ(r.out, p.lines);
        EXPECT_EQ(r.err, "");
        // The status follows the output: 0 when no difference is printed, 1 as soon as there is
        // one.
        EXPECT_EQ(exit_code(r.status), p.lines.empty() ? 0 : 1);
    }
}

// One pair of files is compared in three record formats, all checked against a single list of
// expected records.
TEST(ExportCompare, RecordsInEachFormat)
{
    TempDir dir;
    // The first file is the array followed by BASE; the second has the larger array and a new
    // CNAME but neither NTOTAL nor LOK, which gives four array records, one change and two
    // removals.
    write_file(dir / "a.mem", mem_bytes(PAIRS[5].a + BASE + "eof\n"));
    write_file(dir / "b.mem", mem_bytes(PAIRS[5].b + "C CNAME \"Smith, \\\"J\\\"\"\neof\n"));
    // nlohmann makes an object of a brace list whose items are all pairs starting with a string,
    // and an array of one such as {1, 2}. An index of null means the record is about the variable
    // as a whole; for an array, old and new then hold its shape. The side that lacks the value has
    // null for both type and value.
    const std::vector<json> expected = {
        {{"change", "changed"},
         {"name", "AGRID"},
         {"index", nullptr},
         {"old_type", "A"},
         {"old", {{"rows", 1}, {"columns", 2}}},
         {"new_type", "A"},
         {"new", {{"rows", 2}, {"columns", 2}}}},
        {{"change", "changed"},
         {"name", "AGRID"},
         {"index", {1, 2}},
         {"old_type", "N"},
         {"old", 1},
         {"new_type", "N"},
         {"new", 2}},
        {{"change", "added"},
         {"name", "AGRID"},
         {"index", {2, 1}},
         {"old_type", nullptr},
         {"old", nullptr},
         {"new_type", "C"},
         {"new", "c"}},
        {{"change", "added"},
         {"name", "AGRID"},
         {"index", {2, 2}},
         {"old_type", nullptr},
         {"old", nullptr},
         {"new_type", "L"},
         {"new", false}},
        {{"change", "changed"},
         {"name", "CNAME"},
         {"index", nullptr},
         {"old_type", "C"},
         {"old", "Smith"},
         {"new_type", "C"},
         {"new", "Smith, \"J\""}},
        {{"change", "removed"},
         {"name", "NTOTAL"},
         {"index", nullptr},
         {"old_type", "N"},
         {"old", 12.5},
         {"new_type", nullptr},
         {"new", nullptr}},
        {{"change", "removed"},
         {"name", "LOK"},
         {"index", nullptr},
         {"old_type", "L"},
         {"old", true},
         {"new_type", nullptr},
         {"new", nullptr}},
    };
    ExportRun jsonl = run_export({"--compare", "--format=jsonl", "a.mem", "b.mem"}, dir.path);
    EXPECT_EQ(exit_code(jsonl.status), 1);
    EXPECT_EQ(parse_jsonl(jsonl.out), expected);
    ExportRun whole = run_export({"--compare", "--format=json", "a.mem", "b.mem"}, dir.path);
    EXPECT_EQ(json::parse(whole.out), json(expected));
    // A file compared with itself still has to give a valid JSON document, the empty list, and
    // status 0.
    ExportRun none = run_export({"--compare", "--format=json", "a.mem", "a.mem"}, dir.path);
    EXPECT_EQ(json::parse(none.out), json::array());
    EXPECT_EQ(exit_code(none.status), 0);

    ExportRun csv = run_export({"--compare", "--format=csv", "a.mem", "b.mem"}, dir.path);
    std::vector<std::vector<std::string>> rows = parse_csv(csv.out);
    // The header comes first, so rows[i + 1] belongs to expected[i]: rows[2] is the change at
    // [1,2]. This stops the test before an index below could run past the end.
    ASSERT_EQ(rows.size(), expected.size() + 1);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"change", "name", "index", "old_type", "old",
                                                 "new_type", "new"}));
    EXPECT_EQ(rows[2], (std::vector<std::string>{"changed", "AGRID", "[1,2]", "N", "1", "N", "2"}));
    EXPECT_EQ(rows[5], (std::vector<std::string>{"changed", "CNAME", "", "C", "Smith", "C",
                                                 "Smith, \"J\""}));
    // A null becomes an empty cell, here for the index and for both fields of the new side.
    EXPECT_EQ(rows[6], (std::vector<std::string>{"removed", "NTOTAL", "", "N", "12.5", "", ""}));

    // --name takes the variables compared.
    ExportRun named = run_export({"--compare", "--name=C*", "a.mem", "b.mem"}, dir.path);
    // The pattern is held against the variable's name, not its type: AGRID drops out although it
    // has elements of type C.
    EXPECT_EQ(named.out, "~ CNAME C \"Smith\" -> C \"Smith, \\\"J\\\"\"\n");
}

// Status 2 keeps trouble apart from status 1, which means that the files differ. Standard output
// must stay empty in these cases, so no partial comparison is taken for a result.
TEST(ExportCompare, TroubleIsStatusTwo)
{
    TempDir dir;
    write_file(dir / "a.mem", mem_bytes(BASE + "eof\n"));
    // Byte 0x81 cannot stand alone in UTF-8, so the case with --errors=strict fails on this file.
    write_file(dir / "bad.mem", mem_bytes("C CBAD \"\\x81\"\neof\n"));
    write_file(dir / "junk.mem", mem_bytes("hex 41 42 43 00 00 00 00 00 00 00 00 3F\n"
                                           "hex 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00\n"
                                           "hex 00 00 00 00\neof\n"));
    struct Case {
        std::vector<std::string> args;
        std::string err;  // a part of standard error
    };
    const Case cases[] = {
        {{"--compare", "a.mem"}, "--compare takes two files"},
        {{"--compare", "a.mem", "a.mem", "a.mem"}, "--compare takes two files"},
        {{"--compare", "--wide", "a.mem", "a.mem"}, "neither --wide"},
        {{"--compare", "a.mem", "missing.mem"}, "cannot open missing.mem"},
        {{"--compare", "-", "-"}, "only one of the two"},
        {{"--compare", "--encoding=utf-8", "--errors=strict", "a.mem", "bad.mem"}, "bad.mem: "},
        {{"--compare", "--strict", "a.mem", "junk.mem"}, "does not look like a .MEM file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        ExportRun r = run_export(c.args, dir.path);
        EXPECT_EQ(exit_code(r.status), 2);
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
    // Without --strict a file that does not look like one is warned of, and
    // compared as far as it reads.
    ExportRun r = run_export({"--compare", "a.mem", "junk.mem"}, dir.path);
    // The same pair gives 2 under --strict above; here the variables of a.mem that junk.mem lacks
    // make it an ordinary difference.
    EXPECT_EQ(exit_code(r.status), 1);
    EXPECT_NE(r.err.find("junk.mem: does not look like a .MEM file"), std::string::npos) << r.err;
}

TEST(ExportCompare, OutputFile)
{
    TempDir dir;
    write_file(dir / "a.mem", mem_bytes(BASE + "eof\n"));
    // A file with no variables, so each of the three in BASE is reported as removed.
    write_file(dir / "b.mem", mem_bytes("eof\n"));
    ExportRun r = run_export({"--compare", "-o", "diff.txt", "a.mem", "b.mem"}, dir.path);
    // Writing to a file leaves the status as it is and keeps standard output empty.
    EXPECT_EQ(exit_code(r.status), 1);
    EXPECT_EQ(r.out, "");
    // The same comparison without -o supplies the text the file must hold.
    ExportRun shown = run_export({"--compare", "a.mem", "b.mem"}, dir.path);
    std::string written;
    {
        FILE* f = std::fopen((dir / "diff.txt").c_str(), "rb");
        ASSERT_TRUE(f);
        char buf[4096];
        // One read is enough, as three short lines are far below 4096 bytes; fread's count sets
        // the length.
        written.assign(buf, std::fread(buf, 1, sizeof buf, f));
        std::fclose(f);
    }
    EXPECT_EQ(written, shown.out);
    // The first line takes 18 characters with its line break, so 20 reach the start of the second
    // removal and show that CNAME comes first.
    EXPECT_EQ(written.substr(0, 20), "- CNAME C \"Smith\"\n- ");
}

}  // namespace
