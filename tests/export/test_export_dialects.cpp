// FoxPro's arrays through the export: the array's record with its shape,
// each element's with its index, alike in JSON Lines, JSON and CSV; --wide's
// arrays (a list, a list of rows) and each record's dialect; an array cut
// short; --encoding=auto and --dialect on standard error.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "export_runner.h"
#include "program_runner.h"

namespace {

using json = nlohmann::json;
using Table = std::vector<std::vector<std::string>>;

// SHAPES, the values read by position, the count of names in the wide record and the 34 text bytes
// in the encoding message below are all tied to the contents of this example, so editing it means
// editing them too.
const std::string FOXPRO = std::string(VARONEL_SOURCE_DIR) + "/examples/foxpro.mem";

// The array fields of every record of the example, in file order: null
// where a record has neither.
const std::vector<json> SHAPES = {
    nullptr,    nullptr,
    nullptr,    nullptr,
    nullptr,    {{"rows", 3}, {"columns", 0}},
    json{1},    json{2},
    json{3},    {{"rows", 2}, {"columns", 3}},
    json{1, 1}, json{1, 2},
    json{1, 3}, json{2, 1},
    json{2, 2}, json{2, 3},
    nullptr,
};

// JSON Lines is checked record by record against SHAPES and serves as the reference for the other
// two formats: JSON must parse to the same records, and each CSV row must agree with the record of
// the same position.
TEST(ExportArrays, ShapesAndIndexesInTheThreeFormats)
{
    ExportRun jsonl = run_export({"--encoding=cp866", FOXPRO});
    ExportRun array = run_export({"--encoding=cp866", "--format=json", FOXPRO});
    ExportRun csv = run_export({"--encoding=cp866", "--format=csv", FOXPRO});
    for (const ExportRun* r : {&jsonl, &array, &csv}) {
        EXPECT_EQ(exit_code(r->status), 0) << r->err;
        EXPECT_EQ(r->err, "");
    }
    std::vector<json> rows = parse_jsonl(jsonl.out);
    // SHAPES is indexed by row in the loop, so a different count has to stop the test here.
    ASSERT_EQ(rows.size(), SHAPES.size());
    EXPECT_EQ(json::parse(array.out), json(rows));
    Table table = parse_csv(csv.out);
    // The extra row is the header, which is why record i is compared with table[i + 1].
    ASSERT_EQ(table.size(), rows.size() + 1);
    // The loop reads these columns by number; checking their headings first shows a moved column
    // as such.
    EXPECT_EQ(table[0][8], "index");
    EXPECT_EQ(table[0][10], "shape");
    for (size_t i = 0; i < rows.size(); ++i) {
        const json& j = rows[i];
        const json& want = SHAPES[i];
        // Both stay empty for a plain variable, so its two CSV cells must be empty as well.
        std::string index, shape;
        if (want.is_object()) {
            shape = want["rows"].dump();
            // Zero columns marks an array of one dimension: 3 rows and 0 columns give "3", while 2
            // rows and 3 columns give "2x3".
            if (want["columns"] != 0) shape += "x" + want["columns"].dump();
            EXPECT_EQ(j["type"], "A") << i;
            EXPECT_EQ(j["array"], want) << i;
            EXPECT_TRUE(j["value"].is_null()) << i;
            EXPECT_FALSE(j.contains("index")) << i;
        } else if (want.is_array()) {
            EXPECT_EQ(j["index"], want) << i;
            EXPECT_FALSE(j.contains("array")) << i;
            // The subscripts are joined by commas, so [2,1] becomes "2,1" and [3] becomes "3".
            for (const json& k : want) index += (index.empty() ? "" : ",") + k.dump();
        } else {
            EXPECT_FALSE(j.contains("array") || j.contains("index")) << j.dump();
        }
        EXPECT_EQ(table[i + 1][8], index) << i;
        EXPECT_EQ(table[i + 1][10], shape) << i;
        EXPECT_EQ(table[i + 1][2], j["name"]) << i;
    }
    // Position 6 is element [1] of the first array and position 13 is element [2,1] of the second,
    // so these also pin the order of elements by row.
    EXPECT_EQ(rows[6]["value"], "Январь");
    EXPECT_EQ(rows[13]["value"], "Петрова");
}

TEST(ExportArrays, WideGivesEachArrayAsAListAndEveryRecordItsDialect)
{
    const json months = {"Январь", 31, "2022-02-01"};
    // Three cells a row keep this a list of lists: the JSON library would turn a braced list of
    // pairs that each start with a string into an object.
    const json staff = {{"Иванов", 1250.5, false}, {"Петрова", 980, true}};
    std::string basic = std::string(VARONEL_SOURCE_DIR) + "/examples/basic.mem";
    ExportRun j = run_export({"--wide", "--encoding=cp866", FOXPRO, basic});
    ASSERT_EQ(exit_code(j.status), 0) << j.err;
    std::vector<json> rows = parse_jsonl(j.out);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]["values"]["MONTHS"], months);
    EXPECT_EQ(rows[0]["values"]["STAFF"], staff);
    EXPECT_EQ(rows[0]["values"]["CITY"], "Москва");
    // The example's 17 records shrink to 8 values: 6 plain variables and 2 arrays, whose 9
    // elements are folded into them.
    EXPECT_EQ(rows[0]["values"].size(), 8u);
    EXPECT_EQ(rows[0]["dialect"], "foxpro");
    EXPECT_EQ(rows[1]["dialect"], "dbase");

    ExportRun c = run_export({"--wide", "--format=csv", "--encoding=cp866", FOXPRO, basic});
    ASSERT_EQ(exit_code(c.status), 0) << c.err;
    Table table = parse_csv(c.out);
    ASSERT_EQ(table.size(), 3u);
    ASSERT_EQ(table[0][1], "dialect");
    EXPECT_EQ(table[1][1], "foxpro");
    EXPECT_EQ(table[2][1], "dbase");
    // Finds a column by its heading. A fatal assertion cannot be used in a lambda that returns a
    // value, so a missing name is recorded as a failure and 0 is returned to keep the subscript in
    // range.
    auto column = [&](const std::string& name) {
        for (size_t i = 0; i < table[0].size(); ++i)
            if (table[0][i] == name) return i;
        ADD_FAILURE() << "no column " << name;
        return size_t{0};
    };
    // An array's CSV cell holds JSON text, so it is parsed before comparing.
    EXPECT_EQ(json::parse(table[1][column("MONTHS")]), months);
    EXPECT_EQ(json::parse(table[1][column("STAFF")]), staff);
    // The header joins the names of both files; a file without the variable leaves its cell empty.
    EXPECT_EQ(table[2][column("STAFF")], "");
}

// An array cut short is closed where it ends, and said; a repeated array's
// name keeps the first, its elements left out with it.
TEST(ExportArrays, CutShortAndRepeatedArraysInTheWideForm)
{
    // The offsets follow from the entry sizes: an array entry takes 36 bytes and a number 40, so
    // the entry after G and three numbers starts at 36 + 3 * 40 = 156. In the last case the array
    // L loses to the earlier number L, and its elements must not spill into NEXT.
    const struct {
        const char* description;
        const char* values;
        const char* warning;
    } cases[] = {
        {"A L 3\nN L 1\neof", R"({"L":[1]})",
         "m.mem: does not look like a .MEM file from offset 0 (array L at offset 0 cut short by "
         "the end of the file: 1 of its 3 elements)\n"},
        {"A G 2x2\nN G 1\nN G 2\nN G 3\nN X 9\neof", R"({"G":[[1,2],[3]],"X":9})",
         "m.mem: does not look like a .MEM file from offset 0 (array G at offset 0 cut short by "
         "the entry at offset 156: 3 of its 4 elements)\n"},
        {"A E 2\nA F 1\nL F T\neof", R"({"E":[],"F":[true]})",
         "m.mem: does not look like a .MEM file from offset 0 (array E at offset 0 cut short by "
         "the entry at offset 36: 0 of its 2 elements)\n"},
        {"N L 5\nA L 2\nN L 1\nN L 2\nN NEXT 3\neof", R"({"L":5,"NEXT":3})",
         "m.mem: variable L occurs more than once; the first is kept\n"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        write_file(dir / "m.mem", mem_bytes(c.description));
        for (const char* format : {"jsonl", "csv"}) {
            ExportRun r =
                run_export({"--wide", std::string("--format=") + format, "m.mem"}, dir.path);
            // Without --strict a cut-short array is only a warning, so the status stays 0.
            EXPECT_EQ(exit_code(r.status), 0) << c.description;
            EXPECT_EQ(r.err, std::string("varonel-export: ") + c.warning) << c.description;
            json want = json::parse(c.values);
            if (std::string(format) == "jsonl") {
                std::vector<json> rows = parse_jsonl(r.out);
                ASSERT_EQ(rows.size(), 1u);
                EXPECT_EQ(rows[0]["values"], want) << c.description;
                continue;
            }
            Table table = parse_csv(r.out);
            ASSERT_EQ(table.size(), 2u);
            // Two columns, file and dialect, come before the variables.
            ASSERT_EQ(table[0].size(), want.size() + 2) << c.description;
            // Cells are parsed as JSON, which works because no case holds a text value; a text
            // cell would not parse.
            for (size_t i = 2; i < table[0].size(); ++i)
                EXPECT_EQ(json::parse(table[1][i]), want[table[0][i]]) << c.description;
        }
    }
}

// A long-name entry (a lower-case type letter without bit 7) ends the file
// with its verdict: nothing after it is taken for entries.
TEST(ExportArrays, ALowerCaseLetterWithANameEndsTheFileWithItsVerdict)
{
    TempDir dir;
    // ONE fills bytes 0 to 39, so the entry refused is at offset 40. TWO is there to show that
    // reading does not resume after it.
    write_file(dir / "l.mem",
               mem_bytes("bit7 off\nN ONE 1\nc LONGNAME\nhex 08 00 4C 4F 4E 47\nN TWO 2\neof"));
    ExportRun r = run_export({"--strict", "l.mem"}, dir.path);
    // The status comes from --strict; ONE, read before the verdict, is still exported.
    EXPECT_EQ(exit_code(r.status), 1);
    std::vector<json> rows = parse_jsonl(r.out);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["name"], "ONE");
    EXPECT_EQ(r.err, "varonel-export: l.mem: does not look like a .MEM file from offset 40 (type "
                     "byte 0x63 at offset 40: a lower-case type letter without bit 7, with a "
                     "name in its header, which is not read)\n");
}

// --encoding=auto says which page it chose and why, one line a file;
// --dialect says each file's dialect.
TEST(ExportArrays, AutoEncodingAndDialectAreToldPerFile)
{
    std::string timestamp = std::string(VARONEL_SOURCE_DIR) + "/examples/timestamp.mem";
    ExportRun r = run_export({"--encoding=auto", "--dialect", FOXPRO, timestamp});
    ASSERT_EQ(exit_code(r.status), 0) << r.err;
    std::vector<json> rows = parse_jsonl(r.out);
    ASSERT_FALSE(rows.empty());
    // Readable Cyrillic shows that the page chosen is also the one used to decode the values.
    EXPECT_EQ(rows[0]["value"], "Привет, мир");
    // The whole of standard error is compared, so the order counts too: for each file its dialect,
    // then its encoding, in the order of the arguments.
    EXPECT_EQ(r.err, "varonel-export: " + FOXPRO +
                         ": dialect foxpro (arrays, and type bytes without bit 7)\n"
                         "varonel-export: " +
                         FOXPRO +
                         ": --encoding=auto read it as cp866: it reads 34 of the 34 text bytes "
                         "above 0x7F as letters of words (next best cp850: 18)\n"
                         "varonel-export: " +
                         timestamp +
                         ": dialect harbour (timestamps (type byte 0xD4))\n"
                         "varonel-export: " +
                         timestamp +
                         ": --encoding=auto read it as cp437: no text byte above 0x7F to tell "
                         "the pages apart\n");
    // The same example without either option must print no notes, even though it holds arrays.
    ExportRun plain = run_export({FOXPRO});
    EXPECT_EQ(plain.err, "");
}

}  // namespace
