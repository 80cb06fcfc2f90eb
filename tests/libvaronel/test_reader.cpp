// The C library as a program uses it: the samples' values beside the
// console lines, every type, the code pages against iconv, strict and
// replace, the inputs (memory, callback, path, FIFO) and their errors, and
// two readers on two threads.
#include "varonel.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>

#include "entry_line.h"
#include "fixture.h"
#include "mem_stream.h"

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened records a failure but does not stop the test: the result is then
// empty, so a caller that needs entries has to check for them itself.
std::vector<unsigned char> slurp(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    EXPECT_TRUE(in) << p;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The options of an open, with their size.
varonel_options opts(const char* encoding, int errors, int flags)
{
    // The encoding is kept as the caller's pointer, so the string must live at least until the
    // open that takes these options. The init call comes first because it fills in the size,
    // without which the library refuses the options.
    varonel_options o;
    varonel_options_init(&o);
    o.encoding = encoding;
    o.errors = errors;
    o.flags = flags;
    return o;
}

// The next entry copied into e (its pointers stay valid until the next call).
int next(varonel_reader* r, varonel_entry& e)
{
    // A decode warning is positive like a plain entry, so it also fills e. On the end or an error
    // e keeps what it held before, and the check below demands a null pointer in just those cases.
    const varonel_entry* p;
    int rc = varonel_next(r, &p);
    if (rc > 0) e = *p;
    EXPECT_EQ(rc > 0, p != nullptr);
    return rc;
}

fs::path sample(const char* name) { return fs::path(VARONEL_SOURCE_DIR) / "tests/data" / name; }

// One entry as the test keeps it: the reader's pointers are gone by the
// next call, so its bytes and texts are copied (e's pointers are not used).
struct Got {
    // The numbers in this copy stay good. Its name, bytes and text pointers do not, so tests read
    // the strings below instead.
    varonel_entry e;
    // The first and third are the stored bytes of the name and the value; the second and fourth
    // are their decoded UTF-8.
    std::string name, name_text, bytes, text;
    // Tells a null text from an empty one, since text is "" for both.
    bool has_text;
    int rc;
};

// Goes on past decode warnings, keeping each one's code in rc, and stops at the first code that is
// not positive. Anything but the normal end is recorded as a failure with the reader's message,
// and the entries read so far are still returned.
std::vector<Got> read_all(varonel_reader* r)
{
    std::vector<Got> out;
    varonel_entry e;
    int rc;
    while ((rc = next(r, e)) > 0) {
        // The values follow the order of Got's members, so a member added or moved there has to be
        // added or moved here. The explicit lengths keep NUL bytes inside a value.
        Got g{e,
              std::string(reinterpret_cast<const char*>(e.name), e.name_len),
              std::string(e.name_text, e.name_text_len),
              std::string(reinterpret_cast<const char*>(e.bytes), e.bytes_len),
              e.text ? std::string(e.text, e.text_len) : "",
              e.text != nullptr,
              rc};
        // The decoded name must end in a NUL and hold none before it, so that a C program can
        // print it without its length.
        EXPECT_EQ(std::strlen(e.name_text), e.name_text_len);
        out.push_back(g);
    }
    EXPECT_EQ(rc, VARONEL_END) << varonel_errmsg(r);
    return out;
}

// Runs a whole walk over bytes in memory. Replacing is the default, so an undecodable byte shows
// in e.replaced and not in the return code. The reader can be closed before returning because each
// Got owns its strings.
std::vector<Got> read_memory(const std::vector<unsigned char>& bytes,
                             const char* encoding = nullptr, int errors = VARONEL_ERRORS_REPLACE,
                             int flags = 0)
{
    varonel_options o = opts(encoding, errors, flags);
    varonel_reader* r;
    EXPECT_EQ(varonel_open_memory(bytes.data(), bytes.size(), &o, &r), VARONEL_OK)
        << varonel_errmsg(r);
    std::vector<Got> out = read_all(r);
    varonel_close(r);
    return out;
}

// The value part of a console line as the library's typed value gives it.
std::string value_text(const Got& g)
{
    // Rebuilds the text from the typed fields and not from the console's own line, so the
    // comparison in the samples test sets two separate readings of a value against each other. A
    // kind without a case, such as a timestamp, gives an empty text.
    const varonel_entry& e = g.e;
    char buf[64];
    switch (e.kind) {
    case VARONEL_CHARACTER:
        // The shown length counts the characters without the terminator, and the view is held to
        // 55 of them: a value of 60 characters is asked for as 55, though the head of the line
        // still prints the full length.
        return str2view(reinterpret_cast<const unsigned char*>(g.bytes.data()),
                        std::min(e.shown_length, 55), g.bytes.size());
    case VARONEL_NUMBER:
        format_g(e.number, 2, buf);
        return buf;
    case VARONEL_DATE:
        // Two stored values count as an empty date and print differently. The double 1e100 starts
        // with byte 0x7D when stored low byte first and shows as "//"; a zero starts with 0x00 and
        // shows as day 0, which is -4712/01/01.
        if (e.special == VARONEL_SPECIAL_EMPTY) return g.bytes[0] == 0x7D ? "//" : "-4712/01/01";
        std::snprintf(buf, sizeof buf, "%4d/%02d/%02d", e.date.year, e.date.month, e.date.day);
        return buf;
    case VARONEL_LOGICAL:
        return e.logical ? ".T." : ".F.";
    default:
        return "";
    }
}

// Walks each sample twice in step, once through the library and once with the console's own header
// and line functions, and compares entry by entry. The position is advanced by the console's sizes
// alone, so a wrong offset in the library cannot hide itself.
TEST(Samples, EveryValueIsWhatTheConsoleLineShows)
{
    for (const char* name : {"basic.mem", "long.mem"}) {
        std::vector<unsigned char> bytes = slurp(sample(name));
        std::vector<Got> got = read_memory(bytes);
        // Without entries the loop below would compare nothing.
        ASSERT_FALSE(got.empty()) << name;
        // The console's walk over the same bytes, line by line.
        size_t i = 0, pos = 0;
        // At least 32 bytes must be left for a header, so the single end byte stops the loop. The
        // same condition keeps the subtraction of pos and 32 below from wrapping round.
        while (bytes.size() - pos >= 32 && i < got.size()) {
            MEM_DEF mem = mem_header(bytes.data() + pos);
            // A header may claim more bytes than the file still has, so the length is held to what
            // is left behind the header.
            size_t len = std::min<size_t>(mem_value_size(mem), bytes.size() - pos - 32);
            char line[DOS_LINE_MAX];
            dos_entry_text(mem, bytes.data() + pos + 32, len, line);
            const Got& g = got[i];
            char head[64];
            // The name is padded to ten columns and the length to three: A of type C with length 3
            // gives A, nine spaces, two more, then "( C,   3)" and two spaces.
            std::snprintf(head, sizeof head, "\n%-10s  ( %c, %3d)  ", g.name.c_str(), g.e.type,
                          g.e.shown_length);
            EXPECT_EQ(line, head + value_text(g)) << name << " " << g.name;
            EXPECT_EQ(g.e.offset, static_cast<long long>(pos));
            EXPECT_EQ(g.name_text, g.name);  // ASCII names
            EXPECT_EQ(g.e.malformed, nullptr) << g.name << ": " << g.e.malformed;
            EXPECT_TRUE(g.e.name_valid) << g.name;
            pos += 32 + len;
            ++i;
        }
        // The loop can also end because the library gave fewer or more entries than the console's
        // walk. This and the next check together show that both ended at the same place.
        EXPECT_EQ(i, got.size());
        EXPECT_EQ(bytes.size() - pos, 1u) << "then the 0x1A byte";
    }
}

TEST(Samples, TheValuesThatTheRuntimeSaved)
{
    std::vector<Got> got = read_memory(slurp(sample("basic.mem")));
    // A name that is not there records a failure and gives a zeroed Got, so the checks on it fail
    // one by one instead of reading through a bad pointer.
    auto find = [&](const char* n) {
        for (const Got& g : got)
            if (g.name == n) return g;
        ADD_FAILURE() << n;
        return Got{};
    };
    // The length 9 is needed because of the NUL in the middle: six bytes up to C, two for the
    // Greek letter in UTF-8 and one for 0x7F. The D is added apart, since it is a hex digit and
    // would otherwise be taken into the escape before it.
    EXPECT_EQ(find("CTRLCHARS").text, std::string("A\r\nB\0C\u0398\x7f", 9) + "D");
    EXPECT_EQ(find("S60").text.size(), 60u);
    Got dob = find("DOB");
    EXPECT_EQ(dob.e.date.julian_day, 2448000);
    // Year, month and day are packed into one number so that one check covers all three: 1990 *
    // 10000 + 4 * 100 + 18 is 19900418.
    EXPECT_EQ(dob.e.date.year * 10000 + dob.e.date.month * 100 + dob.e.date.day, 19900418);
    EXPECT_EQ(find("NODATE").e.special, VARONEL_SPECIAL_EMPTY);
    EXPECT_EQ(find("CUSTNUMBER").e.number, 1234567);
    Got tiny = find("TINY5");
    EXPECT_EQ(tiny.e.width, 16);
    EXPECT_EQ(tiny.e.decimals, 5);
    EXPECT_EQ(find("M_TRUE").e.logical, 1);
    // An empty string still stores one byte, its terminating NUL.
    EXPECT_EQ(find("E").e.stored_length, 1u);
    EXPECT_EQ(find("E").text, "");
}

// One row of the table below: a memgen description of a single entry and the fields the library
// must give for it.
struct TypeCase {
    const char* description;
    varonel_kind kind;
    varonel_special special;
    // Compared only when it is not zero or when nothing special is expected; a zero beside a
    // special value means that the number is not looked at.
    double number;
    // Zero where no date is to be checked.
    int ymd;  // year * 10000 + month * 100 + day, for dated values
    int32_t millisecond;
    int shown_length;
    uint32_t stored_length;
    // Also decides whether the test puts a second entry behind this one.
    bool truncated;
    bool malformed;
};

// Each description becomes a file of its own, so one row cannot disturb another. A new kind or
// edge needs just a row here, as long as its fields are among those of TypeCase.
TEST(Types, EveryTypeAndItsEdges)
{
    // Dates drop their fraction, while timestamps are rounded to the millisecond. In
    // 2448000.524268391 the fraction times 86400000 is 45296789 after rounding, which is
    // 12:34:56.789. In 2448000.999999999 it rounds up to a full day, so the result is the next
    // date with 0 milliseconds. For cut values, cut=34 leaves two bytes behind the 32 of the
    // header, yet the stored length stays the 4 that the header states.
    const TypeCase cases[] = {
        {"C A \"abc\"", VARONEL_CHARACTER, VARONEL_SPECIAL_NONE, 0, 0, 0, 3, 4, false, false},
        {"C A \"abc\" cut=34", VARONEL_CHARACTER, VARONEL_SPECIAL_NONE, 0, 0, 0, 3, 4, true, true},
        {"X A type=0xC3 len=0 dec=0", VARONEL_CHARACTER, VARONEL_SPECIAL_NONE, 0, 0, 0, -1, 0,
         false, true},
        {"N A 3.5 len=12 dec=1", VARONEL_NUMBER, VARONEL_SPECIAL_NONE, 3.5, 0, 0, 8, 8, false,
         false},
        {"N A nan", VARONEL_NUMBER, VARONEL_SPECIAL_NAN, 0, 0, 0, 8, 8, false, false},
        {"N A inf", VARONEL_NUMBER, VARONEL_SPECIAL_INF, 0, 0, 0, 8, 8, false, false},
        {"N A -inf", VARONEL_NUMBER, VARONEL_SPECIAL_NEG_INF, 0, 0, 0, 8, 8, false, false},
        {"N A 1 len=10 dec=10", VARONEL_NUMBER, VARONEL_SPECIAL_NONE, 1, 0, 0, 8, 8, false, true},
        {"N A 1 len=200", VARONEL_NUMBER, VARONEL_SPECIAL_NONE, 1, 0, 0, 8, 8, false, true},
        {"N A 1 cut=39", VARONEL_NUMBER, VARONEL_SPECIAL_TRUNCATED, 0, 0, 0, 8, 8, true, true},
        {"D A 2448000.9", VARONEL_DATE, VARONEL_SPECIAL_NONE, 2448000.9, 19900418, 0, 8, 8, false,
         false},
        {"D A 2299160", VARONEL_DATE, VARONEL_SPECIAL_NONE, 2299160, 15821004, 0, 8, 8, false,
         false},
        {"D A empty", VARONEL_DATE, VARONEL_SPECIAL_EMPTY, 1e100, 0, 0, 8, 8, false, false},
        {"D A 0", VARONEL_DATE, VARONEL_SPECIAL_EMPTY, 0, 0, 0, 8, 8, false, false},
        {"D A 9000000", VARONEL_DATE, VARONEL_SPECIAL_NONE, 9000000, 199290123, 0, 8, 8, false,
         false},
        {"D A 9000001", VARONEL_DATE, VARONEL_SPECIAL_OUT_OF_RANGE, 9000001, 0, 0, 8, 8, false,
         false},
        // The lowest day number with a real date, and the one below it.
        {"D A -1401", VARONEL_DATE, VARONEL_SPECIAL_NONE, -1401, -47160301, 0, 8, 8, false, false},
        {"D A -1402", VARONEL_DATE, VARONEL_SPECIAL_OUT_OF_RANGE, -1402, 0, 0, 8, 8, false, false},
        {"D A -1e300", VARONEL_DATE, VARONEL_SPECIAL_OUT_OF_RANGE, -1e300, 0, 0, 8, 8, false,
         false},
        {"D A nan", VARONEL_DATE, VARONEL_SPECIAL_NAN, 0, 0, 0, 8, 8, false, false},
        {"L A T", VARONEL_LOGICAL, VARONEL_SPECIAL_NONE, 0, 0, 0, 1, 1, false, false},
        {"L A T cut=32", VARONEL_LOGICAL, VARONEL_SPECIAL_TRUNCATED, 0, 0, 0, 1, 1, true, true},
        {"T A 2448000.524268391", VARONEL_TIMESTAMP, VARONEL_SPECIAL_NONE, 2448000.524268391,
         19900418, 45296789, 8, 8, false, false},
        {"T A 2448000.999999999", VARONEL_TIMESTAMP, VARONEL_SPECIAL_NONE, 2448000.999999999,
         19900419, 0, 8, 8, false, false},
        {"T A 0", VARONEL_TIMESTAMP, VARONEL_SPECIAL_EMPTY, 0, 0, 0, 8, 8, false, false},
        {"T A 1e12", VARONEL_TIMESTAMP, VARONEL_SPECIAL_OUT_OF_RANGE, 1e12, 0, 0, 8, 8, false,
         false},
        {"X A len=5 dec=2", VARONEL_OTHER, VARONEL_SPECIAL_NONE, 0, 0, 0, 5, 0, false, true},
    };
    for (const TypeCase& c : cases) {
        // A value cut short ends the file; any other has an entry after it.
        std::string next = c.truncated ? "" : "\nL NEXT T\n";
        // The second entry shows that the reader moved on by the right number of bytes, also after
        // a value it finds malformed.
        std::vector<Got> got = read_memory(mem_bytes(c.description + next));
        ASSERT_EQ(got.size(), c.truncated ? 1u : 2u) << c.description;
        const varonel_entry& e = got[0].e;
        EXPECT_EQ(e.kind, c.kind) << c.description;
        EXPECT_EQ(e.special, c.special) << c.description;
        // NaN never compares equal, even to itself, so rows for such values hold 0 and are passed
        // over here.
        if (c.number != 0 || c.special == VARONEL_SPECIAL_NONE) {
            EXPECT_EQ(e.number, c.number) << c.description;
        }
        if (c.ymd) {
            int md = e.date.month * 100 + e.date.day;
            // For a year below zero the month and day are subtracted, so that the digits stay
            // readable: 1 March -4716 gives -47160000 - 301 = -47160301, where adding would give
            // -47159699.
            EXPECT_EQ(e.date.year * 10000 + (e.date.year < 0 ? -md : md), c.ymd) << c.description;
        }
        EXPECT_EQ(e.millisecond, c.millisecond) << c.description;
        EXPECT_EQ(e.shown_length, c.shown_length) << c.description;
        EXPECT_EQ(e.stored_length, c.stored_length) << c.description;
        EXPECT_EQ(e.truncated, c.truncated) << c.description;
        EXPECT_EQ(e.malformed != nullptr, c.malformed) << c.description;
        if (!c.truncated) {
            EXPECT_EQ(got[1].name, "NEXT") << "in step after " << c.description;
        }
    }
}

// The name must come back as stored even when it breaks the rules, with the valid flag and the
// malformed text telling of it. Nothing else is wrong with these entries, so the two must always
// be opposites here.
TEST(Types, NamesAsStoredAndWhetherTheyAreValid)
{
    const struct {
        const char* description;
        const char* name;
        bool valid;
    } cases[] = {
        {"L ABC T", "ABC", true},
        {"L _A1 T", "_A1", true},
        {"L TENCHARSXX T", "TENCHARSXX", true},
        {"L ELEVENCHARS T", "ELEVENCHARS", false},  // no NUL in the 11 bytes
        {"L 1ABC T", "1ABC", false},
        {"L A-B T", "A-B", false},
        {"L \"A\\x01\" T", "A\x01", false},
    };
    for (const auto& c : cases) {
        std::vector<Got> got = read_memory(mem_bytes(c.description));
        ASSERT_EQ(got.size(), 1u) << c.description;
        EXPECT_EQ(got[0].name, c.name);
        EXPECT_EQ(got[0].e.name_valid != 0, c.valid) << c.description;
        EXPECT_EQ(got[0].e.malformed != nullptr, !c.valid) << c.description;
    }
}

// Judges the first entry of each random file, which is where a file of another format would be
// recognised. Entries with a malformed text do not count, nor does a file that gives no entry.
TEST(WellFormed, RandomBytesAreNearlyNever)
{
    // The seed is fixed and the standard defines this generator's output, so each run tests the
    // same bytes and a failure can be repeated.
    std::mt19937 rng(17);
    int well_formed = 0;
    const int files = 2000;
    for (int i = 0; i < files; ++i) {
        // Room for one 32-byte header and as many bytes behind it.
        std::vector<unsigned char> bytes(64);
        for (unsigned char& b : bytes) b = static_cast<unsigned char>(rng());
        varonel_reader* r;
        ASSERT_EQ(varonel_open_memory(bytes.data(), bytes.size(), nullptr, &r), VARONEL_OK);
        varonel_entry e;
        if (next(r, e) == VARONEL_ENTRY && !e.malformed) ++well_formed;
        varonel_close(r);
    }
    // 1 percent of 2000 is 20, so at most 19 files may pass.
    EXPECT_LT(well_formed, files / 100);
}

// What iconv makes of one byte in an encoding: its UTF-8, or U+FFFD.
std::string iconv_byte(const char* encoding, unsigned char c)
{
    // A new converter is opened for each byte, so no shift state can carry over from one byte to
    // the next.
    iconv_t cd = iconv_open("UTF-8", encoding);
    EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1)) << encoding;
    char in = static_cast<char>(c), out[8];
    // iconv moves both pointers and counts both sizes down, so afterwards op - out is the length
    // of the result. That length is passed on explicitly because byte 0 converts to a NUL, which
    // would otherwise end the string.
    char *ip = &in, *op = out;
    size_t il = 1, ol = sizeof out;
    size_t rc = iconv(cd, &ip, &il, &op, &ol);
    iconv_close(cd);
    // Input left over counts as undecodable too, not just an error code, because the byte then
    // gave no whole character.
    if (rc == static_cast<size_t>(-1) || il) return "\xEF\xBF\xBD";
    return std::string(out, static_cast<size_t>(op - out));
}

TEST(Encodings, EachBuiltInPageMapsEveryByteAsIconvDoes)
{
    // A value of all 256 bytes but the terminator's NUL.
    std::vector<unsigned char> file(32, 0);
    // The entry is built by hand: the name at byte 0, the type at byte 11 with bit 7 set, and the
    // length in bytes 16 and 17, low byte first, so 0x01 + 0x01 * 256 = 257. That is the 256
    // values and the terminator.
    file[0] = 'A';
    file[11] = 'C' | 0x80;
    file[16] = 0x01;  // 257 bytes stored
    file[17] = 0x01;
    for (int c = 0; c < 256; ++c) file.push_back(static_cast<unsigned char>(c));
    file.push_back(0);
    // Our name on the left, iconv's on the right. The last row repeats a page in capitals, so
    // names must be matched without regard to case.
    const std::pair<const char*, const char*> pages[] = {
        {"cp437", "CP437"},       {"cp850", "CP850"},   {"cp852", "CP852"},
        {"cp866", "CP866"},       {"cp1252", "CP1252"}, {"latin1", "ISO-8859-1"},
        {"LATIN1", "ISO-8859-1"},
    };
    for (const auto& [ours, theirs] : pages) {
        std::string expected;
        int unmapped = 0;
        for (int c = 0; c < 256; ++c) {
            std::string t = iconv_byte(theirs, static_cast<unsigned char>(c));
            // Counts the bytes with no character in the page, to be compared with the library's
            // own count. In cp1252 these are five, 0x81 among them.
            unmapped += t == "\xEF\xBF\xBD";
            expected += t;
        }
        std::vector<Got> got = read_memory(file, ours);
        ASSERT_EQ(got.size(), 1u);
        // Equality also shows that the NUL inside the value is kept and the terminator after it is
        // left out.
        EXPECT_EQ(got[0].text, expected) << ours;
        EXPECT_EQ(got[0].e.replaced, unmapped) << ours;
    }
}

// A logical entry takes 33 bytes, its header and one value byte, so BAD starts at offset 33 and
// its value at 65. After "ok" the bad byte stands at 67, which is the offset the message must
// give.
TEST(Encodings, StrictStopsAtABadByteNamingTheVariableAndTheWalkGoesOn)
{
    std::vector<unsigned char> bytes = mem_bytes("L FIRST T\nC BAD \"ok\\x81\"\nL AFTER F\n");
    varonel_options o = opts("cp1252", VARONEL_ERRORS_STRICT, 0);
    varonel_reader* r;
    ASSERT_EQ(varonel_open_memory(bytes.data(), bytes.size(), &o, &r), VARONEL_OK);
    varonel_entry e;
    EXPECT_EQ(next(r, e), VARONEL_ENTRY);
    // The warning still delivers the entry: its text is there with the byte replaced, and the next
    // call goes on behind it.
    EXPECT_EQ(next(r, e), VARONEL_W_DECODE);
    EXPECT_EQ(varonel_errcode(r), VARONEL_W_DECODE);
    EXPECT_STREQ(varonel_errmsg(r),
                 "variable BAD at offset 33: byte 0x81 of its value (offset 67) cannot be decoded "
                 "as cp1252");
    EXPECT_STREQ(e.text, "ok\xEF\xBF\xBD");
    EXPECT_EQ(e.replaced, 1);
    EXPECT_EQ(next(r, e), VARONEL_ENTRY);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(e.name), e.name_len), "AFTER");
    // A successful call clears the code and the message of the one before, so they must be read
    // before going on.
    EXPECT_EQ(varonel_errcode(r), VARONEL_OK);
    EXPECT_STREQ(varonel_errmsg(r), "");
    varonel_close(r);

    // A name's byte, shown as <HH> in the message.
    std::vector<unsigned char> name = mem_bytes("L \"A\\x81\" T\n");
    // The name field starts at the entry's first byte, so the second character of the name is at
    // offset 1.
    ASSERT_EQ(varonel_open_memory(name.data(), name.size(), &o, &r), VARONEL_OK);
    EXPECT_EQ(next(r, e), VARONEL_W_DECODE);
    EXPECT_STREQ(varonel_errmsg(r),
                 "variable A<81> at offset 0: byte 0x81 of its name (offset 1) cannot be decoded "
                 "as cp1252");
    EXPECT_STREQ(e.name_text, "A\xEF\xBF\xBD");
    varonel_close(r);

    // The same in replace mode: no error.
    std::vector<Got> got = read_memory(bytes, "cp1252");
    // Three entries and a plain code for the second: the replaced text is the same as in strict
    // mode, and just the return code differs.
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[1].rc, VARONEL_ENTRY);
    EXPECT_EQ(got[1].text, "ok\xEF\xBF\xBD");
}

// A sequence that begins correctly and then breaks off is replaced once as a whole: E2 82 before x
// gives a single U+FFFD. Bytes that cannot begin or go on with a valid sequence are replaced one
// by one: ED A0 80 gives three, because A0 may not follow ED. The count in e.replaced must match
// the marks in the text.
TEST(Encodings, Utf8IsValidatedAndWhatIsNotValidIsReplaced)
{
    const struct {
        const char* in;  // memgen text
        const char* out;
        int replaced;
    } cases[] = {
        {"caf\\xC3\\xA9 \\xE2\\x82\\xAC \\xF0\\x9F\\x98\\x80", "caf\u00E9 \u20AC \U0001F600", 0},
        {"a\\xC3", "a\uFFFD", 1},                                            // cut off by the end
        {"\\xC0\\xAF", "\uFFFD\uFFFD", 2},                                   // overlong
        {"\\xED\\xA0\\x80", "\uFFFD\uFFFD\uFFFD", 3},                        // a surrogate
        {"\\xF4\\x90\\x80\\x80", "\uFFFD\uFFFD\uFFFD\uFFFD", 4},             // above U+10FFFF
        {"\\xF8\\x88\\x80\\x80\\x80", "\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD", 5},  // a 5-byte form
        {"\\xE2\\x82x", "\uFFFDx", 1},  // a sequence broken off
        {"\\x80", "\uFFFD", 1},
        {"abcdefghij\\xC3\\xA9klmnopqrstu\\xFF", "abcdefghij\u00E9klmnopqrstu\uFFFD", 1},
    };
    for (const auto& c : cases) {
        std::vector<Got> got = read_memory(mem_bytes(std::string("C A \"") + c.in + "\""), "utf-8");
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].text, c.out) << c.in;
        EXPECT_EQ(got[0].e.replaced, c.replaced) << c.in;
    }
}

TEST(Encodings, TheSystemConvertersOutputIsValidatedToo)
{
    // glibc's iconv gives these a code point above U+10FFFF and a 5-byte
    // form; the text must still be valid UTF-8.
    const std::pair<const char*, const char*> cases[] = {
        {"UCS-4LE", "\\x00\\x00\\x11\\x00"},
        {"ISO-10646/UTF8/", "\\xF8\\x88\\x80\\x80\\x80"},
    };
    // The bytes 00 00 11 00 read low byte first are 0x110000, one past the last code point;
    // encoded without a check it would begin F4 90. The searches below look for that start and for
    // F8, the lead of a 5-byte form, and neither may reach the text.
    for (const auto& [encoding, in] : cases) {
        std::vector<Got> got = read_memory(mem_bytes(std::string("C A \"") + in + "\""), encoding);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_GT(got[0].e.replaced, 0) << encoding;
        EXPECT_NE(got[0].text.find("\uFFFD"), std::string::npos) << encoding;
        EXPECT_EQ(got[0].text.find("\xF8"), std::string::npos) << encoding;
        EXPECT_EQ(got[0].text.find("\xF4\x90"), std::string::npos) << encoding;
    }
    // The opposite case: two input bytes that form one real character must come through the same
    // way unharmed, as U+3042.
    std::vector<Got> sjis = read_memory(mem_bytes("C A \"\\x82\\xA0\""), "SHIFT_JIS");
    ASSERT_EQ(sjis.size(), 1u);
    EXPECT_EQ(sjis[0].text, "\u3042");
}

TEST(Encodings, RawValuesAndAnUnknownName)
{
    // With raw values no text is made, so the text pointer is null while the stored bytes are
    // still given. Byte 0x82 must arrive unchanged.
    std::vector<Got> got = read_memory(mem_bytes("C A \"\\x82\""), nullptr, 0, VARONEL_RAW_VALUES);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_FALSE(got[0].has_text);
    EXPECT_EQ(got[0].bytes, "\x82");

    varonel_options o = opts("no-such-encoding", 0, 0);
    varonel_reader* r;
    // Gives the open a pointer that is not null for its zero bytes, so the unknown encoding is the
    // one thing wrong with the call.
    unsigned char none = 0;
    // A failed open still hands out a reader. It carries the message, repeats its error on the
    // next call and has to be closed like any other.
    EXPECT_EQ(varonel_open_memory(&none, 0, &o, &r), VARONEL_E_ENCODING);
    EXPECT_STREQ(varonel_errmsg(r), "unknown encoding no-such-encoding");
    varonel_entry e;
    EXPECT_EQ(next(r, e), VARONEL_E_ENCODING);
    varonel_close(r);
}

// A callback input: `chunk` bytes at most a call, failing at `fail_at`.
struct Feed {
    // Borrowed, not owned: the bytes and the Feed itself must outlive the reader that calls back
    // with them.
    const std::vector<unsigned char>* bytes;
    // The position is the state kept between calls. A fail_at of SIZE_MAX lies beyond any real
    // input, so such a feed never fails.
    size_t pos, chunk, fail_at;
};

// Follows the callback contract: a positive count of bytes written to buf, 0 at the end of the
// input, -1 for a failure. It may give fewer bytes than asked for, and the reader has to ask
// again.
ptrdiff_t feed(void* ctx, void* buf, size_t size)
{
    Feed* f = static_cast<Feed*>(ctx);
    // Tested before the sizes are worked out, so that fail_at - pos below cannot wrap round.
    if (f->pos >= f->fail_at) return -1;
    // The smallest limit wins. With 66 bytes, a chunk of 100 and fail_at 40, a large request gets
    // 40 bytes, and the call after it fails.
    size_t n = std::min({size, f->chunk, f->bytes->size() - f->pos, f->fail_at - f->pos});
    std::memcpy(buf, f->bytes->data() + f->pos, n);
    f->pos += n;
    return static_cast<ptrdiff_t>(n);
}

// A chunk of 1 splits headers and values at each possible place, and 7 does not divide the 32
// bytes of a header, so entries have to be put together from several calls.
TEST(Inputs, ACallbackGivingShortReadsReadsAsMemoryDoes)
{
    std::vector<unsigned char> bytes = slurp(sample("long.mem"));
    std::vector<Got> whole = read_memory(bytes);
    for (size_t chunk : {size_t{1}, size_t{7}, size_t{4096}}) {
        Feed f{&bytes, 0, chunk, SIZE_MAX};
        varonel_reader* r;
        ASSERT_EQ(varonel_open_callback(feed, &f, nullptr, &r), VARONEL_OK);
        std::vector<Got> got = read_all(r);
        // The sizes must agree before the loop below indexes both lists.
        ASSERT_EQ(got.size(), whole.size());
        for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i].text, whole[i].text);
        // A reader that was not opened from a path has none to report.
        EXPECT_EQ(varonel_path(r), nullptr);
        varonel_close(r);
    }
}

// Each entry takes 33 bytes. A failure at 40 leaves the first whole and gives 7 bytes of the
// second one's header. The message names offset 33, where the broken entry starts, and not the 40
// at which reading stopped.
TEST(Inputs, AFailingCallbackIsAReadErrorThatStays)
{
    std::vector<unsigned char> bytes = mem_bytes("L A T\nL B T\n");
    Feed f{&bytes, 0, 100, 40};
    varonel_reader* r;
    ASSERT_EQ(varonel_open_callback(feed, &f, nullptr, &r), VARONEL_OK);
    varonel_entry e;
    EXPECT_EQ(next(r, e), VARONEL_ENTRY);
    EXPECT_EQ(next(r, e), VARONEL_E_READ);
    EXPECT_STREQ(varonel_errmsg(r), "read error at offset 33");
    // The error is repeated and not turned into a normal end, so a caller that asks once more
    // cannot take the file for complete.
    EXPECT_EQ(next(r, e), VARONEL_E_READ);
    varonel_close(r);
}

// Gives each test a new temporary directory and removes it with its contents afterwards, so files
// left by one test cannot be found by another.
class Paths : public ::testing::Test {
  protected:
    fs::path dir;
    void SetUp() override
    {
        // Must be a writable array and not a pointer to a literal, because mkdtemp writes the
        // chosen name over the X letters.
        char t[] = "/tmp/varonel-lib-XXXXXX";
        ASSERT_NE(mkdtemp(t), nullptr);
        dir = t;
    }
    void TearDown() override { fs::remove_all(dir); }
    void put(const char* name, const std::vector<unsigned char>& bytes)
    {
        // The stream is a temporary that ends with this statement, which flushes and closes the
        // file before a test opens it.
        std::ofstream(dir / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
    // open_path's code, os_error and path.
    std::tuple<int, int, std::string> open(const fs::path& p, int flags)
    {
        // Opens, takes down what the reader says and closes it again, without reading any entry.
        // It hides the system's open inside this class, which therefore has to be called as
        // ::open.
        varonel_options o = opts(nullptr, 0, flags);
        varonel_reader* r;
        int rc = varonel_open_path(p.c_str(), &o, &r);
        const char* path = varonel_path(r);
        // The path is copied into the tuple before the close, as the pointer belongs to the
        // reader.
        std::tuple<int, int, std::string> out{rc, varonel_os_error(r), path ? path : ""};
        varonel_close(r);
        return out;
    }
};

TEST_F(Paths, TheDefaultExtensionAndNamesInAnyCase)
{
    // The lower-case lookups below test something only on a file system that tells capitals from
    // small letters, as Linux ones usually do.
    put("BASIC.MEM", slurp(sample("basic.mem")));
    using T = std::tuple<int, int, std::string>;
    EXPECT_EQ(open(dir / "BASIC.MEM", 0), (T{VARONEL_OK, 0, (dir / "BASIC.MEM").string()}));
    EXPECT_EQ(open(dir / "BASIC", VARONEL_DEFAULT_EXT),
              (T{VARONEL_OK, 0, (dir / "BASIC.MEM").string()}));
    // With the flag both the extension and the case may differ, and the path reported is that of
    // the file found, not the one asked for. Without the flag the name has to match exactly, and
    // the error reports the name as given.
    EXPECT_EQ(open(dir / "basic", VARONEL_DEFAULT_EXT),
              (T{VARONEL_OK, 0, (dir / "BASIC.MEM").string()}));
    EXPECT_EQ(open(dir / "BASIC", 0), (T{VARONEL_E_OPEN, ENOENT, (dir / "BASIC").string()}));
    EXPECT_EQ(open(dir / "basic.mem", 0),
              (T{VARONEL_E_OPEN, ENOENT, (dir / "basic.mem").string()}));
    EXPECT_EQ(std::get<1>(open(dir / "none.x", VARONEL_DEFAULT_EXT)), ENOENT);
}

TEST_F(Paths, ErrorsOfTheSystemComeThrough)
{
    using T = std::tuple<int, int, std::string>;
    // Linux lets a directory be opened for reading and fails only at the read, but the library
    // must already report it at the open, with EISDIR.
    EXPECT_EQ(open(dir, 0), (T{VARONEL_E_OPEN, EISDIR, dir.string()}));
    EXPECT_EQ(std::get<1>(open(dir / "missing" / "x.mem", 0)), ENOENT);
    EXPECT_EQ(std::get<1>(open("", 0)), ENOENT);
    // Root may read files whatever their mode, so this check would fail there and is left out.
    if (geteuid() != 0) {
        put("secret.mem", {});
        chmod((dir / "secret.mem").c_str(), 0);
        EXPECT_EQ(std::get<1>(open(dir / "secret.mem", 0)), EACCES);
    }
    varonel_reader* r;
    EXPECT_EQ(varonel_open_path((dir / "gone").c_str(), nullptr, &r), VARONEL_E_OPEN);
    // The message must hold the system's own words for the error, not just the library's.
    EXPECT_NE(std::string(varonel_errmsg(r)).find("No such file or directory"), std::string::npos);
    varonel_close(r);
}

TEST_F(Paths, AFileReadsAsItsBytesInMemoryDo)
{
    std::vector<unsigned char> bytes = slurp(sample("long.mem"));
    put("long.mem", bytes);
    varonel_reader* r;
    ASSERT_EQ(varonel_open_path((dir / "long.mem").c_str(), nullptr, &r), VARONEL_OK);
    std::vector<Got> got = read_all(r);
    varonel_close(r);
    std::vector<Got> whole = read_memory(bytes);
    ASSERT_EQ(got.size(), whole.size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i].text, whole[i].text);
}

// A FIFO has no size to ask for and delivers its bytes in pieces, so this covers a path that has
// to be read until its writer closes it.
TEST_F(Paths, AFifoWaitsForItsWriterAndIsReadToItsEnd)
{
    fs::path fifo = dir / "pipe.mem";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::vector<unsigned char> bytes = mem_bytes("L A T\nC B \"late\"\n");
    std::thread writer([&] {
        // Leaves the reader time to reach its open first, which then has to wait for this writer.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        int fd = ::open(fifo.c_str(), O_WRONLY);
        ASSERT_GE(fd, 0);
        // 20 bytes end inside the first entry's 32-byte header. The pause that follows lets the
        // reader see this short piece alone, and it must wait for more and not take it for the
        // end.
        ASSERT_EQ(write(fd, bytes.data(), 20), 20);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ASSERT_EQ(write(fd, bytes.data() + 20, bytes.size() - 20),
                  static_cast<ssize_t>(bytes.size() - 20));
        ::close(fd);
    });
    varonel_reader* r;
    ASSERT_EQ(varonel_open_path(fifo.c_str(), nullptr, &r), VARONEL_OK);
    std::vector<Got> got = read_all(r);
    varonel_close(r);
    // Joined before the checks below, because an ASSERT that returned with the thread still
    // joinable would end the whole program.
    writer.join();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[1].text, "late");
}

TEST(Threads, TwoReadersOnTwoThreadsAreIndependent)
{
    std::vector<unsigned char> a = slurp(sample("basic.mem")), b = slurp(sample("long.mem"));
    // The expected texts are read before any thread starts, so they cannot be touched by what the
    // two threads might do to each other. One encoding is built into the library and the other is
    // not.
    std::vector<Got> want_a = read_memory(a, "cp850"), want_b = read_memory(b, "SHIFT_JIS");
    auto run = [](const std::vector<unsigned char>* bytes, const char* enc,
                  const std::vector<Got>* want, bool* ok) {
        *ok = true;
        // Stops at the first difference, so ok keeps the failure and a later round cannot
        // overwrite it.
        for (int i = 0; i < 200 && *ok; ++i) {
            std::vector<Got> got = read_memory(*bytes, enc);
            *ok = got.size() == want->size();
            for (size_t k = 0; *ok && k < got.size(); ++k) *ok = got[k].text == (*want)[k].text;
        }
    };
    bool ok_a, ok_b;
    // The threads get pointers to locals of this test, which is sound because both are joined
    // before those go out of scope. Each writes a flag of its own, read only after its join.
    std::thread ta(run, &a, "cp850", &want_a, &ok_a), tb(run, &b, "SHIFT_JIS", &want_b, &ok_b);
    ta.join();
    tb.join();
    EXPECT_TRUE(ok_a);
    EXPECT_TRUE(ok_b);
}

TEST(Api, NullsAndBadOptionsAreArgumentErrors)
{
    varonel_reader* r;
    // With nowhere to put a reader there is nothing to close. The other failed opens here do give
    // one, and each is closed before r is used again.
    EXPECT_EQ(varonel_open_memory(nullptr, 0, nullptr, nullptr), VARONEL_E_ARGUMENT);
    EXPECT_EQ(varonel_open_memory(nullptr, 5, nullptr, &r), VARONEL_E_ARGUMENT);
    varonel_close(r);
    // 7 is neither of the two error modes. The empty input of the next call is acceptable in
    // itself, so the option alone is at fault.
    varonel_options o = opts(nullptr, 7, 0);
    EXPECT_EQ(varonel_open_memory("", 0, &o, &r), VARONEL_E_ARGUMENT);
    varonel_close(r);
    EXPECT_EQ(varonel_open_callback(nullptr, nullptr, nullptr, &r), VARONEL_E_ARGUMENT);
    varonel_close(r);
    EXPECT_EQ(varonel_next(nullptr, nullptr), VARONEL_E_ARGUMENT);
    // Closing a null reader has to be harmless, as free is.
    varonel_close(nullptr);
    // The header the test was compiled with and the library it is linked to must be of the same
    // version.
    EXPECT_STREQ(varonel_version(), VARONEL_VERSION_STRING);
}

TEST(Api, EveryCodeHasAStaticText)
{
    const int codes[] = {VARONEL_OK,     VARONEL_ENTRY,   VARONEL_W_DECODE,   VARONEL_E_OPEN,
                         VARONEL_E_READ, VARONEL_E_NOMEM, VARONEL_E_ENCODING, VARONEL_E_ARGUMENT};
    std::set<std::string> texts;
    for (int c : codes) {
        ASSERT_NE(varonel_strerror(c), nullptr) << c;
        // A set drops repeated texts, so two codes sharing one would make it smaller than the
        // list. A new code should be added to the list to be covered.
        texts.insert(varonel_strerror(c));
    }
    EXPECT_EQ(texts.size(), std::size(codes));  // each its own
    EXPECT_STREQ(varonel_strerror(VARONEL_E_NOMEM), "out of memory");
    // Numbers outside the known codes, on either side, get a fixed text and not a null pointer.
    EXPECT_STREQ(varonel_strerror(-99), "unknown result code");
    EXPECT_STREQ(varonel_strerror(99), "unknown result code");
}

TEST(Api, OptionsAreReadOnlyAsFarAsTheirSize)
{
    // A decoding error in strict mode, and no ".MEM" added: what options
    // beyond the size would change.
    std::vector<unsigned char> bytes = mem_bytes("C A \"\\x81\"\n");
    varonel_options o;
    std::memset(&o, 0x7F, sizeof o);  // what follows the caller's fields is anything
    // Cuts the options off just before the error mode, so size and encoding are the fields that
    // count. The 0x7F bytes behind them stand for whatever a shorter struct would have after it,
    // and would be refused as an error mode if they were read.
    o.size = offsetof(varonel_options, errors);
    o.encoding = "cp1252";
    varonel_reader* r;
    ASSERT_EQ(varonel_open_memory(bytes.data(), bytes.size(), &o, &r), VARONEL_OK)
        << varonel_errmsg(r);
    varonel_entry e;
    // Byte 0x81 has no character in cp1252, so a plain entry and not a warning shows that the
    // default mode was used.
    EXPECT_EQ(next(r, e), VARONEL_ENTRY);  // replace: the default
    EXPECT_STREQ(e.text, "\xEF\xBF\xBD");
    varonel_close(r);

    // Without a size the options are not read at all.
    o.size = 0;
    EXPECT_EQ(varonel_open_memory(bytes.data(), bytes.size(), &o, &r), VARONEL_E_ARGUMENT);
    // The message has to lead the caller to the function that sets the size.
    EXPECT_NE(std::string(varonel_errmsg(r)).find("varonel_options_init"), std::string::npos);
    varonel_close(r);

    varonel_options init = VARONEL_OPTIONS_INIT, called;
    // Filled with other bytes first, so that a field the function leaves unset shows as a
    // difference from the macro's struct.
    std::memset(&called, 0x7F, sizeof called);
    varonel_options_init(&called);
    EXPECT_EQ(init.size, sizeof(varonel_options));
    EXPECT_EQ(std::memcmp(&init, &called, sizeof init), 0);
}

TEST(Api, TheEntryIsTheReadersAndNullAfterTheEnd)
{
    std::vector<unsigned char> bytes = mem_bytes("L A T\nL B F\n");
    varonel_reader* r;
    ASSERT_EQ(varonel_open_memory(bytes.data(), bytes.size(), nullptr, &r), VARONEL_OK);
    const varonel_entry *first, *second, *end = first;
    ASSERT_EQ(varonel_next(r, &first), VARONEL_ENTRY);
    // Looked at before the next call, after which the entry may hold the values of the second one.
    EXPECT_EQ(first->logical, 1);
    ASSERT_EQ(varonel_next(r, &second), VARONEL_ENTRY);
    // The first entry takes 32 bytes of header and one of value.
    EXPECT_EQ(second->offset, 33);
    EXPECT_EQ(second->logical, 0);
    EXPECT_EQ(varonel_next(r, &end), VARONEL_END);
    EXPECT_EQ(end, nullptr);
    varonel_close(r);
}

TEST_F(Paths, AFailedOpenIsWhatNextSaysToo)
{
    varonel_reader* r;
    ASSERT_EQ(varonel_open_path((dir / "gone.mem").c_str(), nullptr, &r), VARONEL_E_OPEN);
    // Copied, so that the check further down compares the later message with the words of this
    // moment and not with the reader's own buffer.
    std::string message = varonel_errmsg(r);
    EXPECT_NE(message.find("No such file or directory"), std::string::npos) << message;
    const varonel_entry* e;
    // Asked twice, to show that the error is not used up by the first call: code, message and
    // system error all stay as the open left them.
    EXPECT_EQ(varonel_next(r, &e), VARONEL_E_OPEN);
    EXPECT_EQ(varonel_next(r, &e), VARONEL_E_OPEN);
    EXPECT_EQ(varonel_errmsg(r), message);
    EXPECT_EQ(varonel_os_error(r), ENOENT);
    varonel_close(r);
}

// The verdict after the walk, and the malformed code beside its text.
TEST(WellFormed, TheVerdictOfAWalk)
{
    // The first two entries take 33 and 40 bytes, so what is added next starts at 73, the offset
    // the verdict must give.
    std::vector<unsigned char> late = mem_bytes("L A T\nN B 1\n");
    // Eleven bytes of name and the type byte 0xC5, which is the letter E with bit 7 set. Twenty
    // zero bytes then complete the 32 of a header.
    late.insert(late.end(), {'B', 'A', 'D', 0, 0, 0, 0, 0, 0, 0, 0, 0xC5});
    late.resize(late.size() + 20);
    std::vector<unsigned char> unnamed = mem_bytes("L A T\n");
    // Changes the name from A to 1, and a name may not begin with a digit.
    unnamed[0] = '1';
    const struct {
        const char* what;
        std::vector<unsigned char> bytes;
        const char* verdict;  // NULL: a .MEM file
        int64_t offset;
    } cases[] = {
        {"a sample", slurp(sample("basic.mem")), nullptr, 0},
        {"no variables, the end mark", {0x1A}, nullptr, 0},
        {"no bytes", {}, "the file is empty", 0},
        {"a bad type after good entries", late, "an unknown type", 73},
        {"a bad name", unnamed, "not a variable name", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        varonel_reader* r;
        ASSERT_EQ(varonel_open_memory(c.bytes.data(), c.bytes.size(), nullptr, &r), VARONEL_OK);
        varonel_entry e;
        int rc;
        // The walk does not stop at a malformed entry, so the verdict is asked for after its end.
        // Inside the loop the code and the text of an entry must agree, a null text going with the
        // well-formed code.
        while ((rc = next(r, e)) > 0) {
            EXPECT_EQ(e.malformed == nullptr, e.malformed_code == VARONEL_WELL_FORMED);
            if (e.malformed_code == VARONEL_MALFORMED_TYPE) {
                EXPECT_STREQ(e.malformed, "an unknown type");
            }
            if (e.malformed_code == VARONEL_MALFORMED_NAME) {
                EXPECT_STREQ(e.malformed, "not a variable name");
            }
        }
        EXPECT_EQ(rc, VARONEL_END);
        // A start value that no case expects, so an offset the library fails to set is noticed.
        int64_t offset = -1;
        const char* verdict = varonel_verdict(r, &offset);
        if (!c.verdict) {
            EXPECT_EQ(verdict, nullptr) << verdict;
        } else {
            EXPECT_STREQ(verdict, c.verdict);
            EXPECT_EQ(offset, c.offset);
        }
        varonel_close(r);
    }
}

TEST(Encodings, TheLibraryListsAndKnowsItsOwn)
{
    std::vector<std::string> builtin;
    // The list is read by index until the library answers null, so no count has to be kept here.
    for (size_t i = 0; varonel_builtin_encoding(i); ++i)
        builtin.push_back(varonel_builtin_encoding(i));
    // The order counts as well as the names, so a page added to the library has to be added here
    // at the same place.
    EXPECT_EQ(builtin, (std::vector<std::string>{"cp437", "cp850", "cp852", "cp866", "cp1250",
                                                 "cp1251", "cp1252", "latin1", "utf-8"}));
    for (const std::string& name : builtin)
        EXPECT_TRUE(varonel_encoding_known(name.c_str())) << name;
    // Other spellings and capitals are known too, and so is an encoding that is not in the list
    // above but that the system can convert.
    const std::pair<const char*, bool> names[] = {
        {"CP437", true},     {"iso-8859-1", true},        {"utf8", true},
        {"SHIFT_JIS", true}, {"no-such-encoding", false}, {"", false},
        {nullptr, false},
    };
    for (const auto& [name, known] : names)
        EXPECT_EQ(varonel_encoding_known(name) != 0, known) << (name ? name : "NULL");
}

}  // namespace

// The day number is the library's, once: a date's truncated, a timestamp's
// floored after its rounding, there out of range too, and absent where the
// value names no day.
TEST(Types, TheDayNumberOfDatesAndTimestamps)
{
    // Dates cut the fraction off towards zero, so -2000.5 gives -2000; timestamps go down, so the
    // same value gives -2001. 1e12 is far beyond the calendar but still a whole number of days, so
    // its day is given. -1e300 does not fit 64 bits and has none, like NaN, the empty values and a
    // plain number.
    const struct {
        const char* description;
        int has_day;
        int64_t day;
    } cases[] = {
        {"D A 2448000.9", 1, 2448000},
        {"D A -2000.5", 1, -2000},
        {"T A -2000.5", 1, -2001},
        {"T A 2448000.999999999", 1, 2448001},
        {"D A 1e12", 1, 1000000000000},
        {"T A 1e12", 1, 1000000000000},
        {"D A -1e300", 0, 0},
        {"D A nan", 0, 0},
        {"D A empty", 0, 0},
        {"T A 0", 0, 0},
        {"N A 5", 0, 0},
        {"T A -inf", 0, 0},
    };
    for (const auto& c : cases) {
        std::vector<Got> got = read_memory(mem_bytes(std::string(c.description) + "\n"));
        ASSERT_EQ(got.size(), 1u) << c.description;
        EXPECT_EQ(got[0].e.has_day_number, c.has_day) << c.description;
        // Without a day number the field has no meaning and is not compared.
        if (c.has_day) {
            EXPECT_EQ(got[0].e.day_number, c.day) << c.description;
        }
    }
    std::vector<Got> t = read_memory(mem_bytes("T A 2448000.524268391\n"));
    ASSERT_EQ(t.size(), 1u);
    const varonel_entry& e = t[0].e;
    // The fraction counts from midnight: 0.524268391 of a day is 45296789 milliseconds, which is
    // 12 hours, 34 minutes, 56 seconds and 789 milliseconds. The calendar date and the day number
    // must name the same day.
    EXPECT_EQ(e.date.julian_day, e.day_number);
    EXPECT_EQ((std::vector<int>{e.hour, e.minute, e.second, e.fraction_ms}),
              (std::vector<int>{12, 34, 56, 789}));
}

// The names and the field table answer any number, and never with NULL.
TEST(Api, KindAndSpecialNamesAndFields)
{
    EXPECT_STREQ(varonel_kind_name(VARONEL_TIMESTAMP), "timestamp");
    EXPECT_STREQ(varonel_special_name(VARONEL_SPECIAL_NEG_INF), "-inf");
    // Zero is no kind either, so a zeroed entry is called unknown and has no fields.
    for (int k : {-1, 0, 99}) {
        EXPECT_STREQ(varonel_kind_name(k), "unknown");
        EXPECT_EQ(varonel_kind_fields(k), 0u);
    }
    for (int k : {-1, 99}) EXPECT_STREQ(varonel_special_name(k), "unknown");
    // The mask lets a number have further fields, whereas the line after it demands that an other
    // type has its decimals and nothing more.
    EXPECT_EQ(varonel_kind_fields(VARONEL_NUMBER) & (VARONEL_FIELD_WIDTH | VARONEL_FIELD_DECIMALS),
              unsigned(VARONEL_FIELD_WIDTH | VARONEL_FIELD_DECIMALS));
    EXPECT_EQ(varonel_kind_fields(VARONEL_OTHER), unsigned(VARONEL_FIELD_DECIMALS));
    EXPECT_TRUE(varonel_kind_fields(VARONEL_TIMESTAMP) & VARONEL_FIELD_TIME);
    EXPECT_FALSE(varonel_kind_fields(VARONEL_DATE) & VARONEL_FIELD_TIME);
}

// The sentences the programs print: the replacement's names the code page
// the reader decodes with, "auto"'s choice included.
TEST(Api, TheSentencesOfAReader)
{
    // The entries take 37, 42 and 39 bytes, so D starts at 118. Seven bytes lie above 0x7F, and
    // six of them are letters in cp1252; the seventh, 0x81, has no character there. This is where
    // the 6 of the 7 below comes from.
    std::vector<unsigned char> bytes = mem_bytes("C A \"caf\\xE9\"\nC B \"\\xE9lan d\\xE9j\\xE0\"\n"
                                                 "C C \"r\\xE9sum\\xE9\"\nC D \"a\\x81b\"\n");
    varonel_options o = opts("auto", VARONEL_ERRORS_REPLACE, 0);
    varonel_reader* r;
    ASSERT_EQ(varonel_open_memory(bytes.data(), bytes.size(), &o, &r), VARONEL_OK);
    const varonel_entry* e;
    std::string replaced;
    while (varonel_next(r, &e) > 0) {
        // Asked after each entry, since the sentence is about the current one and is null when
        // nothing in it was replaced. It is copied at once, before the next call.
        const char* line = varonel_say(r, VARONEL_SAY_REPLACED);
        EXPECT_EQ(line != nullptr, e->replaced > 0);
        if (line) replaced = line;
    }
    EXPECT_EQ(replaced, "variable D at offset 118 has bytes with no character in cp1252; written "
                        "as U+FFFD, here and wherever they recur");
    EXPECT_EQ(std::string(varonel_say(r, VARONEL_SAY_ENCODING))
                  .rfind("--encoding=auto read it as cp1252: it reads 6 of the 7", 0),
              0u)
        << varonel_say(r, VARONEL_SAY_ENCODING);
    EXPECT_STREQ(varonel_say(r, VARONEL_SAY_DIALECT),
                 "dialect dbase (every type byte has bit 7 set)");
    // Null means that there is nothing to say: the walk found no fault. The next check asks for a
    // sentence that does not exist and must get the same answer.
    EXPECT_EQ(varonel_say(r, VARONEL_SAY_VERDICT), nullptr);
    EXPECT_EQ(varonel_say(r, 0), nullptr);
    varonel_close(r);

    std::vector<unsigned char> bad = mem_bytes("L A T\n");
    bad[0] = '1';
    o.encoding = nullptr;
    ASSERT_EQ(varonel_open_memory(bad.data(), bad.size(), &o, &r), VARONEL_OK);
    // The entries do not matter here, but the walk has to reach its end before the verdict is
    // asked for.
    while (varonel_next(r, &e) > 0) {}
    EXPECT_STREQ(varonel_say(r, VARONEL_SAY_VERDICT),
                 "does not look like a .MEM file from offset 0 (not a variable name)");
    // Neither "auto" nor a mark in the file chose the encoding, so there is no choice to explain.
    EXPECT_EQ(varonel_say(r, VARONEL_SAY_ENCODING), nullptr);
    varonel_close(r);
    EXPECT_EQ(varonel_say(nullptr, VARONEL_SAY_VERDICT), nullptr);
}
