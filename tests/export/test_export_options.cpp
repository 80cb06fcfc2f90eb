// varonel-export's options for moving data elsewhere, each by a table of
// cases run through the real program and read back by real parsers:
// declared widths, --wide, pipes, --no-header, -r, --name, --errors,
// --bom, nulls in CSV, messages about odd file names, and the verdict on
// whether a file looks like a .MEM file at all.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "export_runner.h"
#include "program_runner.h"

using nlohmann::json;
using Table = std::vector<std::vector<std::string>>;

namespace {

std::string sample(const char* name)
{
    return std::string(VARONEL_SOURCE_DIR) + "/tests/data/" + name;
}

// Every byte of stderr is printable ASCII or a line break.
void expect_safe_text(const std::string& err)
{
    for (unsigned char c : err)
        EXPECT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7F)) << int(c) << " in " << err;
}

// A number's figures from header bytes 16 and 17; none for other types.
TEST(ExportOptions, DeclaredWidthAndDecimals)
{
    struct Case {
        const char* name;
        json width, decimals;
    };
    const Case cases[] = {
        {"TINY5", 16, 5},
        {"TINY4", 15, 4},
        {"ZERO", 10, 0},
        {"Y2K", nullptr, nullptr},
        {"LASTNAME", nullptr, nullptr},
        {"M_TRUE", nullptr, nullptr},
    };
    ExportRun j = run_export({sample("basic.mem")});
    ExportRun c = run_export({"--format=csv", sample("basic.mem")});
    ASSERT_EQ(exit_code(j.status), 0) << j.err;
    std::vector<json> rows = parse_jsonl(j.out);
    Table table = parse_csv(c.out);
    ASSERT_EQ(table.size(), rows.size() + 1);
    ASSERT_EQ(table[0][7], "width");
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        auto it = std::find_if(rows.begin(), rows.end(),
                               [&](const json& r) { return r["name"] == k.name; });
        ASSERT_NE(it, rows.end());
        EXPECT_EQ((*it)["width"], k.width);
        EXPECT_EQ((*it)["decimals"], k.decimals);
        const std::vector<std::string>& line = table[static_cast<size_t>(it - rows.begin()) + 1];
        EXPECT_EQ(line[5], k.decimals.is_null() ? "" : k.decimals.dump());
        EXPECT_EQ(line[7], k.width.is_null() ? "" : k.width.dump());
    }
}

// One record per file in each format: a name missing from one file is an
// empty cell (CSV) or absent (JSON); a name given twice keeps its first
// value, with one warning naming the file and the variable.
TEST(ExportOptions, Wide)
{
    TempDir dir;
    write_file(dir / "a.mem",
               mem_bytes("C NAME \"Smith, J\"\nN BAL 2.5\nC NAME \"second\"\neof\n"));
    write_file(dir / "b.mem", mem_bytes("N BAL 7\nL OK T\neof\n"));
    const std::string warning =
        "varonel-export: a.mem: variable NAME occurs more than once; the first is kept\n";
    const json a = {
        {"file", "a.mem"}, {"values", {{"NAME", "Smith, J"}, {"BAL", 2.5}}}, {"dialect", "dbase"}};
    const json b = {
        {"file", "b.mem"}, {"values", {{"BAL", 7}, {"OK", true}}}, {"dialect", "dbase"}};
    for (const char* format : {"jsonl", "json", "csv"}) {
        SCOPED_TRACE(format);
        ExportRun r =
            run_export({"--wide", std::string("--format=") + format, "a.mem", "b.mem"}, dir.path);
        EXPECT_EQ(exit_code(r.status), 0);
        EXPECT_EQ(r.err, warning);
        if (std::string(format) == "jsonl") {
            std::vector<json> rows = parse_jsonl(r.out);
            EXPECT_EQ(rows, (std::vector<json>{a, b}));
            // In file order, as read.
            EXPECT_LT(r.out.find("\"NAME\""), r.out.find("\"BAL\""));
        } else if (std::string(format) == "json") {
            EXPECT_EQ(json::parse(r.out), json::array({a, b}));
        } else {
            EXPECT_EQ(parse_csv(r.out), (Table{{"file", "dialect", "NAME", "BAL", "OK"},
                                               {"a.mem", "dbase", "Smith, J", "2.5", ""},
                                               {"b.mem", "dbase", "", "7", "true"}}));
        }
    }
}

// Repeats anywhere in a file, one after another, and of a long value: each
// left out; each name said once a file, in the order the repeats came, and
// the repeats not said counted at the end of the file.
TEST(ExportOptions, WideRepeats)
{
    TempDir dir;
    write_file(dir / "r.mem", mem_bytes("N A 1\nN B 2\nN A 3\nN A 4\nC LONG repeat=6000 \"x\"\n"
                                        "N C 5\nC LONG \"y\"\nN B 6\neof\n"));
    ExportRun r = run_export({"--wide", "r.mem", "r.mem"}, dir.path);
    EXPECT_EQ(exit_code(r.status), 0);
    std::vector<json> rows = parse_jsonl(r.out);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], rows[1]);  // the names of one file do not carry over to the next
    json values = rows[0]["values"];
    EXPECT_EQ(values.size(), 4u);
    EXPECT_EQ(values["A"], 1);
    EXPECT_EQ(values["B"], 2);
    EXPECT_EQ(values["C"], 5);
    EXPECT_EQ(values["LONG"], std::string(6000, 'x'));
    std::string said;
    for (const char* name : {"A", "LONG", "B"})
        said += std::string("varonel-export: r.mem: variable ") + name +
                " occurs more than once; the first is kept\n";
    said += "varonel-export: r.mem: 1 more repeat of the variables above also left out\n";
    EXPECT_EQ(r.err, said + said);
}

// A name repeated thousands of times (a file of zeros: every header names
// the empty name) is said once, in every wide writer, and the rest counted.
TEST(ExportOptions, WideRepeatsOfOneNameSaidOnce)
{
    TempDir dir;
    write_file(dir / "z.mem", std::vector<unsigned char>(32 * 5000, 0));
    write_file(dir / "y.mem", mem_bytes("N Y 1\nN X 2\nN Y 3\nN X 4\nN Y 5\neof\n"));
    const std::string err =
        "varonel-export: z.mem: does not look like a .MEM file from offset 0 (not a variable "
        "name)\n"
        "varonel-export: z.mem: variable  occurs more than once; the first is kept\n"
        "varonel-export: z.mem: 4998 more repeats of the variables above also left out\n"
        "varonel-export: y.mem: variable Y occurs more than once; the first is kept\n"
        "varonel-export: y.mem: variable X occurs more than once; the first is kept\n"
        "varonel-export: y.mem: 1 more repeat of the variables above also left out\n";
    for (const char* format : {"jsonl", "csv"}) {
        SCOPED_TRACE(format);
        ExportRun r = run_export(
            {"--wide", std::string("--format=") + format, "--no-header", "z.mem", "y.mem"},
            dir.path);
        EXPECT_EQ(exit_code(r.status), 0);
        EXPECT_EQ(r.err, err);
        // Each first value kept (the dialect column aside).
        if (std::string(format) == "jsonl") {
            std::vector<json> rows = parse_jsonl(r.out);
            ASSERT_EQ(rows.size(), 2u);
            EXPECT_EQ(rows[0]["values"], (json{{"", nullptr}}));
            EXPECT_EQ(rows[1]["values"], (json{{"Y", 1}, {"X", 2}}));
        } else {
            Table table = parse_csv(r.out);
            for (auto& row : table) row.erase(row.begin() + 1);
            EXPECT_EQ(table, (Table{{"z.mem", "", "", ""}, {"y.mem", "", "1", "2"}}));
        }
    }
}

// "-" is standard input, read once where it stands; "-o -" is standard
// output, and no file named "-" is made.
TEST(ExportOptions, StandardInputAndOutput)
{
    TempDir dir;
    write_file(dir / "a.mem", mem_bytes("L A T\neof\n"));
    write_file(dir / "in.mem", mem_bytes("N IN 1\neof\n"));
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> files;  // of the rows, in order
    };
    const Case cases[] = {
        {{"-"}, {"-"}},
        {{"a.mem", "-", "a.mem"}, {"a.mem", "-", "a.mem"}},
        {{"-o", "-", "-"}, {"-"}},
        {{"-", "-"}, {"-"}},  // the second finds the input used up
    };
    for (const Case& c : cases) {
        RunSetup setup;
        setup.cwd = dir.path;
        setup.stdin_from = dir / "in.mem";
        ExportRun r = run_export(c.args, setup);
        EXPECT_EQ(exit_code(r.status), 0) << r.err;
        std::vector<std::string> files;
        for (const json& row : parse_jsonl(r.out)) files.push_back(row["file"]);
        EXPECT_EQ(files, c.files) << c.args.size();
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "-"));
}

// Runs split by xargs concatenate into one table: the first with its
// header, the rest with --no-header, give what one run gives.
TEST(ExportOptions, NoHeaderConcatenates)
{
    TempDir dir;
    write_file(dir / "a.mem", mem_bytes("C NAME \"x\"\neof\n"));
    write_file(dir / "b.mem", mem_bytes("C NAME \"y\"\nN BAL 1\neof\n"));
    for (std::vector<std::string> extra : {std::vector<std::string>{}, {"--bom"}}) {
        ExportRun whole = run_export({"--format=csv", "a.mem", "b.mem"}, dir.path);
        ExportRun first = run_export({"--format=csv", "a.mem"}, dir.path);
        ExportRun rest = run_export({"--format=csv", "--no-header", "b.mem"}, dir.path);
        EXPECT_EQ(first.out + rest.out, whole.out);
        EXPECT_EQ(parse_csv(rest.out).size(), 2u);
    }
    ExportRun wide = run_export({"--format=csv", "--wide", "--no-header", "b.mem"}, dir.path);
    EXPECT_EQ(parse_csv(wide.out), (Table{{"b.mem", "dbase", "y", "1"}}));
}

// -r walks a tree in the order of names, takes .mem in any case, follows no
// symbolic link below the top (and says so of one with a .mem name) and
// reports a directory it cannot read, then
// goes on (status 1). Run as nobody, since root reads any directory.
TEST(ExportOptions, Recursive)
{
    if (geteuid() != 0) {
        if (std::getenv("CI")) FAIL() << "CI runs as root; this test needs it";
        GTEST_SKIP() << "needs root to run the program as nobody";
    }
    TempDir dir;
    chmod(dir.path.c_str(), 0755);
    namespace fs = std::filesystem;
    fs::create_directories(dir / "top/sub");
    fs::create_directories(dir / "top/locked");
    fs::create_directories(dir / "elsewhere");
    std::vector<unsigned char> mem = mem_bytes("L A T\neof\n");
    for (const char* f : {"top/B.MEM", "top/a.mem", "top/sub/c.Mem", "top/sub/notes.txt",
                          "top/locked/d.mem", "elsewhere/e.mem", "top/.mem"})
        write_file(dir / f, mem);
    fs::create_symlink("../elsewhere/e.mem", dir / "top/link.mem");
    fs::create_symlink("../elsewhere", dir / "top/linkdir");
    fs::create_symlink("top", dir / "via");
    chmod((dir / "top/locked").c_str(), 0);

    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> files;
        std::string err;
    };
    const Case cases[] = {
        {{"-r", "top"},
         {"top/B.MEM", "top/a.mem", "top/sub/c.Mem"},
         "varonel-export: top/link.mem: skipped: a symbolic link, which is not followed\n"
         "varonel-export: cannot read top/locked: Permission denied\n"},
        {{"--recursive", "via/", "top/a.mem"},
         {"via/B.MEM", "via/a.mem", "via/sub/c.Mem", "top/a.mem"},
         "varonel-export: via/link.mem: skipped: a symbolic link, which is not followed\n"
         "varonel-export: cannot read via/locked: Permission denied\n"},
        {{"top", "top/a.mem"},
         {"top/a.mem"},
         "varonel-export: top is a directory: add -r to read the .mem files in it\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        RunSetup setup;
        setup.cwd = dir.path;
        setup.as_nobody = true;
        ExportRun r = run_export(c.args, setup);
        EXPECT_EQ(exit_code(r.status), 1);
        EXPECT_EQ(r.err, c.err);
        std::vector<std::string> files;
        for (const json& row : parse_jsonl(r.out)) files.push_back(row["file"]);
        EXPECT_EQ(files, c.files);
    }
    chmod((dir / "top/locked").c_str(), 0755);
}

// --name: shell patterns on the name, in any case; several add up.
TEST(ExportOptions, ChoosingVariables)
{
    struct Case {
        std::vector<std::string> patterns;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {{"TINY*"}, {"TINY5", "TINY4"}},
        {{"tiny?"}, {"TINY5", "TINY4"}},
        {{"n[0-9]*"}, {"N35", "N123456"}},
        {{"[!A-M]*5", "e"}, {"TINY5", "S55", "NEG225", "N35", "E"}},
        {{"[[:alpha:]][[:digit:]]*"}, {"Y2K", "S60", "S55", "N35", "N123456"}},
        {{"*"}, {}},  // every one: checked by count below
        {{"NOSUCH"}, {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args;
        for (const std::string& p : c.patterns) args.push_back("--name=" + p);
        args.push_back(sample("basic.mem"));
        ExportRun r = run_export(args);
        EXPECT_EQ(exit_code(r.status), 0) << r.err;
        std::vector<std::string> names;
        for (const json& row : parse_jsonl(r.out)) names.push_back(row["name"]);
        if (c.patterns[0] == "*")
            EXPECT_EQ(names.size(), 24u);
        else
            EXPECT_EQ(names, c.names) << c.patterns[0];
    }
}

// A control byte in a file's name reaches standard error as <HH>, in every
// message that names the file.
TEST(ExportOptions, ControlBytesInFileNames)
{
    TempDir dir;
    const std::string odd = "a\x1b[2J\x07.mem";
    std::vector<unsigned char> junk(32);
    junk[0] = 'j';
    junk[11] = 'X';  // a type letter with no bit 7: still a letter, but no known type
    write_file(dir / odd, junk);
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    const Case cases[] = {
        {{odd},
         "varonel-export: a<1B>[2J<07>.mem: does not look like a .MEM file from offset 0 "
         "(an unknown type)\n"},
        {{"gone\x1b"}, "varonel-export: cannot open gone<1B>: No such file or directory\n"},
        {{"--format=\x1b"},
         "varonel-export: unknown format '<1B>' (jsonl, json, csv, sql or sqlite)\n"
         "Try 'varonel-export --help'.\n"},
    };
    for (const Case& c : cases) {
        ExportRun r = run_export(c.args, dir.path);
        EXPECT_EQ(r.err, c.err);
        expect_safe_text(r.err);
    }
}

// --errors: replace goes on with U+FFFD; strict stops that file at the
// variable, names it and its offset, exports the others and exits 1.
TEST(ExportOptions, EncodingErrors)
{
    TempDir dir;
    write_file(dir / "one.mem",
               mem_bytes("C GOOD \"fine\"\nC BAD \"a\\x81b\"\nC AFTER \"x\"\neof\n"));
    write_file(dir / "two.mem", mem_bytes("C OK \"yes\"\neof\n"));
    struct Case {
        std::string mode;
        int status;
        std::vector<std::string> names;
        std::string err;
    };
    const Case cases[] = {
        {"strict",
         1,
         {"GOOD", "OK"},
         "varonel-export: one.mem: variable BAD at offset 37: byte 0x81 of its value (offset 70) "
         "cannot be decoded as cp1252\n"},
        {"replace",
         0,
         {"GOOD", "BAD", "AFTER", "OK"},
         "varonel-export: one.mem: variable BAD at offset 37 has bytes with no character in "
         "cp1252; "
         "written as U+FFFD, here and wherever they recur\n"},
    };
    for (const Case& c : cases) {
        for (const char* format : {"jsonl", "csv"}) {
            SCOPED_TRACE(c.mode + " " + format);
            ExportRun r = run_export({"--errors=" + c.mode, "--encoding=cp1252",
                                      std::string("--format=") + format, "one.mem", "two.mem"},
                                     dir.path);
            EXPECT_EQ(exit_code(r.status), c.status);
            EXPECT_EQ(r.err, c.err);
            std::vector<std::string> names;
            if (std::string(format) == "csv") {
                Table t = parse_csv(r.out);
                for (size_t i = 1; i < t.size(); ++i) names.push_back(t[i][2]);
            } else {
                for (const json& row : parse_jsonl(r.out)) names.push_back(row["name"]);
            }
            EXPECT_EQ(names, c.names);
        }
    }
    ExportRun bad = run_export({"--errors=ignore", "one.mem"}, dir.path);
    EXPECT_EQ(exit_code(bad.status), 2);
    EXPECT_EQ(bad.err, "varonel-export: unknown errors mode 'ignore' (replace or strict)\n"
                       "Try 'varonel-export --help'.\n");
}

// --bom: the byte-order mark first, once, in every format; what follows
// parses as without it.
TEST(ExportOptions, ByteOrderMark)
{
    TempDir dir;
    write_file(dir / "a.mem", mem_bytes("C NAME \"K\\x94ln\"\neof\n"));
    for (std::vector<std::string> args : {std::vector<std::string>{"--format=csv"},
                                          {"--format=csv", "--wide"},
                                          {"--format=json"},
                                          {"--format=jsonl"},
                                          {"--format=json", "--wide"}}) {
        SCOPED_TRACE(args[0] + (args.size() > 1 ? " --wide" : ""));
        std::vector<std::string> with = args;
        with.insert(with.end(), {"--bom", "a.mem", "a.mem"});
        args.insert(args.end(), {"a.mem", "a.mem"});
        ExportRun plain = run_export(args, dir.path);
        ExportRun bom = run_export(with, dir.path);
        ASSERT_EQ(exit_code(bom.status), 0) << bom.err;
        EXPECT_EQ(bom.out, "\xEF\xBB\xBF" + plain.out);
    }
    ExportRun csv = run_export({"--format=csv", "--bom", "a.mem"}, dir.path);
    Table t = parse_csv(csv.out.substr(3));
    EXPECT_EQ(t.at(1).at(6), "K\u00F6ln");
}

// In CSV a null is an empty field and an empty string is "", in the long
// and the wide form alike.
TEST(ExportOptions, NullAndEmptyInCsv)
{
    TempDir dir;
    write_file(dir / "a.mem",
               mem_bytes("C EMPTY \"\"\nD NODATE 0\nN NAN nan\nX OTHER len=1\neof\n"));
    struct Case {
        std::vector<std::string> args;
        std::string text;
    };
    const Case cases[] = {
        {{"--format=csv", "--no-header"},
         "a.mem,0,EMPTY,C,0,,\"\",,,,\r\na.mem,33,NODATE,D,8,,,,,empty,\r\n"
         "a.mem,73,NAN,N,8,0,,10,,nan,\r\na.mem,113,OTHER,X,1,0,,,,,\r\n"},
        {{"--format=csv", "--wide"},
         "file,dialect,EMPTY,NODATE,NAN,OTHER\r\na.mem,dbase,\"\",,,\r\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        args.push_back("a.mem");
        ExportRun r = run_export(args, dir.path);
        EXPECT_EQ(r.out, c.text);
        EXPECT_FALSE(parse_csv(r.out).empty());
    }
}

// The verdict: random bytes draw one warning with the offset and the
// reason, and are still exported; --strict makes it status 1. So does an
// input of no bytes, since a program that saves nothing still writes the
// end mark. A well-formed file draws none.
TEST(ExportOptions, DoesThisLookLikeAMemFile)
{
    TempDir dir;
    std::mt19937 random(7);
    std::vector<unsigned char> noise(4000);
    for (unsigned char& b : noise) b = static_cast<unsigned char>(random());
    write_file(dir / "noise.mem", noise);
    // Good entries first: the verdict names where it stops holding.
    std::vector<unsigned char> late = mem_bytes("L A T\nN B 1\neof\n");
    late.pop_back();  // the end-of-file byte
    late.insert(late.end(), {'B', 'A', 'D', 0, 0, 0, 0, 0, 0, 0, 0, 0xC5});
    late.resize(late.size() + 20);
    write_file(dir / "late.mem", late);
    // Nothing at all, and a file of no variables (only its end mark).
    write_file(dir / "empty.mem", {});
    write_file(dir / "none.mem", {0x1A});

    struct Case {
        std::vector<std::string> args;
        int status;
        std::string err;  // "" for none; else its start
    };
    const Case cases[] = {
        {{"noise.mem"},
         0,
         "varonel-export: noise.mem: does not look like a .MEM file from offset 0 ("},
        {{"--strict", "noise.mem"},
         1,
         "varonel-export: noise.mem: does not look like a .MEM file from offset 0 ("},
        {{"--strict", "late.mem"},
         1,
         "varonel-export: late.mem: does not look like a .MEM file from offset 73 (an unknown "
         "type)\n"},
        {{"--strict", "--format=json", "empty.mem"},
         1,
         "varonel-export: empty.mem: does not look like a .MEM file from offset 0 (the file is "
         "empty)\n"},
        {{"--strict", "--format=json", "-"},  // standard input: /dev/null
         1,
         "varonel-export: -: does not look like a .MEM file from offset 0 (the file is empty)\n"},
        {{"--strict", "none.mem"}, 0, ""},
        {{"--strict", sample("basic.mem"), sample("long.mem")}, 0, ""},
        {{"--strict", "--format=csv", "--wide", sample("basic.mem")}, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        ExportRun r = run_export(c.args, dir.path);
        EXPECT_EQ(exit_code(r.status), c.status);
        if (c.err.empty()) {
            EXPECT_EQ(r.err, "");
        } else {
            EXPECT_EQ(r.err.rfind(c.err, 0), 0u) << r.err;
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
            EXPECT_FALSE(r.out.empty());  // still exported
        }
    }
    // Standard input closed reads as no bytes, not as an error of its own.
    RunSetup closed;
    closed.cwd = dir.path;
    closed.stdin_from = "closed";
    ExportRun r = run_export({"--strict", "-"}, closed);
    EXPECT_EQ(exit_code(r.status), 1);
    EXPECT_EQ(
        r.err,
        "varonel-export: -: does not look like a .MEM file from offset 0 (the file is empty)\n");
}

// The README's load of a tree into SQLite, as written there, whose answers
// come typed: max() over numbers (as text 96.25 would beat 8932.28) and a
// date compared as a date, through the view.
TEST(ExportOptions, TreeIntoSqlite)
{
    if (!on_path("sqlite3")) {
        if (std::getenv("CI")) FAIL() << "sqlite3 is missing (scripts/deps.sh test)";
        GTEST_SKIP() << "sqlite3 is not installed";
    }
    TempDir dir;
    std::filesystem::create_directories(dir / "old-backup/2019");
    write_file(dir / "old-backup/A.MEM",
               mem_bytes("C CUSTNAME \"Smith, J\"\nN BALANCE 96.25 dec=2\nD PAID 2459000\neof\n"));
    write_file(dir / "old-backup/2019/b.mem",
               mem_bytes("C CUSTNAME \"Jones\"\nN BALANCE 8932.28 dec=2\nD PAID 2458000\neof\n"));
    ExportRun r = run_export({"-r", "--format=sqlite", "-o", "vars.db", "old-backup/"}, dir.path);
    ASSERT_EQ(exit_code(r.status), 0) << r.err;
    Result q = run_plain({"/usr/bin/env", "sqlite3", "vars.db",
                          "SELECT max(value) FROM variables WHERE name = 'BALANCE'"},
                         dir.path);
    EXPECT_EQ(q.out, "8932.28\n");
    q = run_plain({"/usr/bin/env", "sqlite3", "vars.db",
                   "SELECT file, CUSTNAME FROM wide WHERE PAID >= '2020-01-01'"},
                  dir.path);
    EXPECT_EQ(exit_code(q.status), 0);
    EXPECT_EQ(q.out, "old-backup/A.MEM|Smith, J\n");
}

}  // namespace

// With --encoding=auto the replacement's warning names the page chosen;
// the choice is one line at the end of the run, or one a file with -v, and
// none with -q.
TEST(ExportOptions, AutoNamesTheCodePageItChose)
{
    TempDir dir;
    write_file(dir / "auto.mem", mem_bytes("C A \"caf\\xE9\"\nC B \"\\xE9lan d\\xE9j\\xE0\"\n"
                                           "C C \"r\\xE9sum\\xE9\"\nC D \"a\\x81b\"\neof\n"));
    write_file(dir / "plain.mem", mem_bytes("C A \"plain\"\neof\n"));
    const std::string replaced = "varonel-export: auto.mem: variable D at offset 118 has bytes "
                                 "with no character in cp1252; written as U+FFFD, here and "
                                 "wherever they recur\n";
    struct Case {
        const char* option;
        std::string err;
    } cases[] = {
        {"--encoding=auto", replaced + "varonel-export: --encoding=auto read 3 files: 2 as cp1252, "
                                       "1 as cp437 (--verbose says which and why for each file)\n"},
        {"-v", replaced +
                   "varonel-export: auto.mem: --encoding=auto read it as cp1252: it reads 6 of "
                   "the 7 text bytes above 0x7F as letters of words (next best cp850: 2)\n"
                   "varonel-export: plain.mem: --encoding=auto read it as cp437: no text byte "
                   "above 0x7F to tell the pages apart\n"
                   "varonel-export: auto.mem: --encoding=auto read it as cp1252: it reads 6 of "
                   "the 7 text bytes above 0x7F as letters of words (next best cp850: 2)\n"},
        {"-q", replaced},
    };
    // -q leaves out notes, never an error.
    ExportRun quiet = run_export({"-q", "--encoding=auto", "gone.mem", "plain.mem"}, dir.path);
    EXPECT_EQ(exit_code(quiet.status), 1);
    EXPECT_EQ(quiet.err, "varonel-export: cannot open gone.mem: No such file or directory\n");
    for (const Case& c : cases) {
        ExportRun r = run_export({"--encoding=auto", c.option, "auto.mem", "plain.mem", "auto.mem"},
                                 dir.path);
        EXPECT_EQ(exit_code(r.status), 0);
        EXPECT_EQ(r.err, c.err) << c.option;
    }
}
