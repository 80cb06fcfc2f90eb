// The CSV form, read back by Python's csv module in strict mode: the header,
// CRLF after every record, quoting where needed, and the same values as the
// JSON form.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "code_pages.h"
#include "export_runner.h"
#include "program_runner.h"

using nlohmann::json;

namespace {

// The fields the JSON form has under the same names; special and shape
// follow them in the CSV.
const std::vector<std::string> HEADER = {"file",     "offset", "name",  "type", "length",
                                         "decimals", "value",  "width", "index"};
const char HEADER_LINE[] =
    "file,offset,name,type,length,decimals,value,width,index,special,shape\r\n";

// A JSON field as its CSV cell: null empty, text as it is, the rest as
// JSON writes it.
std::string cell(const json& v)
{
    if (v.is_null()) return "";
    if (v.is_string()) return v.get<std::string>();
    return v.dump();
}

// Every record ends with CRLF, and no bare LF or CR stands outside quotes.
void expect_crlf_records(const std::string& text)
{
    bool quoted = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '"') quoted = !quoted;
        if (quoted) continue;
        if (c == '\r') {
            EXPECT_TRUE(i + 1 < text.size() && text[i + 1] == '\n') << "at " << i;
        }
        if (c == '\n') {
            EXPECT_TRUE(i > 0 && text[i - 1] == '\r') << "at " << i;
        }
    }
    EXPECT_FALSE(quoted);
    EXPECT_TRUE(text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0);
}

// Each CSV row holds the JSON form's fields of the same names; numbers as
// JSON writes them.
void expect_same_as_json(const std::vector<std::vector<std::string>>& rows,
                         const std::vector<json>& objects)
{
    ASSERT_EQ(rows.size(), objects.size() + 1);
    EXPECT_EQ(std::vector<std::string>(rows[0].begin(), rows[0].begin() + 9), HEADER);
    for (size_t i = 0; i < objects.size(); ++i) {
        const json& j = objects[i];
        std::vector<std::string> want;
        for (const std::string& field : HEADER) {
            if (field != "index") {
                want.push_back(cell(j[field]));
                continue;
            }
            // An element's index as one field, "row,column"; none elsewhere.
            std::string index;
            for (const json& k : j.value("index", json::array()))
                index += (index.empty() ? "" : ",") + k.dump();
            want.push_back(index);
        }
        // A float as written, not as nlohmann would write it again.
        if (j["value"].is_number_float()) {
            EXPECT_EQ(std::strtod(rows[i + 1][6].c_str(), nullptr), j["value"].get<double>());
            want[6] = rows[i + 1][6];
        }
        EXPECT_EQ(std::vector<std::string>(rows[i + 1].begin(), rows[i + 1].begin() + 9), want)
            << "row " << i + 1;
    }
}

TEST(ExportCsv, SamplesMatchTheJsonForm)
{
    std::string basic = std::string(VARONEL_SOURCE_DIR) + "/tests/data/basic.mem";
    std::string longer = std::string(VARONEL_SOURCE_DIR) + "/tests/data/long.mem";
    ExportRun csv = run_export({"--format", "csv", basic, longer});
    ExportRun jsonl = run_export({basic, longer});
    ASSERT_EQ(exit_code(csv.status), 0) << csv.err;
    EXPECT_EQ(csv.out.rfind(HEADER_LINE, 0), 0u);
    expect_crlf_records(csv.out);
    std::vector<json> objects = parse_jsonl(jsonl.out);
    EXPECT_EQ(objects.size(), 34u);
    expect_same_as_json(parse_csv(csv.out), objects);
}

// Quotes, commas and line breaks in a file name, a name and a value, in
// every code page; nulls as empty cells.
TEST(ExportCsv, QuotingAndCodePages)
{
    TempDir dir;
    const std::string file = "q,\"x\".mem";
    for (const CodePageCase& c : CODE_PAGE_CASES) {
        SCOPED_TRACE(c.encoding);
        write_file(dir / file, mem_bytes(std::string("C \"N") + c.bytes + "\" \"" + AROUND_BEFORE +
                                         c.bytes + AROUND_AFTER +
                                         "\"\nN NUM 2.5\nX OTHER len=4 dec=1\n"
                                         "D NODATE 0\nL CUT T cut=32\n"));
        ExportRun r = run_export({"--format=csv", "--encoding", c.encoding, file}, dir.path);
        ExportRun j = run_export({"--encoding", c.encoding, file}, dir.path);
        ASSERT_EQ(exit_code(r.status), 0) << r.err;
        expect_crlf_records(r.out);
        std::vector<std::vector<std::string>> rows = parse_csv(r.out);
        expect_same_as_json(rows, parse_jsonl(j.out));
        ASSERT_EQ(rows.size(), 6u);
        EXPECT_EQ(rows[1][0], file);
        EXPECT_EQ(rows[1][2], std::string("N") + c.utf8);
        EXPECT_EQ(rows[1][6], AROUND_BEFORE_UTF8 + c.utf8 + AROUND_AFTER_UTF8);
        EXPECT_EQ(rows[2][2] + "," + rows[2][3] + "," + rows[2][4] + "," + rows[2][6],
                  "NUM,N,8,2.5");
        EXPECT_EQ(rows[3][4] + "/" + rows[3][5] + "/" + rows[3][6], "4/1/");
        EXPECT_EQ(rows[4][6], "");
        EXPECT_EQ(rows[5][6], "");
    }
}

// The header comes even when no entry does.
TEST(ExportCsv, EmptyFile)
{
    TempDir dir;
    write_file(dir / "e.mem", {0x1A});
    ExportRun r = run_export({"--format=csv", "e.mem"}, dir.path);
    EXPECT_EQ(exit_code(r.status), 0);
    EXPECT_EQ(r.out, HEADER_LINE);
}

// Each value that is not there says why, so that an empty date, a day no
// calendar has and a NaN differ, though all three leave the value empty;
// an array's own row carries its shape.
TEST(ExportCsv, SpecialAndShape)
{
    TempDir dir;
    write_file(dir / "s.mem", mem_bytes("D NODAY empty\nD FAR 1e15\nN NANV nan\nN NEG -inf\n"
                                        "D DAY 2459000\nbit7 off\n"
                                        "A GRID 2x3\nL GRID T\nL GRID F\nL GRID T\nL GRID F\n"
                                        "L GRID T\nL GRID F\nA LIST 1\nN LIST 5\n"
                                        "C CUT \"abcdef\" cut=34\n"));
    ExportRun r = run_export({"--format=csv", "s.mem"}, dir.path);
    std::vector<std::vector<std::string>> rows = parse_csv(r.out);
    ASSERT_EQ(rows.size(), 16u) << r.out;
    struct Case {
        size_t row;
        const char *value, *special, *shape;
    } cases[] = {
        {1, "", "empty", ""},        {2, "", "out_of_range", ""}, {3, "", "nan", ""},
        {4, "", "-inf", ""},         {5, "2020-05-30", "", ""},   {6, "", "", "2x3"},
        {7, "true", "", ""},         {13, "", "", "1"},           {14, "5", "", ""},
        {15, "ab", "truncated", ""},
    };
    for (const Case& c : cases) {
        const std::vector<std::string>& row = rows[c.row];
        ASSERT_EQ(row.size(), 11u);
        EXPECT_EQ(row[6] + "|" + row[9] + "|" + row[10],
                  std::string(c.value) + "|" + c.special + "|" + c.shape)
            << "row " << c.row << " (" << row[2] << ")";
    }
}

}  // namespace
