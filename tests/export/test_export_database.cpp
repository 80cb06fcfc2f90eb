// --format=sqlite and --format=sql as a user meets them: a tree of 300 files
// of three dialects exported with -r, then asked by sqlite3 itself, whose
// answers must come typed (a number's max() is numeric, dates compare as
// dates, an empty date is NULL); the SQL text loaded by sqlite3 makes the
// same database; a database that holds the tables is never added to
// without --append.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "export_runner.h"
#include "program_runner.h"

namespace {

bool have_sqlite3() { return on_path("sqlite3"); }

#define REQUIRE_SQLITE3()                                                                          \
    do {                                                                                           \
        if (!have_sqlite3()) {                                                                     \
            if (std::getenv("CI")) FAIL() << "sqlite3 is missing (scripts/deps.sh test)";          \
            GTEST_SKIP() << "sqlite3 is not installed";                                            \
        }                                                                                          \
    } while (0)

// sqlite3's answer to sql on db (its lines, "|" between columns).
std::string ask(const std::string& cwd, const std::string& db, const std::string& sql)
{
    Result q = run_plain({"/usr/bin/env", "sqlite3", db, sql}, cwd);
    EXPECT_EQ(exit_code(q.status), 0) << sql;
    return q.out;
}

// 75 files of each dialect under backup/: dBase (a balance with two
// decimals, a date, an empty date, a logical), FoxPro (a 2x3 array and a
// list), Harbour (a timestamp) and Visual FoxPro (currency, a long string,
// a null, a long name). The largest balance is file 74's.
struct Tree {
    TempDir dir;
    Tree()
    {
        std::filesystem::create_directories(dir / "backup/dbase");
        std::filesystem::create_directories(dir / "backup/fox");
        std::filesystem::create_directories(dir / "backup/harbour");
        std::filesystem::create_directories(dir / "backup/visual");
        for (int i = 0; i < 75; ++i) {
            char name[64], text[512];
            std::snprintf(name, sizeof name, "backup/dbase/D%03d.MEM", i);
            std::snprintf(text, sizeof text,
                          "C CUSTNAME \"Customer %d\"\nN BALANCE %d.%02d len=10 dec=2\n"
                          "D PAID %d\nD NOPAY empty\nL ACTIVE %s\neof\n",
                          i, i * 90, i % 100, 2459000 + i, i % 2 ? "T" : "F");
            write_file(dir / name, mem_bytes(text));
            std::snprintf(name, sizeof name, "backup/fox/f%03d.mem", i);
            std::string fox = "bit7 off\nA GRID 2x3\n";
            for (int k = 1; k <= 6; ++k) fox += "N GRID " + std::to_string(i * 10 + k) + "\n";
            fox += "A LIST 2\nC LIST \"a\"\nD LIST empty\nN BALANCE 1.5 len=10 dec=2\neof\n";
            write_file(dir / name, mem_bytes(fox));
            std::snprintf(name, sizeof name, "backup/harbour/h%03d.mem", i);
            write_file(dir / name, mem_bytes("C CUSTNAME \"Harbour\"\n" +
                                             timestamp_entry("STAMP", 2459000.5 + i) + "eof\n"));
            std::snprintf(name, sizeof name, "backup/visual/v%03d.mem", i);
            std::snprintf(text, sizeof text,
                          "bit7 off\nmark 0x03\nY PRICE %d.2090\nH NOTE \"a long string\"\n"
                          "0 MISSING D\nC CUSTOMERSINCE \"1998\"\neof\n",
                          i);
            write_file(dir / name, mem_bytes(text));
        }
    }
};

TEST(ExportDatabase, TreeOf300FilesTyped)
{
    REQUIRE_SQLITE3();
    Tree t;
    ExportRun r = run_export({"-r", "--format=sqlite", "-o", "vars.db", "backup"}, t.dir.path);
    ASSERT_EQ(exit_code(r.status), 0) << r.err;
    ExportRun s = run_export({"-r", "--format=sql", "-o", "vars.sql", "backup"}, t.dir.path);
    ASSERT_EQ(exit_code(s.status), 0) << s.err;
    Result load = run_plain({"/usr/bin/env", "sqlite3", "-bail", "fromsql.db"}, t.dir.path,
                            read_file(t.dir / "vars.sql"));
    ASSERT_EQ(exit_code(load.status), 0);

    struct Case {
        const char* what;
        const char* sql;
        const char* answer;
    } cases[] = {
        {"one row a file, by dialect",
         "SELECT dialect, count(*) FROM files GROUP BY dialect ORDER BY dialect",
         "dbase|75\nfoxpro|75\nharbour|75\nvisual-foxpro|75\n"},
        {"max() of a number is numeric",
         "SELECT max(value), typeof(max(value)) FROM variables "
         "WHERE name = 'BALANCE'",
         "6660.74|real\n"},
        {"numbers compare as numbers",
         "SELECT count(*) FROM variables WHERE name = 'BALANCE' AND value > 5000", "19\n"},
        {"dates compare as dates",
         "SELECT count(*), min(typeof(value)) FROM variables WHERE name = 'PAID' AND value > "
         "'2020-06-01'",
         "72|text\n"},
        {"an empty date is NULL, and says why",
         "SELECT count(*) FROM variables WHERE value IS NULL AND special = 'empty' AND kind = "
         "'date'",
         "150\n"},
        {"a logical is 0 or 1",
         "SELECT sum(value), typeof(value) FROM variables WHERE name = "
         "'ACTIVE'",
         "37|integer\n"},
        {"an array's element by its index",
         "SELECT v.value, typeof(v.value) FROM variables v JOIN files f ON f.id = v.file_id "
         "WHERE f.path LIKE '%f007.mem' AND v.name = 'GRID' AND v.index_row = 2 AND "
         "v.index_column = 3",
         "76|integer\n"},
        {"an array's shape on its own row",
         "SELECT array_rows, array_columns, count(*) FROM variables WHERE kind = 'array' GROUP "
         "BY 1, 2 ORDER BY 1",
         "2||75\n2|3|75\n"},
        {"a timestamp as ISO text",
         "SELECT value FROM variables v JOIN files f ON f.id = v.file_id WHERE f.path LIKE "
         "'%h001.mem' AND name = 'STAMP'",
         "2020-05-31T12:00:00.000\n"},
        {"the wide view, typed where the files agree",
         "SELECT count(*), typeof(max(BALANCE)), max(BALANCE), max(PAID) FROM wide",
         "300|real|6660.74|2020-08-12\n"},
        {"Visual FoxPro's currency a number, its long string text, its null NULL",
         "SELECT max(value), typeof(max(value)) FROM variables WHERE name = 'PRICE';"
         "SELECT DISTINCT typeof(value) FROM variables WHERE name = 'NOTE';"
         "SELECT count(*) FROM variables WHERE kind = 'null' AND value IS NULL",
         "74.209|real\ntext\n75\n"},
        {"an array in the wide view", "SELECT GRID FROM wide WHERE file LIKE '%f002.mem'",
         "[[21,22,23],[24,25,26]]\n"},
        {"a file's entry count", "SELECT sum(entries) FROM files", "1650\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ask(t.dir.path, "vars.db", c.sql), c.answer);
        EXPECT_EQ(ask(t.dir.path, "fromsql.db", c.sql), c.answer) << "from --format=sql";
    }
    EXPECT_EQ(ask(t.dir.path, "vars.db", ".dump"), ask(t.dir.path, "fromsql.db", ".dump"));
}

// A second run is refused, and leaves the database as it was; --append
// adds files after the ones there, --replace starts anew.
TEST(ExportDatabase, ExistingTables)
{
    REQUIRE_SQLITE3();
    TempDir dir;
    write_file(dir / "a.mem", mem_bytes("N TOTAL 1.5 dec=1\nD PAIDON 2459000\neof\n"));
    write_file(dir / "b.mem", mem_bytes("C TOTAL \"none\"\neof\n"));
    ExportRun r = run_export({"--format=sqlite", "-o", "vars.db", "a.mem"}, dir.path);
    ASSERT_EQ(exit_code(r.status), 0) << r.err;
    std::string before = ask(dir.path, "vars.db", ".dump");

    r = run_export({"--format=sqlite", "-o", "vars.db", "a.mem"}, dir.path);
    EXPECT_EQ(exit_code(r.status), 1);
    EXPECT_EQ(r.err, "varonel-export: vars.db: the database already holds the tables files and "
                     "variables; add --append to add to them or --replace to write them anew\n");
    EXPECT_EQ(ask(dir.path, "vars.db", ".dump"), before);

    r = run_export({"--format=sqlite", "--append", "-o", "vars.db", "b.mem"}, dir.path);
    ASSERT_EQ(exit_code(r.status), 0) << r.err;
    // TOTAL is a number in one file and text in the other: the view gives
    // both as text.
    EXPECT_EQ(ask(dir.path, "vars.db",
                  "SELECT id, path FROM files ORDER BY id;"
                  "SELECT file, TOTAL, typeof(TOTAL), PAIDON FROM wide ORDER BY file_id"),
              "1|a.mem\n2|b.mem\na.mem|1.5|text|2020-05-30\nb.mem|none|text|\n");

    r = run_export({"--format=sqlite", "--replace", "-o", "vars.db", "b.mem"}, dir.path);
    ASSERT_EQ(exit_code(r.status), 0) << r.err;
    EXPECT_EQ(ask(dir.path, "vars.db", "SELECT id, path FROM files; SELECT count(*) FROM wide"),
              "1|b.mem\n1\n");
}

// Text that SQL text must carry whole: a quote, line breaks, a run of NUL
// bytes (each once a nested expression, past SQLite's depth), a number
// with no fraction declared with decimals (REAL, not INTEGER), a file name
// that is not UTF-8. Both formats make the same database.
TEST(ExportDatabase, AwkwardValuesTheSameBothWays)
{
    REQUIRE_SQLITE3();
    TempDir dir;
    std::string nuls(1500, '0');
    for (size_t i = 0; i < nuls.size(); i += 2) nuls[i] = '\\', nuls[i + 1] = '0';
    write_file(dir / "o\xE9.mem", mem_bytes("C QUOTE \"it's \\\"x\\\"\\r\\n;\"\nC NULS \"a" + nuls +
                                            "b\"\nN WHOLE 3 dec=2\nN COUNT 3\neof\n"));
    ExportRun db = run_export({"--format=sqlite", "-o", "a.db", "o\xE9.mem"}, dir.path);
    ASSERT_EQ(exit_code(db.status), 0) << db.err;
    ExportRun sql = run_export({"--format=sql", "-o", "b.sql", "o\xE9.mem"}, dir.path);
    ASSERT_EQ(exit_code(sql.status), 0) << sql.err;
    Result load =
        run_plain({"/usr/bin/env", "sqlite3", "-bail", "b.db"}, dir.path, read_file(dir / "b.sql"));
    ASSERT_EQ(exit_code(load.status), 0);
    // .dump stops a text at a NUL byte: the bytes are compared too.
    const char* bytes = "SELECT name, hex(value) FROM variables";
    EXPECT_EQ(ask(dir.path, "a.db", ".dump"), ask(dir.path, "b.db", ".dump"));
    EXPECT_EQ(ask(dir.path, "a.db", bytes), ask(dir.path, "b.db", bytes));
    EXPECT_EQ(ask(dir.path, "a.db",
                  "SELECT name, typeof(value), length(CAST(value AS BLOB)) FROM variables;"
                  "SELECT path FROM files"),
              "QUOTE|text|11\nNULS|text|752\nWHOLE|real|3\nCOUNT|integer|1\no\xEF\xBF\xBD.mem\n");
}

// A Visual FoxPro null keeps the type letter of the value that is null, the
// same in the database and in the SQL text; no other row has one.
TEST(ExportDatabase, NullKeepsItsValuesType)
{
    REQUIRE_SQLITE3();
    TempDir dir;
    const std::string visual = std::string(VARONEL_SOURCE_DIR) + "/examples/visual.mem";
    ExportRun db = run_export({"--format=sqlite", "-o", "a.db", visual}, dir.path);
    ASSERT_EQ(exit_code(db.status), 0) << db.err;
    ExportRun sql = run_export({"--format=sql", "-o", "b.sql", visual}, dir.path);
    ASSERT_EQ(exit_code(sql.status), 0) << sql.err;
    Result load =
        run_plain({"/usr/bin/env", "sqlite3", "-bail", "b.db"}, dir.path, read_file(dir / "b.sql"));
    ASSERT_EQ(exit_code(load.status), 0);
    const char* nulls =
        "SELECT name, type, kind, typeof(value), null_type, index_row FROM variables"
        " WHERE null_type IS NOT NULL OR kind = 'null'";
    for (const char* name : {"a.db", "b.db"})
        EXPECT_EQ(ask(dir.path, name, nulls), "PAARRAY|0|null|null|L|1\n") << name;
    EXPECT_EQ(ask(dir.path, "a.db", ".dump"), ask(dir.path, "b.db", ".dump"));
}

TEST(ExportDatabase, UsageErrors)
{
    TempDir dir;
    write_file(dir / "a.mem", mem_bytes("N X 1\neof\n"));
    write_file(dir / "junk.db", std::vector<unsigned char>(100, 'x'));
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* err;
    } cases[] = {
        {{"--format=sqlite", "a.mem"},
         2,
         "varonel-export: --format=sqlite writes a database file: name it with -o FILE\n"},
        {{"--append", "a.mem"},
         2,
         "varonel-export: --append and --replace are for --format=sqlite\n"},
        {{"--format=sql", "--wide", "a.mem"},
         2,
         "varonel-export: the database formats always have the view wide; leave out --wide\n"},
        {{"--format=sqlite", "-o", "junk.db", "a.mem"},
         1,
         "varonel-export: junk.db: file is not a database\n"},
    };
    for (const Case& c : cases) {
        ExportRun r = run_export(c.args, dir.path);
        EXPECT_EQ(exit_code(r.status), c.status) << c.args[0];
        EXPECT_EQ(r.err.substr(0, r.err.find("Try")), c.err);
    }
    // A database this run made, and could not fill, is not left behind.
    EXPECT_EQ(read_file(dir / "junk.db"), std::string(100, 'x'));
}

}  // namespace

namespace {

// -l over the tree: the files that hold a name, against Python's own count
// over the JSON Lines of the same tree; a --name that matches nothing says
// so; a directory without -r says to add it.
TEST(ExportFind, FilesHoldingAVariable)
{
    Tree t;
    struct Case {
        const char* pattern;
        size_t files;
    } cases[] = {{"BALANCE", 150}, {"gr?d", 75}, {"STAMP", 75}, {"*NAME", 150}, {"price", 75}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        ExportRun l =
            run_export({"-l", "-r", std::string("--name=") + c.pattern, "backup"}, t.dir.path);
        ASSERT_EQ(exit_code(l.status), 0) << l.err;
        ExportRun all = run_export({"-r", "-o", "all.jsonl", "backup"}, t.dir.path);
        ASSERT_EQ(exit_code(all.status), 0) << all.err;
        Result py = run_plain({PYTHON3_PATH, "-c",
                               "import fnmatch, json, sys\n"
                               "pat = sys.argv[1].upper()\n"
                               "seen = []\n"
                               "for line in open('all.jsonl'):\n"
                               "    o = json.loads(line)\n"
                               "    if fnmatch.fnmatchcase(o['name'].upper(), pat) and o['file'] "
                               "not in seen:\n"
                               "        seen.append(o['file'])\n"
                               "print(''.join(f + '\\n' for f in seen), end='')\n",
                               c.pattern},
                              t.dir.path);
        EXPECT_EQ(l.out, py.out);
        EXPECT_EQ(std::count(l.out.begin(), l.out.end(), '\n'), static_cast<long>(c.files));
    }
    ExportRun none = run_export({"-l", "-r", "--name=NOSUCH*", "backup"}, t.dir.path);
    EXPECT_EQ(exit_code(none.status), 0);
    EXPECT_EQ(none.out, "");
    EXPECT_EQ(none.err, "varonel-export: no variable in any file matched --name NOSUCH*\n");
    // --wide with --name: only the files that have the name.
    ExportRun wide = run_export({"--wide", "-r", "--name=GRID", "backup"}, t.dir.path);
    std::vector<nlohmann::json> records = parse_jsonl(wide.out);
    EXPECT_EQ(records.size(), 75u);
    for (const nlohmann::json& o : records)
        EXPECT_EQ(o["values"]["GRID"][1].size(), 3u) << o.dump();
    ExportRun table =
        run_export({"--wide", "--format=csv", "-r", "--name=list", "backup"}, t.dir.path);
    std::vector<std::vector<std::string>> rows = parse_csv(table.out);
    ASSERT_EQ(rows.size(), 76u);
    EXPECT_EQ(rows[1][0], "backup/fox/f000.mem");
    EXPECT_EQ(rows[1][2], "[\"a\",null]");
    ExportRun dir = run_export({"backup"}, t.dir.path);
    EXPECT_EQ(exit_code(dir.status), 1);
    EXPECT_EQ(dir.err,
              "varonel-export: backup is a directory: add -r to read the .mem files in it\n");
}

}  // namespace

// A name holding control bytes (Visual dBase names may hold a NUL): its
// rows keep its bytes, and the view's column shows them as <HH>, so that
// neither sqlite3's reader of lines nor SQLite's own parser stops inside
// the statement that makes the view.
TEST(ExportDatabase, ANameWithControlBytesInTheView)
{
    REQUIRE_SQLITE3();
    TempDir dir;
    std::string bytes = std::string("DBASE\x01\0\0\0\x40\x28\xFF", 12);
    const std::string name("LIST\0\x01OK", 8);
    bytes += static_cast<char>(name.size()) + name + std::string(1, '\0') + "\xCC" +
             std::string(20, '\0') + "\x01" + "\x1A";
    write_file(dir / "v.mem", std::vector<unsigned char>(bytes.begin(), bytes.end()));
    ExportRun db = run_export({"--format=sqlite", "-o", "a.db", "v.mem"}, dir.path);
    ASSERT_EQ(exit_code(db.status), 0) << db.err;
    ExportRun sql = run_export({"--format=sql", "-o", "b.sql", "v.mem"}, dir.path);
    ASSERT_EQ(exit_code(sql.status), 0) << sql.err;
    Result load =
        run_plain({"/usr/bin/env", "sqlite3", "-bail", "b.db"}, dir.path, read_file(dir / "b.sql"));
    ASSERT_EQ(exit_code(load.status), 0);
    for (const char* name : {"a.db", "b.db"}) {
        EXPECT_EQ(ask(dir.path, name, "SELECT hex(name) FROM variables"), "4C49535400014F4B\n")
            << name;
        EXPECT_EQ(ask(dir.path, name,
                      "SELECT name FROM pragma_table_info('wide') WHERE cid = 3;"
                      "SELECT \"LIST<00><01>OK\" FROM wide"),
                  "LIST<00><01>OK\n1\n")
            << name;
    }
}
