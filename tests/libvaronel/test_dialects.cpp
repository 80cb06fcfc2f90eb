// Every dialect the library reads: FoxPro's arrays in step (shape, element
// index, an array cut short), an entry no rule reads, and which program
// wrote a file, for every bundled example and field file.
#include "varonel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "fixture.h"

namespace {

namespace fs = std::filesystem;

struct Seen {
    std::string name;
    varonel_kind kind;
    uint32_t rows, columns;
    int element;
    uint32_t row, column;
    int64_t offset, array_offset;
};

struct Walk {
    std::vector<Seen> entries;
    std::string verdict;  // "" for none
    int64_t verdict_offset = -1;
    std::string dialect, reason;
};

Walk walk(const std::vector<unsigned char>& bytes)
{
    varonel_reader* r;
    Walk w;
    EXPECT_EQ(varonel_open_memory(bytes.data(), bytes.size(), nullptr, &r), VARONEL_OK);
    const varonel_entry* p;
    int rc;
    while ((rc = varonel_next(r, &p)) == VARONEL_ENTRY) {
        const varonel_entry& e = *p;
        w.entries.push_back({std::string(e.name_text, e.name_text_len), e.kind, e.array_rows,
                             e.array_columns, e.element, e.index_row, e.index_column, e.offset,
                             e.array_offset});
    }
    EXPECT_EQ(rc, VARONEL_END) << varonel_errmsg(r);
    int64_t at = -1;
    const char* v = varonel_verdict(r, &at);
    w.verdict = v ? v : "";
    w.verdict_offset = v ? at : -1;
    const char* reason = nullptr;
    w.dialect = varonel_dialect(r, &reason);
    w.reason = reason;
    varonel_close(r);
    return w;
}

std::vector<unsigned char> slurp(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    EXPECT_TRUE(in) << p;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(Arrays, ElementsInStepWithTheirShapeAndIndex)
{
    Walk w = walk(mem_bytes(R"(bit7 off
        C FIRST "a"
        A LIST 3
        C LIST "one"
        N LIST 2 len=10
        L LIST T
        A GRID 2x2
        N GRID 3.14159 len=19 dec=8
        D GRID 2451545
        C GRID "x"
        L GRID F
        N LAST 1
        eof)"));
    const struct {
        const char* name;
        varonel_kind kind;
        uint32_t rows, columns;  // of an array's entry
        int element;
        uint32_t row, column;
        int64_t array_offset;
    } want[] = {
        {"FIRST", VARONEL_CHARACTER, 0, 0, 0, 0, 0, 0},
        {"LIST", VARONEL_ARRAY, 3, 0, 0, 0, 0, 0},
        {"LIST", VARONEL_CHARACTER, 0, 0, 1, 1, 0, 34},
        {"LIST", VARONEL_NUMBER, 0, 0, 1, 2, 0, 34},
        {"LIST", VARONEL_LOGICAL, 0, 0, 1, 3, 0, 34},
        {"GRID", VARONEL_ARRAY, 2, 2, 0, 0, 0, 0},
        {"GRID", VARONEL_NUMBER, 0, 0, 1, 1, 1, 179},
        {"GRID", VARONEL_DATE, 0, 0, 1, 1, 2, 179},
        {"GRID", VARONEL_CHARACTER, 0, 0, 1, 2, 1, 179},
        {"GRID", VARONEL_LOGICAL, 0, 0, 1, 2, 2, 179},
        {"LAST", VARONEL_NUMBER, 0, 0, 0, 0, 0, 0},
    };
    ASSERT_EQ(w.entries.size(), std::size(want));
    for (size_t i = 0; i < std::size(want); ++i) {
        const Seen& s = w.entries[i];
        EXPECT_EQ(s.name, want[i].name) << i;
        EXPECT_EQ(s.kind, want[i].kind) << i;
        EXPECT_EQ(s.rows, want[i].rows) << i;
        EXPECT_EQ(s.columns, want[i].columns) << i;
        EXPECT_EQ(s.element, want[i].element) << i;
        EXPECT_EQ(s.row, want[i].row) << i;
        EXPECT_EQ(s.column, want[i].column) << i;
        EXPECT_EQ(s.array_offset, want[i].array_offset) << i;
    }
    EXPECT_EQ(w.verdict, "");
    EXPECT_EQ(w.dialect, "foxpro");
}

// The bundled FoxPro-style file: its two arrays' elements, each with its
// index, and the entry after them an ordinary one.
TEST(Arrays, TheFoxProExampleInStep)
{
    Walk w = walk(slurp(fs::path(VARONEL_SOURCE_DIR) / "examples/foxpro.mem"));
    std::vector<std::string> got;
    for (const Seen& s : w.entries)
        got.push_back(s.name + (s.kind == VARONEL_ARRAY ? "(" + std::to_string(s.rows) + "," +
                                                              std::to_string(s.columns) + ")"
                                : s.element ? "[" + std::to_string(s.row) + "," +
                                                  std::to_string(s.column) + "]"
                                            : ""));
    EXPECT_EQ(got, (std::vector<std::string>{
                       "GREETING", "PI", "COUNT", "TODAY", "READY", "MONTHS(3,0)", "MONTHS[1,0]",
                       "MONTHS[2,0]", "MONTHS[3,0]", "STAFF(2,3)", "STAFF[1,1]", "STAFF[1,2]",
                       "STAFF[1,3]", "STAFF[2,1]", "STAFF[2,2]", "STAFF[2,3]", "CITY"}));
    EXPECT_EQ(w.verdict, "");
    EXPECT_EQ(w.dialect, "foxpro");
}

// An array whose elements are not all there is a verdict at the array's
// offset; the entry that cut it is an ordinary one, and may start an array.
// The first verdict of a walk is the one it gives.
TEST(Arrays, CutShortIsAVerdict)
{
    const struct {
        const char* description;
        const char* verdict;
        size_t entries, elements;
        int64_t at = 0;
    } cases[] = {
        {"A LIST 3\nN LIST 1",
         "array LIST at offset 0 cut short by the end of the file: 1 of its 3 elements", 2, 1},
        // An element the file ends inside is still the array's, and its
        // verdict comes first.
        {"A LIST 3\nN LIST 1\nN LIST 2 cut=35", "the file ends inside the value", 3, 2, 76},
        {"A LIST 3\nN LIST 1\neof",
         "array LIST at offset 0 cut short by the end of the file: 1 of its 3 elements", 2, 1},
        {"A LIST 2x2\nN LIST 1\nN OTHER 2\nN LIST 3",
         "array LIST at offset 0 cut short by the entry at offset 76: 1 of its 4 elements", 4, 1},
        {"A LIST 2\nA INNER 1\nN INNER 1",
         "array LIST at offset 0 cut short by the entry at offset 36: 0 of its 2 elements", 3, 1},
        {"A LIST 1\nX LIST",
         "array LIST at offset 0 cut short by the entry at offset 36: 0 of its 1 elements", 2, 0},
        {"A LIST 0\nN LIST 1", "an array of no elements", 2, 0},
    };
    for (const auto& c : cases) {
        Walk w = walk(mem_bytes(c.description));
        EXPECT_EQ(w.verdict, c.verdict) << c.description;
        EXPECT_EQ(w.verdict_offset, c.at) << c.description;
        EXPECT_EQ(w.entries.size(), c.entries) << c.description;
        size_t elements = 0;
        for (const Seen& s : w.entries) elements += s.element;
        EXPECT_EQ(elements, c.elements) << c.description;
    }
}

// A long name (a lower-case letter and an empty name field) is read with
// its entry, in and out of an array, and the walk stays in step. A
// lower-case letter without bit 7 and a name in its header starts a layout
// no rule reads: the walk stops there, naming it. With bit 7 it is an other
// type, as always.
TEST(Unread, LowerCaseTypeLetters)
{
    Walk longs = walk(mem_bytes("bit7 off\nN ONE 1\nC PACUSTOMERNAME \"x\"\n"
                                "A PAARRAYOFVALUES 2\nL PAARRAYOFVALUES T\nY PAARRAYOFVALUES 1\n"
                                "N TWO 2"));
    std::vector<std::string> names;
    for (const Seen& s : longs.entries) names.push_back(s.name + (s.element ? "[]" : ""));
    EXPECT_EQ(names, (std::vector<std::string>{"ONE", "PACUSTOMERNAME", "PAARRAYOFVALUES",
                                               "PAARRAYOFVALUES[]", "PAARRAYOFVALUES[]", "TWO"}));
    EXPECT_EQ(longs.verdict, "");
    EXPECT_EQ(longs.dialect, "visual-foxpro");

    Walk w = walk(mem_bytes("bit7 off\nN ONE 1\nc LONGNAME\nhex 0A 00 4C 4F 4E 47\nN TWO 2"));
    ASSERT_EQ(w.entries.size(), 1u);
    EXPECT_EQ(w.verdict,
              "type byte 0x63 at offset 40: a lower-case type letter without bit 7, with a name "
              "in its header, which is not read");
    EXPECT_EQ(w.verdict_offset, 40);
    EXPECT_EQ(w.dialect, "foxpro");

    Walk high = walk(mem_bytes("N ONE 1\nc LOWER len=3\nN TWO 2"));
    EXPECT_EQ(high.entries.size(), 3u);
    EXPECT_EQ(high.verdict, "an unknown type");
}

TEST(Dialect, DecidedFromWhatTheEntriesShow)
{
    const struct {
        const char* description;
        const char* dialect;
        const char* reason;
    } cases[] = {
        {"", "unknown", "no entries"},
        {"eof", "unknown", "no entries"},
        {"C A \"x\"\nN B 1\neof", "dbase", "every type byte has bit 7 set"},
        {"bit7 off\nC A \"x\"\nN B 1\neof", "foxpro", "type bytes without bit 7"},
        {"A L 1\nN L 1", "foxpro", "arrays (type A)"},
        {"bit7 off\nA L 1\nN L 1", "foxpro", "arrays, and type bytes without bit 7"},
        {"C A \"x\"\nT S 2448000.5", "harbour", "timestamps (type byte 0xD4)"},
        {"C A \"x\"\nN B 1 type=0x4E", "unknown", "type bytes both with and without bit 7"},
        {"A L 1\nT L 2448000.5", "unknown", "arrays and 0xD4 timestamps together"},
        {"bit7 off\nC PALONGNAMEXY \"x\"", "visual-foxpro",
         "long names (a lower-case type letter and an empty name field)"},
        {"bit7 off\nY C 1\nN B 1", "visual-foxpro",
         "types of Visual FoxPro (Y, 0, H, or T without bit 7)"},
        {"bit7 off\nT C 2448000.5", "visual-foxpro",
         "types of Visual FoxPro (Y, 0, H, or T without bit 7)"},
        {"bit7 off\nmark 0x03\nC A \"x\"", "visual-foxpro", "a code-page mark in header byte 25"},
        // A mark's byte in a dBase file's header says nothing.
        {"mark 0x03\nC A \"x\"", "dbase", "every type byte has bit 7 set"},
        // Bytes that are not a .MEM file from the start are no dialect.
        {"C 9X \"x\"\nN B 1", "unknown", "the first entry is not one a program saves"},
    };
    for (const auto& c : cases) {
        Walk w = walk(mem_bytes(c.description));
        EXPECT_EQ(w.dialect, c.dialect) << c.description;
        EXPECT_EQ(w.reason, c.reason) << c.description;
    }
}

// Every bundled example and field file, each with its dialect: a new file
// needs its row.
TEST(Dialect, OfEveryExampleAndFieldFile)
{
    const std::map<std::string, std::string> want = {
        {"examples/basic.mem", "dbase"},          {"examples/broken.mem", "dbase"},
        {"examples/pages.mem", "dbase"},          {"examples/timestamp.mem", "harbour"},
        {"examples/types.mem", "dbase"},          {"examples/foxpro.mem", "foxpro"},
        {"tests/data/basic.mem", "dbase"},        {"tests/data/long.mem", "dbase"},
        {"examples/visual.mem", "visual-foxpro"}, {"examples/visual_dbase.mem", "visual-dbase"},
    };
    size_t seen = 0;
    for (const char* folder : {"examples", "tests/data"}) {
        for (const auto& f : fs::directory_iterator(fs::path(VARONEL_SOURCE_DIR) / folder)) {
            if (f.path().extension() != ".mem") continue;
            std::string key = std::string(folder) + "/" + f.path().filename().string();
            auto it = want.find(key);
            ASSERT_NE(it, want.end()) << key << " has no row";
            Walk w = walk(slurp(f.path()));
            EXPECT_EQ(w.dialect, it->second) << key << ": " << w.reason;
            ++seen;
        }
    }
    EXPECT_EQ(seen, want.size());
    // A text file and an executable are no program's .MEM file, whatever
    // their type bytes look like.
    for (const fs::path& other :
         {fs::path(VARONEL_SOURCE_DIR) / "README.md", fs::path("/proc/self/exe")}) {
        Walk w = walk(slurp(other));
        EXPECT_EQ(w.dialect, "unknown") << other << ": " << w.reason;
        EXPECT_EQ(w.verdict_offset, 0) << other;
    }
}

// What "auto" chose for bytes, and why; the first entry's text.
struct Picked {
    std::string encoding, reason, first_text;
};

Picked auto_pick(const std::vector<unsigned char>& bytes)
{
    varonel_options o{sizeof(varonel_options), "auto", VARONEL_ERRORS_REPLACE, 0, nullptr};
    varonel_reader* r;
    Picked p;
    EXPECT_EQ(varonel_open_memory(bytes.data(), bytes.size(), &o, &r), VARONEL_OK);
    EXPECT_STREQ(varonel_encoding(r, nullptr), "auto");  // not decided before the walk
    const varonel_entry* e;
    EXPECT_EQ(varonel_next(r, &e), VARONEL_ENTRY) << varonel_errmsg(r);
    if (e && e->text) p.first_text.assign(e->text, e->text_len);
    const char* reason = nullptr;
    const char* encoding = varonel_encoding(r, &reason);
    p.encoding = encoding ? encoding : "";
    EXPECT_NE(reason, nullptr);
    p.reason = reason ? reason : "";
    varonel_close(r);
    return p;
}

// --encoding=auto on texts whose code page is known; the reason names it.
TEST(AutoEncoding, PicksThePageTheTextIsIn)
{
    const struct {
        const char* values;  // memgen C entries' texts, one a line
        const char* encoding;
        const char* reason_start;
    } cases[] = {
        {"Smith\nJones", "cp437", "cp437: no text byte above 0x7F"},
        {"M\\x81ller, Stra\\xE1e 5, K\\x94ln", "cp437", "cp437: it reads 3 of the 3"},
        {"M\\xFCller, Stra\\xDFe 5, K\\xF6ln", "cp1252", "cp1252: it reads 3 of the 3"},
        {"S\\xC6o Paulo\nJo\\xC6o", "cp850", "cp850: it reads 2 of the 2"},
        {"\\x9D\\xA2d\\xAB, Krak\\xA2w, Gda\\xE4sk", "cp852", "cp852: it reads 5 of the 5"},
        {"\\x8D\\xA8\\xA6\\xA5 \\xAD\\xE3\\xAB\\xEF", "cp866", "cp866: it reads 8 of the 8"},
        {"Gr\\xC3\\xBC\\xC3\\x9Fe aus K\\xC3\\xB6ln", "utf-8", "utf-8: all 6"},
        // Box lines and symbols: no page reads words in them.
        {"\\xC9\\xCD\\xCD\\xBB \\xB0\\xB1\\xB2", "cp437", "cp437: nothing stands out"},
    };
    for (const auto& c : cases) {
        std::string description, line, values = c.values;
        for (size_t at = 0, i = 0; at != std::string::npos; ++i) {
            size_t nl = values.find('\n', at);
            line = values.substr(at, nl == std::string::npos ? nl : nl - at);
            description += "C V" + std::to_string(i) + " \"" + line + "\"\n";
            at = nl == std::string::npos ? nl : nl + 1;
        }
        Picked p = auto_pick(mem_bytes(description));
        EXPECT_EQ(p.encoding, c.encoding) << c.values;
        EXPECT_EQ(p.reason.rfind(c.reason_start, 0), 0u) << p.reason;
    }
}

// Files whose code page is known: the FoxPro-style example is cp866; a
// field file whose long values run through every byte has nothing that
// stands out. An encoding that was named has no reason.
TEST(AutoEncoding, FilesOfAKnownCodePage)
{
    const struct {
        const char* file;
        const char* encoding;
        const char* reason_start;
        const char* first_text;
    } cases[] = {
        {"examples/foxpro.mem", "cp866", "cp866: it reads 34 of the 34", "Привет, мир"},
        {"tests/data/long.mem", "cp437", "cp437: nothing stands out", nullptr},
    };
    for (const auto& c : cases) {
        Picked p = auto_pick(slurp(fs::path(VARONEL_SOURCE_DIR) / c.file));
        EXPECT_EQ(p.encoding, c.encoding) << c.file;
        EXPECT_EQ(p.reason.rfind(c.reason_start, 0), 0u) << p.reason;
        if (c.first_text) {
            EXPECT_EQ(p.first_text, c.first_text);
        }
    }
    std::vector<unsigned char> bytes = slurp(fs::path(VARONEL_SOURCE_DIR) / "examples/foxpro.mem");
    varonel_reader* r;
    ASSERT_EQ(varonel_open_memory(bytes.data(), bytes.size(), nullptr, &r), VARONEL_OK);
    const char* reason = "unset";
    EXPECT_STREQ(varonel_encoding(r, &reason), "cp437");
    EXPECT_EQ(reason, nullptr);
    varonel_close(r);
}

struct Trickle {
    const std::vector<unsigned char>* data;
    size_t pos, step;
};

ptrdiff_t trickle(void* ctx, void* buf, size_t n)
{
    Trickle* t = static_cast<Trickle*>(ctx);
    size_t take = std::min({n, t->step, t->data->size() - t->pos});
    std::memcpy(buf, t->data->data() + t->pos, take);
    t->pos += take;
    return static_cast<ptrdiff_t>(take);
}

// A callback reader keeps what it read ahead and hands it to the walk: the
// entries are memory's, also where the look-ahead ends inside an entry.
TEST(AutoEncoding, ACallbackReaderReadsAheadAndMissesNothing)
{
    std::vector<unsigned char> bytes =
        mem_bytes("C LONG repeat=40000 \"ab\"\nC LONG2 repeat=40000 \"\\xAD\\xA8 \"\nA L 2\nN L 1\n"
                  "C L \"\\xAD\\xE3\"\nN LAST 3\neof");
    auto names = [](varonel_reader* r) {
        std::vector<std::string> out;
        const varonel_entry* e;
        while (varonel_next(r, &e) == VARONEL_ENTRY)
            out.push_back(std::string(e->name_text) + "@" + std::to_string(e->offset) + "=" +
                          (e->text ? std::string(e->text, e->text_len).substr(0, 8) : ""));
        return out;
    };
    varonel_options o{sizeof(varonel_options), "auto", VARONEL_ERRORS_REPLACE, 0, nullptr};
    varonel_reader* r;
    ASSERT_EQ(varonel_open_memory(bytes.data(), bytes.size(), &o, &r), VARONEL_OK);
    std::vector<std::string> want = names(r);
    EXPECT_STREQ(varonel_encoding(r, nullptr), "cp866");
    varonel_close(r);
    ASSERT_EQ(want.size(), 6u);
    for (size_t step : {1, 7, 4096, 70000}) {
        Trickle t{&bytes, 0, step};
        ASSERT_EQ(varonel_open_callback(trickle, &t, &o, &r), VARONEL_OK);
        EXPECT_EQ(names(r), want) << step;
        EXPECT_STREQ(varonel_encoding(r, nullptr), "cp866");
        varonel_close(r);
    }
}

}  // namespace

namespace {

// A file's code-page mark decides its page unless an encoding is named;
// "auto" takes the mark before any guess.
TEST(CodePageMark, DecidesThePageUnlessOneIsNamed)
{
    const struct {
        const char* mark;      // the memgen line, "" for none
        const char* encoding;  // the option, nullptr for none
        const char* text;      // the bytes \x8F\xE0\xA8 decoded
        const char* used;
        const char* reason;  // "" for none
    } cases[] = {
        {"mark 0x01", nullptr, "Åα¿", "cp437", "cp437: the file's code-page mark 0x01: MS-DOS 437"},
        {"mark 0x03", nullptr,
         "\xEF\xBF\xBD"
         "à¨",
         "cp1252", "cp1252: the file's code-page mark 0x03: Windows 1252"},
        {"mark 0x65", nullptr, "При", "cp866", "cp866: the file's code-page mark 0x65: MS-DOS 866"},
        {"mark 0xC9", nullptr, "ЏаЁ", "cp1251",
         "cp1251: the file's code-page mark 0xC9: Windows 1251"},
        {"", nullptr, "Åα¿", "cp437", ""},
        {"mark 0x65", "cp1251", "ЏаЁ", "cp1251", ""},
        {"mark 0x65", "auto", "При", "cp866", "cp866: the file's code-page mark 0x65: MS-DOS 866"},
        {"", "auto", "ĆÓĘ", "cp852", "cp852: it reads 3 of the 3"},
        // A mark the table does not hold is named, and the default applies.
        {"mark 0xEE", nullptr, "Åα¿", "cp437",
         "cp437: the file's code-page mark 0xEE names no code page known here"},
    };
    for (const auto& c : cases) {
        std::vector<unsigned char> bytes =
            mem_bytes(std::string("bit7 off\n") + c.mark + "\nC A \"\\x8F\\xE0\\xA8\"\n");
        varonel_options o{sizeof(varonel_options), c.encoding, VARONEL_ERRORS_REPLACE, 0, nullptr};
        varonel_reader* r;
        ASSERT_EQ(varonel_open_memory(bytes.data(), bytes.size(), &o, &r), VARONEL_OK);
        const varonel_entry* e;
        ASSERT_EQ(varonel_next(r, &e), VARONEL_ENTRY) << c.mark;
        EXPECT_EQ(std::string(e->text, e->text_len), c.text) << c.mark << " " << c.encoding;
        const char* reason = nullptr;
        EXPECT_STREQ(varonel_encoding(r, &reason), c.used) << c.mark;
        std::string why = reason ? reason : "";
        EXPECT_EQ(why.substr(0, std::strlen(c.reason)), c.reason) << c.mark;
        if (!*c.reason) {
            EXPECT_EQ(why, "") << c.mark;
        }
        varonel_close(r);
    }
}

// The library's fields of the new kinds, on the bundled Visual FoxPro file.
TEST(VisualFoxPro, KindsAndFields)
{
    std::vector<unsigned char> bytes = slurp(fs::path(VARONEL_SOURCE_DIR) / "examples/visual.mem");
    varonel_reader* r;
    ASSERT_EQ(varonel_open_memory(bytes.data(), bytes.size(), nullptr, &r), VARONEL_OK);
    std::map<std::string, varonel_entry> by_name;
    const varonel_entry* e;
    while (varonel_next(r, &e) == VARONEL_ENTRY)
        if (!e->element) by_name[std::string(e->name_text, e->name_text_len)] = *e;
    EXPECT_EQ(varonel_verdict(r, nullptr), nullptr);
    const varonel_entry& y = by_name["PACURRENCY"];
    EXPECT_EQ(y.kind, VARONEL_CURRENCY);
    EXPECT_EQ(y.currency, 402090);
    EXPECT_EQ(y.code_page_mark, 0x03);
    EXPECT_EQ(by_name["PANEGATIVEAMOUNT"].currency, -12345000);
    EXPECT_EQ(by_name["PANEGATIVEAMOUNT"].long_name, 1);
    EXPECT_EQ(by_name["PACURRENCY"].long_name, 0);
    const varonel_entry& h = by_name["PABROWSEPROD"];
    EXPECT_EQ(h.kind, VARONEL_LONG_TEXT);
    EXPECT_EQ(h.stored_length, 56u);
    EXPECT_EQ(h.type_byte, 'h');
    EXPECT_EQ(by_name["STAMP"].kind, VARONEL_TIMESTAMP);
    EXPECT_EQ(by_name["STAMP"].millisecond, (17 * 3600 + 43 * 60 + 18) * 1000);
    varonel_close(r);
}

// Visual dBase's layout: each entry at its offset behind the 12-byte file
// header, the date from its extended float, names of any length; a type
// no rule reads is a verdict naming it and its offset, and the walk ends.
TEST(VisualDbase, EntriesInStepAndTheVerdictAtAnUnknownType)
{
    Walk w = walk(slurp(fs::path(VARONEL_SOURCE_DIR) / "examples/visual_dbase.mem"));
    std::vector<std::string> got;
    for (const Seen& s : w.entries) got.push_back(s.name + "@" + std::to_string(s.offset));
    EXPECT_EQ(got, (std::vector<std::string>{"DTODAY@12", "LREADY@51", "LISTOFPRICESOK@81",
                                             "NCOUNT@119", "DLONGERNAMEFORDATE@150"}));
    EXPECT_EQ(w.verdict, "");
    EXPECT_EQ(w.dialect, "visual-dbase");

    std::vector<unsigned char> bytes = mem_bytes("visual-dbase\nD DAY 2450417\nL B T\nL C T");
    varonel_reader* r;
    ASSERT_EQ(varonel_open_memory(bytes.data(), bytes.size(), nullptr, &r), VARONEL_OK);
    const varonel_entry* e;
    ASSERT_EQ(varonel_next(r, &e), VARONEL_ENTRY);
    EXPECT_EQ(e->kind, VARONEL_DATE);
    EXPECT_EQ(e->date.julian_day, 2450417);
    EXPECT_EQ(e->type_byte, 0xC4);
    EXPECT_EQ(e->stored_length, 10u);
    varonel_close(r);

    // Cut inside B's 20 bytes: B is there, cut short, and its stored length
    // is still the layout's one byte of a logical (it once came out as the
    // bytes present less those the layout gives, wrapped round).
    std::vector<unsigned char> cut(bytes.begin(), bytes.begin() + 12 + 36 + 1 + 1 + 1 + 1 + 5);
    ASSERT_EQ(varonel_open_memory(cut.data(), cut.size(), nullptr, &r), VARONEL_OK);
    ASSERT_EQ(varonel_next(r, &e), VARONEL_ENTRY);
    ASSERT_EQ(varonel_next(r, &e), VARONEL_ENTRY);
    EXPECT_EQ(std::string(e->name_text, e->name_text_len), "B");
    EXPECT_EQ(e->stored_length, 1u);
    EXPECT_TRUE(e->truncated);
    varonel_close(r);

    bytes[12 + 1 + 3 + 1 + 1 + 20 + 10 + 1 + 1 + 1] = 0xC3;  // B's type byte
    Walk odd = walk(bytes);
    EXPECT_EQ(odd.entries.size(), 1u);
    EXPECT_EQ(odd.verdict, "type byte 0xC3 at offset 51: a Visual dBase type that is not read");
    EXPECT_EQ(odd.verdict_offset, 51);

    // A name of the layout's longest, 255 bytes, each two bytes of UTF-8
    // through cp437: whole, and the next entry in step behind it.
    std::vector<unsigned char> longest = {'D', 'B', 'A', 'S', 'E', 1, 0, 0, 0, 0x40, 0x28, 0xFF};
    auto logical = [&](const std::string& name) {
        longest.push_back(static_cast<unsigned char>(name.size()));
        longest.insert(longest.end(), name.begin(), name.end());
        longest.push_back(0);
        longest.push_back(0xCC);
        longest.insert(longest.end(), 20, 0);
        longest.push_back(1);
    };
    logical(std::string(255, '\xE1'));
    logical("B");
    longest.push_back(0x1A);
    Walk named = walk(longest);
    ASSERT_EQ(named.entries.size(), 2u);
    std::string sharp_s;
    for (int i = 0; i < 255; i++) sharp_s += "\xC3\x9F";
    EXPECT_EQ(named.entries[0].name, sharp_s);
    EXPECT_EQ(named.entries[0].offset, 12);
    EXPECT_EQ(named.entries[1].name, "B");
    EXPECT_EQ(named.entries[1].offset, 12 + 1 + 255 + 1 + 1 + 20 + 1);
}

}  // namespace
