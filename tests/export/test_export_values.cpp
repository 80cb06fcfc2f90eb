// What varonel-export writes for each entry: the real sample files against
// the console listing of the same files, then every type's value from
// fixtures, read back with a JSON parser.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "export_runner.h"
#include "program_runner.h"

using nlohmann::json;

namespace {

std::string data_file(const std::string& name)
{
    return std::string(VARONEL_SOURCE_DIR) + "/tests/data/" + name;
}

struct ConsoleLine {
    std::string name;
    char type;
    int length;
    std::string view;
};

// The console lines of a file as its .lines file states them.
std::vector<ConsoleLine> console_lines(const std::string& lines_file)
{
    std::vector<ConsoleLine> out;
    std::ifstream in(lines_file, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("dos: ", 0) != 0) continue;
        size_t open = line.find(" ( ");
        size_t close = line.find(')', open);
        ConsoleLine c;
        c.name = line.substr(5, open - 5);
        c.name.erase(c.name.find_last_not_of(' ') + 1);
        c.type = line[open + 3];
        c.length = std::stoi(line.substr(open + 5, close - open - 5));
        c.view = close + 3 <= line.size() ? line.substr(close + 3) : "";
        out.push_back(c);
    }
    return out;
}

// A value as the console's view shows it: "<HH>" for each byte that is not
// printable ASCII.
std::string as_view(const std::string& s)
{
    std::string v;
    for (unsigned char c : s) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "<%02X>", c);
        if (c >= 0x20 && c <= 0x7E)
            v += static_cast<char>(c);
        else
            v += hex;
    }
    return v;
}

bool ascii(const std::string& s)
{
    for (unsigned char c : s)
        if (c >= 0x80) return false;
    return true;
}

// The real files: one object per console line, with the same name, type
// letter and length; the offsets step over each header and its stored
// length up to the end-of-file byte; a character value is the console's
// view of it, whole instead of cut at 55 characters.
TEST(ExportSamples, AgreeWithTheConsoleListing)
{
    for (const char* sample : {"basic", "long"}) {
        std::string mem = data_file(std::string(sample) + ".mem");
        ExportRun r = run_export({mem});
        ASSERT_EQ(exit_code(r.status), 0) << r.err;
        EXPECT_EQ(r.err, "");
        std::vector<json> rows = parse_jsonl(r.out);
        std::vector<ConsoleLine> lines = console_lines(data_file(std::string(sample) + ".lines"));
        ASSERT_EQ(rows.size(), lines.size()) << sample;
        long long next = 0;
        for (size_t i = 0; i < rows.size(); ++i) {
            const json& j = rows[i];
            const ConsoleLine& c = lines[i];
            SCOPED_TRACE(std::string(sample) + " " + c.name);
            EXPECT_EQ(j["file"], mem);
            EXPECT_EQ(j["name"], c.name);
            EXPECT_EQ(j["type"], std::string(1, c.type));
            EXPECT_EQ(j["length"], c.length);
            // A number's declared figures are checked on their own below.
            if (c.type != 'N') {
                EXPECT_TRUE(j["decimals"].is_null() && j["width"].is_null());
            }
            EXPECT_EQ(j["offset"], next);
            EXPECT_EQ(j["truncated"], false);
            EXPECT_EQ(j["name_valid"], true);
            next += 32 + j["stored_length"].get<long long>();
            if (c.type == 'C') {
                EXPECT_EQ(j["stored_length"], c.length + 1);
                std::string v = j["value"];
                // Bytes from 0x80 are text in the code page, not <HH>.
                if (ascii(v)) {
                    std::string shown = as_view(v);
                    size_t n = std::min(shown.size(), c.view.size());
                    EXPECT_EQ(shown.substr(0, n), c.view.substr(0, n));
                    EXPECT_TRUE(c.view.size() <= shown.size() || c.view[n] == '<');
                }
            }
        }
        EXPECT_EQ(next + 1, static_cast<long long>(read_file(mem).size()));  // then 0x1A
    }
}

// The samples' values that the console cuts or shows otherwise.
TEST(ExportSamples, WholeAndTypedValues)
{
    ExportRun r = run_export({"--format=json", data_file("basic.mem")});
    ASSERT_EQ(exit_code(r.status), 0) << r.err;
    json all = json::parse(r.out);
    json by_name;
    for (const json& j : all) by_name[j["name"].get<std::string>()] = j;
    EXPECT_EQ(by_name["S60"]["value"],
              "60:ABCDEFGHIJABCDEFGHIJABCDEFGHIJABCDEFGHIJABCDEFGHIJABCDEFG");
    // Whole, its NUL and the bytes after it too (0xE9 is Greek Theta in
    // code page 437).
    EXPECT_EQ(by_name["CTRLCHARS"]["value"], std::string("A\r\nB\0C\u0398\x7f", 9) + "D");
    EXPECT_EQ(by_name["DOB"]["value"], "1990-04-18");
    EXPECT_EQ(by_name["DOB"]["julian_day"], 2448000);
    EXPECT_EQ(by_name["GREG1582"]["value"], "1582-10-15");
    EXPECT_EQ(by_name["MAR1900"]["value"], "1900-03-01");
    EXPECT_TRUE(by_name["NODATE"]["value"].is_null());  // stored as 0.0
    EXPECT_TRUE(by_name["NODATE"]["julian_day"].is_null());
    EXPECT_EQ(by_name["TINY5"]["value"], 1e-05);
    EXPECT_EQ(by_name["BIG20"]["value"], 1e20);
    EXPECT_EQ(by_name["NEG225"]["value"], -2.25);
    EXPECT_EQ(by_name["CUSTNUMBER"]["value"], 1234567);
    EXPECT_EQ(by_name["M_TRUE"]["value"], true);
    EXPECT_EQ(by_name["ISFALSE"]["value"], false);
    EXPECT_EQ(by_name["E"]["value"], "");
    EXPECT_EQ(by_name["N35"]["type_byte"], 0xCE);
}

struct TypedCase {
    std::string entry;     // memgen lines
    std::string expected;  // JSON object: these fields, exactly
    std::string raw;       // text the line must hold, if any
};

// One file of every kind of value, in order, so that the walk must keep
// step after each (a T entry included).
TEST(ExportValues, EveryType)
{
    const std::vector<TypedCase> cases = {
        {"N N35 3.5 len=12 dec=1",
         R"({"type":"N","type_byte":206,"length":8,"width":12,"decimals":1,"stored_length":8,
             "value":3.5})",
         ""},
        {"N TENTH 0.1", R"({"value":0.1})", R"("value":0.1,)"},
        {"N BIG 1e300", R"({"value":1e300})", R"("value":1e+300,)"},
        {"N NEGZERO -0", R"({"value":-0.0})", R"("value":-0,)"},
        {"N NAN nan", R"({"value":null,"special":"nan"})", ""},
        {"N INF inf", R"({"value":null,"special":"inf"})", ""},
        {"N MINF -inf", R"({"value":null,"special":"-inf"})", ""},
        {"D DOB 2448000",
         R"({"type":"D","length":8,"decimals":null,"value":"1990-04-18","julian_day":2448000})",
         ""},
        {"D DAY1 1", R"({"value":"-4712-01-02","julian_day":1})", ""},
        {"D JULIAN 2299160", R"({"value":"1582-10-04","julian_day":2299160})", ""},
        {"D YEAR1 1721424", R"({"value":"0001-01-01"})", ""},
        {"D FRACTION 2448000.9", R"({"value":"1990-04-18","julian_day":2448000})", ""},
        {"D EMPTY7D empty", R"({"value":null,"julian_day":null})", ""},
        {"D EMPTY0 0", R"({"value":null,"julian_day":null})", ""},
        {"D FAR 9000001", R"({"value":null,"special":"out_of_range","julian_day":9000001})",
         R"("julian_day":9000001,)"},
        {"D LOWEST -1401", R"({"value":"-4716-03-01","julian_day":-1401})", ""},
        {"D BELOWLOW -1402", R"({"value":null,"special":"out_of_range","julian_day":-1402})", ""},
        {"D MOSTNEG -2147483648", R"({"value":null,"special":"out_of_range"})", ""},
        {"D FARBELOW -1e10", R"({"value":null,"special":"out_of_range","julian_day":-10000000000})",
         ""},
        {"D DNAN nan", R"({"value":null,"special":"nan","julian_day":null})", ""},
        {"L YES T", R"({"type":"L","length":1,"stored_length":1,"value":true})", ""},
        {"L NO F", R"({"value":false})", ""},
        {"L BYTE54 0x54", R"({"value":true})", ""},
        {timestamp_entry("STAMP", 2448000.524268391),
         R"({"type":"T","type_byte":212,"length":8,"decimals":null,"stored_length":8,
             "value":"1990-04-18T12:34:56.789"})",
         ""},
        {timestamp_entry("MIDNIGHT", 2448000.0),
         R"({"value":"1990-04-18T00:00:00.000","julian_day":2448000})", ""},
        {timestamp_entry("ROUNDUP", 2448000.999999999), R"({"value":"1990-04-19T00:00:00.000"})",
         ""},
        {timestamp_entry("TEMPTY", 0.0), R"({"value":null})", ""},
        {timestamp_entry("TNAN", std::nan("")), R"({"value":null,"special":"nan"})", ""},
        {timestamp_entry("TFAR", 1e12),
         R"({"value":null,"special":"out_of_range","julian_day":1000000000000})", ""},
        // A timestamp's day is floored, the library's day number as it is.
        {timestamp_entry("TNEG", -2000.5),
         R"({"value":null,"special":"out_of_range","julian_day":-2001})", ""},
        {timestamp_entry("TNANDAY", std::nan("")), R"({"special":"nan","julian_day":null})", ""},
        {"C QUOTES \"He said \\\"hi\\\", then\\r\\nleft\\\\\"",
         R"({"type":"C","length":25,"stored_length":26,"value":"He said \"hi\", then\r\nleft\\"})",
         ""},
        {"C TAIL \"ab\\0cd\"", R"({"length":5,"stored_length":6,"value":"ab\u0000cd"})", ""},
        {"X OTHER len=5 dec=2",
         R"({"type":"X","type_byte":216,"length":5,"width":null,"decimals":2,"stored_length":0,
             "value":null})",
         ""},
        {"c LOWER len=3", R"({"type":"c","type_byte":227,"length":3,"decimals":0})", ""},
        {"X ZEROTYPE type=0x80 len=1", R"({"type":"\u0000","type_byte":128})", R"("\u0000")"},
        {"L \"A\\x01B\" T", R"({"name":"A\u0001B","name_valid":false})", ""},
        // A name must end inside its 11 bytes, as the desktop edition reads it.
        {"L ELEVENCHARS T", R"({"name":"ELEVENCHARS","name_valid":false})", ""},
        {"L TENCHARSOK T", R"({"name":"TENCHARSOK","name_valid":true})", ""},
    };
    std::string description;
    for (const TypedCase& c : cases) description += c.entry + "\n";
    TempDir dir;
    write_file(dir / "typed.mem", mem_bytes(description + "eof\n"));
    ExportRun r = run_export({"typed.mem"}, dir.path);
    ASSERT_EQ(exit_code(r.status), 0) << r.err;
    std::vector<json> rows = parse_jsonl(r.out);
    ASSERT_EQ(rows.size(), cases.size());
    std::istringstream lines(r.out);
    for (size_t i = 0; i < cases.size(); ++i) {
        std::string line;
        std::getline(lines, line);
        const TypedCase& c = cases[i];
        json want = json::parse(c.expected);
        for (auto& [key, value] : want.items())
            EXPECT_EQ(rows[i][key], value) << c.entry << ": " << key << " in " << line;
        bool dated = rows[i]["type"] == "D" || rows[i]["type"] == "T";
        EXPECT_EQ(rows[i].contains("julian_day"), dated) << line;
        if (!want.contains("special")) {
            EXPECT_FALSE(rows[i].contains("special")) << line;
        }
        EXPECT_EQ(rows[i]["truncated"], false) << line;
        if (!c.raw.empty()) {
            EXPECT_NE(line.find(c.raw), std::string::npos) << line;
        }
    }
}

// A file that ends inside its last value: what was read, flagged. Each
// case is a file of its own, all exported in one run.
TEST(ExportValues, ValueCutShortByTheEndOfTheFile)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"C CUT \"abcdefgh\" cut=36", R"({"value":"abcd","length":8,"stored_length":9})"},
        {"N CUT 3.5 cut=39", R"({"value":null,"stored_length":8})"},
        {"D CUT 2448000 cut=32", R"({"value":null,"julian_day":null})"},
        {"L CUT T cut=32", R"({"value":null,"stored_length":1})"},
        {"T CUT len=8\nhex 00", R"({"value":null,"stored_length":8})"},
    };
    TempDir dir;
    std::vector<std::string> files;
    for (size_t i = 0; i < cases.size(); ++i) {
        std::string description = "L FIRST T\n" + cases[i].first + "\n";
        files.push_back("cut" + std::to_string(i) + ".mem");
        write_file(dir / files.back(), mem_bytes(description));
    }
    ExportRun r = run_export(files, dir.path);
    ASSERT_EQ(exit_code(r.status), 0) << r.err;
    std::vector<json> rows = parse_jsonl(r.out);
    ASSERT_EQ(rows.size(), 2 * cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        const json& first = rows[2 * i];
        const json& cut = rows[2 * i + 1];
        EXPECT_EQ(first["truncated"], false);
        EXPECT_EQ(cut["file"], files[i]);
        EXPECT_EQ(cut["offset"], 33);
        EXPECT_EQ(cut["truncated"], true) << cases[i].first;
        json want = json::parse(cases[i].second);
        for (auto& [key, value] : want.items())
            EXPECT_EQ(cut[key], value) << cases[i].first << ": " << key;
    }
}

// A C header whose stored length is 0: the console shows a length of -1.
TEST(ExportValues, CharacterOfStoredLengthZero)
{
    TempDir dir;
    write_file(dir / "z.mem", mem_bytes("C ZERO len=0 dec=0 \"\" cut=32\nL NEXT T\neof\n"));
    ExportRun r = run_export({"z.mem"}, dir.path);
    std::vector<json> rows = parse_jsonl(r.out);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]["length"], -1);
    EXPECT_EQ(rows[0]["stored_length"], 0);
    EXPECT_EQ(rows[0]["value"], "");
    EXPECT_EQ(rows[1]["offset"], 32);
    EXPECT_EQ(rows[1]["value"], true);
}

}  // namespace
