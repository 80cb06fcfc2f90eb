// Visual FoxPro's entries through the export: long names as names like any
// other, currency written exactly from its integer, a null with the null
// value's type letter, a long string whole, alike in every format and
// --wide; the code-page mark decides the page unless --encoding names one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "export_runner.h"
#include "program_runner.h"

namespace {

using json = nlohmann::json;

// Both the argument given to the program and part of the expected messages, which quote the file
// name as it was given.
const std::string VISUAL = std::string(VARONEL_SOURCE_DIR) + "/examples/visual.mem";

// The JSON Lines rows are checked field by field first, then serve as the reference that the JSON
// array, the CSV table and the --wide object are compared with.
TEST(ExportVisual, EveryFormatInStep)
{
    ExportRun jsonl = run_export({VISUAL});
    ExportRun array = run_export({"--format=json", VISUAL});
    ExportRun csv = run_export({"--format=csv", VISUAL});
    for (const ExportRun* r : {&jsonl, &array, &csv}) {
        ASSERT_EQ(exit_code(r->status), 0) << r->err;
        EXPECT_EQ(r->err, "");
    }
    // Currency is the integer's digits, never a double's.
    EXPECT_NE(jsonl.out.find("\"name\":\"PACURRENCY\",\"type\":\"Y\""), std::string::npos);
    // Searched in the raw text because parsing would turn 40.2090 into a double and lose the final
    // zero. The comma in the pattern pins the end of the number, so a further digit would fail.
    EXPECT_NE(jsonl.out.find("\"value\":40.2090,"), std::string::npos);
    EXPECT_NE(jsonl.out.find("\"value\":-1234.5000,"), std::string::npos);
    EXPECT_NE(array.out.find("\"value\":0.0001,"), std::string::npos);

    std::vector<json> rows = parse_jsonl(jsonl.out);
    // An ASSERT, since the fixed indexes below, up to rows[15], would otherwise read past the end
    // of a shorter result.
    ASSERT_EQ(rows.size(), 18u);
    EXPECT_EQ(rows[0]["value"], "Grüße aus Köln € café");  // cp1252, from the mark
    EXPECT_EQ(rows[1]["name"], "PACUSTOMERNAME");
    EXPECT_EQ(rows[9]["type"], "H");
    EXPECT_EQ(rows[9]["value"], "codbrow=1;colwidth=120,80,80;order=code;filter=\"active\"");
    // The 55 characters of the text itself, with no terminator counted.
    EXPECT_EQ(rows[9]["length"], 55);
    EXPECT_EQ(rows[13]["name"], "PAARRAYOFVALUES");
    // The braces build a one-element array, so the index is expected as [3] and not as the number
    // 3.
    EXPECT_EQ(rows[13]["index"], json{3});
    const json& null = rows[15];
    EXPECT_EQ(null["type"], "L");
    // 0x30 is the character '0', so the letter L cannot come from the type byte by clearing bit 7,
    // as 0xCE gives N.
    EXPECT_EQ(null["type_byte"], 0x30);
    EXPECT_TRUE(null["value"].is_null());
    EXPECT_EQ(rows[4]["value"], "2019-01-07T17:43:18.000");  // T without bit 7

    std::vector<json> objects = json::parse(array.out).get<std::vector<json>>();
    ASSERT_EQ(objects.size(), rows.size());
    std::vector<std::vector<std::string>> table = parse_csv(csv.out);
    ASSERT_EQ(table.size(), rows.size() + 1);
    // Row 0 of the CSV table is its heading, so entry i is at table[i + 1]; columns 2, 3 and 6
    // hold name, type and value.
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(objects[i], rows[i]) << i;
        EXPECT_EQ(table[i + 1][2], rows[i]["name"]) << i;
        EXPECT_EQ(table[i + 1][3], rows[i]["type"]) << i;
    }
    EXPECT_EQ(table[3][6], "40.2090");
    // The entry of rows[15]: a null is an empty cell in CSV.
    EXPECT_EQ(table[16][6], "");

    ExportRun wide = run_export({"--wide", VISUAL});
    ASSERT_EQ(exit_code(wide.status), 0) << wide.err;
    EXPECT_NE(wide.out.find("\"PACURRENCY\":40.2090,"), std::string::npos);
    json w = json::parse(wide.out);
    EXPECT_EQ(w["dialect"], "visual-foxpro");
    // The outer parentheses keep the macro from splitting its arguments at the comma, which braces
    // do not protect.
    EXPECT_EQ(w["values"]["PAARRAY"], (json{nullptr, "2019-01-07T12:00:00.000"}));
    EXPECT_EQ(w["values"]["PABROWSEPROD"], rows[9]["value"]);
    // PACURRENCY shares the prefix PACU with the pattern, so it drops out only if the letters
    // after that count too.
    EXPECT_EQ(run_export({"--name=PACUST*", VISUAL}).out.find("PACURRENCY"), std::string::npos);
}

// The same stored bytes are read through two code pages: 0xFC is ü in cp1252 but ⁿ in cp437, and
// 0x80 is € in one and Ç in the other.
TEST(ExportVisual, TheMarkGivesWayToANamedEncoding)
{
    ExportRun named = run_export({"--encoding=cp437", VISUAL});
    EXPECT_EQ(parse_jsonl(named.out)[0]["value"], "Grⁿ▀e aus K÷ln Ç cafΘ");
    ExportRun guessed = run_export({"--encoding=auto", "-v", VISUAL});
    EXPECT_EQ(parse_jsonl(guessed.out)[0]["value"], "Grüße aus Köln € café");
    EXPECT_EQ(guessed.err, "varonel-export: " + VISUAL +
                               ": --encoding=auto read it as cp1252: the file's code-page mark "
                               "0x03: Windows 1252\n");
}

// Visual dBase's entries: at their offsets, dates from their extended
// floats, a long name whole, the 0xC6 entry's value null; --wide alike.
TEST(ExportVisual, VisualDbaseInEveryFormat)
{
    const std::string file = std::string(VARONEL_SOURCE_DIR) + "/examples/visual_dbase.mem";
    ExportRun jsonl = run_export({"--dialect", file});
    ASSERT_EQ(exit_code(jsonl.status), 0) << jsonl.err;
    EXPECT_EQ(jsonl.err, "varonel-export: " + file +
                             ": dialect visual-dbase (the Visual dBase file header (DBASE))\n");
    std::vector<json> rows = parse_jsonl(jsonl.out);
    ASSERT_EQ(rows.size(), 5u);
    // The first entry follows the file header, so offsets here do not start at 0.
    EXPECT_EQ(rows[0]["offset"], 12);
    EXPECT_EQ(rows[0]["value"], "1996-11-29");
    // 0xC4 is 'D' (0x44) with bit 7 set.
    EXPECT_EQ(rows[0]["type_byte"], 0xC4);
    EXPECT_EQ(rows[2]["name"], "LISTOFPRICESOK");
    EXPECT_EQ(rows[2]["value"], false);
    EXPECT_EQ(rows[3]["type"], "F");
    EXPECT_TRUE(rows[3]["value"].is_null());
    ExportRun csv = run_export({"--format=csv", file});
    std::vector<std::vector<std::string>> table = parse_csv(csv.out);
    // The heading and five entries, so table[5] is the last entry, rows[4].
    ASSERT_EQ(table.size(), 6u);
    EXPECT_EQ(table[5][2], "DLONGERNAMEFORDATE");
    EXPECT_EQ(table[5][6], "2022-01-01");
    json wide = json::parse(run_export({"--wide", file}).out);
    EXPECT_EQ(wide["values"]["DTODAY"], "1996-11-29");
    EXPECT_EQ(wide["dialect"], "visual-dbase");
}

}  // namespace
