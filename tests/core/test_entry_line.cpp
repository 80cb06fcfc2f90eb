#include "entry_line.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fixture.h"

namespace {

std::string desktop_line(const std::vector<unsigned char>& e)
{
    char line[LINE_BUF_SIZE];
    if (!disp_entry(e.data(), e.size(), line)) return "(invalid)";
    return line;
}

std::string console_line(const std::vector<unsigned char>& e)
{
    MEM_PARTS p = mem_parts(e.data(), e.size());
    std::string text(DOS_LINE_MAX + 4 * p.name_len, '\0');
    size_t n = dos_entry_line(p.mem, p.name, p.name_len, p.value, p.got, text.data(), text.size());
    EXPECT_EQ(n, std::strlen(text.c_str()));
    text.resize(n);
    return text;
}

const std::string A55(55, 'A');

struct LineCase {
    const char* description;
    std::string desktop;
    std::string console;
};

const LineCase kLines[] = {
    // Character values: shown length, view, the Screen Save case.
    {"C CUSTNAME \"Smith\"", "CUSTNAME    \t( C,   5)\t  'Smith'",
     "\nCUSTNAME    ( C,   5)  Smith"},
    {"C TENCHARSXX \"x\"", "TENCHARSXX  \t( C,   1)\t  'x'", "\nTENCHARSXX  ( C,   1)  x"},
    {"C E \"\"", "E           \t( C,   0)\t  ''", "\nE           ( C,   0)  "},
    {"C E len=0 dec=0 cut=32", "E           \t( C,  -1)\t  ''", "\nE           ( C,  -1)  "},
    {"C S repeat=4096 \"A\"", "S           \t( C, 4096)\t  <Screen Save>",
     "\nS           ( C, 4096)  " + A55},
    {"C S repeat=4000 \"A\"", "S           \t( C, 4000)\t  '" + A55 + "'",
     "\nS           ( C, 4000)  " + A55},
    {"C S repeat=40000 \"A\"", "S           \t( C, 40000)\t  '" + A55 + "'",
     "\nS           ( C, 40000)  " + A55},
    {"C CTRL \"A\\rB\"", "CTRL        \t( C,   3)\t  'A<0D>'", "\nCTRL        ( C,   3)  A<0D>"},
    // Dates, numbers, logicals; bit 7 of the type byte is ignored.
    {"D DOB 2448000", "DOB         \t( D,   8)\t  1990/04/18",
     "\nDOB         ( D,   8)  1990/04/18"},
    {"D DOB 2448000.9 type=0x44", "DOB         \t( D,   8)\t  1990/04/18",
     "\nDOB         ( D,   8)  1990/04/18"},
    {"D NONE empty", "NONE        \t( D,   8)\t  //", "\nNONE        ( D,   8)  //"},
    {"D FAR 9000001", "FAR         \t( D,   8)\t  //", "\nFAR         ( D,   8)  //"},
    {"L NO F", "NO          \t( L,   1)\t  .F.", "\nNO          ( L,   1)  .F."},
    {"L YES 1", "YES         \t( L,   1)\t  .T.", "\nYES         ( L,   1)  .T."},
    {"L YES T type=0x4C", "YES         \t( L,   1)\t  .T.", "\nYES         ( L,   1)  .T."},
    {"N RATE 3.5", "RATE        \t( N,   8)\t  3.5", "\nRATE        ( N,   8)  3.5"},
    {"N BIG 1234567", "BIG         \t( N,   8)\t  1.23457E+006",
     "\nBIG         ( N,   8)  1.23457E+06"},
    {"N Z 0", "Z           \t( N,   8)\t  0", "\nZ           ( N,   8)  0"},
    // Other types show mlen and mdec; lower-case letters are other types.
    {"X ODD len=5 dec=2", "ODD         \t( X,  5.2)  ", "\nODD         ( X,  5.2)  "},
    {"c LOW len=255 dec=255", "LOW         \t( c, 255.255)  ", "\nLOW         ( c, 255.255)  "},
    {"c LOW type=0x63", "LOW         \t( c,  0.0)  ", "\nLOW         ( c,  0.0)  "},
    // An array's line shows its shape there: rows, then columns (0 for one
    // dimension); its elements are lines of their own.
    {"A ARR 2x3 type=0x41", "ARR         \t( A,  2.3)  ", "\nARR         ( A,  2.3)  "},
    {"A ONE 3", "ONE         \t( A,  3.0)  ", "\nONE         ( A,  3.0)  "},
    {"A BIG 65535x65535", "BIG         \t( A, 65535.65535)  ", "\nBIG         ( A, 65535.65535)  "},
    // A type byte of 0 would end the line at its letter: shown as '?'.
    {"X ELEVENCHARS type=0x00 len=1", "ELEVENCHARS  \t( ?,  1.0)  ", "\nELEVENCHARS  ( ?,  1.0)  "},
    {"X Z type=0x80 len=1", "Z           \t( ?,  1.0)  ", "\nZ           ( ?,  1.0)  "},
    // Bytes of a name or a type letter that are not printable reach the
    // console as "<HH>"; the name is padded by what is shown.
    {"X \"\\x1B]0;T\\x07\" len=1", "\x1B]0;T\x07      \t( X,  1.0)  ",
     "\n<1B>]0;T<07>  ( X,  1.0)  "},
    {"L \"\\x9B2J\\x7F\" T",
     "\x9B"
     "2J\x7F        \t( L,   1)\t  .T.",
     "\n<9B>2J<7F>  ( L,   1)  .T."},
    {"X \"A\\x1BB\" type=0x1B len=2",
     "A\x1B"
     "B         \t( \x1B,  2.0)  ",
     "\nA<1B>B      ( <1B>,  2.0)  "},
    // Numbers without a value: infinities and NaN.
    {"N INF 1e999", "INF         \t( N,   8)\t  INF", "\nINF         ( N,   8)  INF"},
    {"N NINF -1e999", "NINF        \t( N,   8)\t  -INF", "\nNINF        ( N,   8)  -INF"},
    {"N NAN nan", "NAN         \t( N,   8)\t  NAN", "\nNAN         ( N,   8)  NAN"},
    {"N NAN -nan", "NAN         \t( N,   8)\t  NAN", "\nNAN         ( N,   8)  NAN"},
    // Dates that have no day number.
    {"D NAN nan", "NAN         \t( D,   8)\t  //", "\nNAN         ( D,   8)  //"},
    {"D LOW -3e9", "LOW         \t( D,   8)\t  //", "\nLOW         ( D,   8)  //"},
    {"D INF -1e999", "INF         \t( D,   8)\t  //", "\nINF         ( D,   8)  //"},
    {"D NEG -2000.7", "NEG         \t( D,   8)\t  -4716/-4/-20",
     "\nNEG         ( D,   8)  -4716/-4/-20"},
    // Values cut short by the end of the data show only what is there.
    {"C CUT \"Hello\" cut=35", "CUT         \t( C,   5)\t  'Hel'", "\nCUT         ( C,   5)  Hel"},
    {"N CUT 3.5 cut=39", "CUT         \t( N,   8)\t  ", "\nCUT         ( N,   8)  "},
    {"D CUT 2448000 cut=32", "CUT         \t( D,   8)\t  ", "\nCUT         ( D,   8)  "},
    {"L CUT T cut=32", "CUT         \t( L,   1)\t  ", "\nCUT         ( L,   1)  "},
    // Visual FoxPro's types: the width and decimals, then the value.
    {"Y PACURRENCY 40.2090", "PACURRENCY  \t( Y, 21.4)  40.2090",
     "\nPACURRENCY  ( Y, 21.4)  40.2090"},
    {"Y N -0.0001 len=0 dec=0", "N           \t( Y,  0.0)  -0.0001",
     "\nN           ( Y,  0.0)  -0.0001"},
    {"Y CUT 1 cut=39", "CUT         \t( Y, 21.4)  ", "\nCUT         ( Y, 21.4)  "},
    {"0 PAARRAY L", "PAARRAY     \t( 0,  1.0)  .NULL.", "\nPAARRAY     ( 0,  1.0)  .NULL."},
    // Both timestamps: the date, the time of day with its fraction cut.
    {"T STAMP 2448000.524268391", "STAMP       \t( T,  8.0)  1990/04/18 12:34:56",
     "\nSTAMP       ( T,  8.0)  1990/04/18 12:34:56"},
    {"T S 2458491.738402778 type=0x54 len=0", "S           \t( T,  0.0)  2019/01/07 17:43:18",
     "\nS           ( T,  0.0)  2019/01/07 17:43:18"},
    {"T S 2448000.99999 type=0x54", "S           \t( T,  8.0)  1990/04/18 23:59:59",
     "\nS           ( T,  8.0)  1990/04/18 23:59:59"},
    {"T S 0 type=0x54", "S           \t( T,  8.0)  //", "\nS           ( T,  8.0)  //"},
    // H takes C's form; long names are shown whole, the line going on
    // after them as after a ten-character name.
    {"H PABROWSEPROD \"codbrow=1\\x01\"", "PABROWSEPROD  \t( H,  10)\t  'codbrow=1<01>'",
     "\nPABROWSEPROD  ( H,  10)  codbrow=1<01>"},
    {"H H \"a\x01\"", "H           \t( H,   2)\t  'a<01>'", "\nH           ( H,   2)  a<01>"},
    {"L PALOGICFALSE F", "PALOGICFALSE  \t( L,   1)\t  .F.", "\nPALOGICFALSE  ( L,   1)  .F."},
    {"C ELEVENCHARS long=1 \"x\"", "ELEVENCHARS  \t( C,   1)\t  'x'",
     "\nELEVENCHARS  ( C,   1)  x"},
    {"N PA\x1BLONGNAMES 1", "PA\x1BLONGNAMES  \t( N,   8)\t  1", "\nPA<1B>LONGNAMES  ( N,   8)  1"},
    // A long name cut by the end of the file shows what is there.
    {"C PACUSTOMERNAME \"x\" cut=40", "PACUST      \t( C,   1)\t  ''", "\nPACUST      ( C,   1)  "},
};

TEST(EntryLine, BothFormsByType)
{
    for (const LineCase& c : kLines) {
        std::vector<unsigned char> e = mem_bytes(c.description);
        EXPECT_EQ(desktop_line(e), c.desktop) << c.description;
        EXPECT_EQ(console_line(e), c.console) << c.description;
    }
}

TEST(EntryLine, LongNameIsShownWholeInTheConsoleForm)
{
    std::string name(300, 'N');
    std::vector<unsigned char> e = mem_bytes("L " + name + " T");
    EXPECT_EQ(console_line(e), "\n" + name + "  ( L,   1)  .T.");
}

// An element's name carries its index, counted in the name's padding; a
// name made longer than 10 characters so goes on as a 10-character one does.
TEST(EntryLine, ArrayElementsShowTheirIndex)
{
    const struct {
        const char* description;
        MEM_INDEX index;
        std::string desktop, console;
    } cases[] = {
        {"C STAFF \"x\"", {1, 2}, "STAFF[1,2]  \t( C,   1)\t  'x'", "\nSTAFF[1,2]  ( C,   1)  x"},
        {"N MONTHS 31", {3, 0}, "MONTHS[3]   \t( N,   8)\t  31", "\nMONTHS[3]   ( N,   8)  31"},
        {"L TENCHARSXX T",
         {12, 3},
         "TENCHARSXX[12,3]  \t( L,   1)\t  .T.",
         "\nTENCHARSXX[12,3]  ( L,   1)  .T."},
        {"D A 2448000",
         {65535, 65535},
         "A[65535,65535]  \t( D,   8)\t  1990/04/18",
         "\nA[65535,65535]  ( D,   8)  1990/04/18"},
        // The console counts a byte shown as "<HH>" as four characters.
        {"L \"\x1B\" F",
         {1, 0},
         "\x1B[1]        \t( L,   1)\t  .F.",
         "\n<1B>[1]     ( L,   1)  .F."},
        // A long name, whole, then the index.
        {"C ELEVENCHARS long=1 \"x\"",
         {2, 0},
         "ELEVENCHARS[2]  \t( C,   1)\t  'x'",
         "\nELEVENCHARS[2]  ( C,   1)  x"},
        // Row 0 is no element: the plain line.
        {"N PLAIN 1", {0, 5}, "PLAIN       \t( N,   8)\t  1", "\nPLAIN       ( N,   8)  1"},
    };
    for (const auto& c : cases) {
        std::vector<unsigned char> e = mem_bytes(c.description);
        char line[LINE_BUF_SIZE];
        ASSERT_EQ(disp_entry_at(e.data(), e.size(), &c.index, line), 1) << c.description;
        EXPECT_EQ(std::string(line), c.desktop) << c.description;
        char text[DOS_LINE_MAX];
        MEM_PARTS p = mem_parts(e.data(), e.size());
        size_t n = dos_entry_line_at(p.mem, p.name, p.name_len, p.value, p.got, &c.index, text,
                                     sizeof text);
        EXPECT_EQ(std::string(text, n), c.console) << c.description;
    }
}

// The walks' placing of entries: elements in row order, an array cut short
// by an entry of another name, arrays one after another, an element of no
// array (a scalar of the same name before the array) left plain.
TEST(EntryLine, ArrayPlacesFollowTheWalk)
{
    std::vector<unsigned char> bytes =
        mem_bytes("N M 1\nA M 2x2\nC M \"a\"\nN M 2\nL M T\nD M 2448000\nN M 3\n"
                  "A V 3\nC V \"x\"\nC W \"y\"\nA E 1\nA F 2\nN F 1\nN F 2\nN F 3\n");
    std::vector<std::string> got;
    MEM_WALK walk = mem_walk_begin(bytes.data(), bytes.size());
    MEM_ARRAY_WALK array{};
    const unsigned char* entry;
    size_t avail;
    while (mem_walk_next(&walk, &entry, &avail)) {
        MEM_INDEX ix;
        MEM_PARTS p = mem_parts(entry, avail);
        mem_array_place(&array, p.name, p.name_len, mem_value(p.mem, p.value, p.got),
                        entry - bytes.data(), &ix);
        char line[LINE_BUF_SIZE];
        ASSERT_EQ(disp_entry_at(entry, avail, &ix, line), 1);
        got.push_back(std::string(line).substr(0, std::string(line).find(' ')));
    }
    std::vector<std::string> want = {"M",    "M", "M[1,1]", "M[1,2]", "M[2,1]", "M[2,2]", "M", "V",
                                     "V[1]", "W", "E",      "F",      "F[1]",   "F[2]",   "F"};
    EXPECT_EQ(got, want);
}

TEST(EntryLine, NameTestFailureLeavesTheLineAlone)
{
    std::vector<unsigned char> e = mem_bytes("C ELEVENCHARS \"a\"");
    char line[LINE_BUF_SIZE];
    std::strcpy(line, "before");
    EXPECT_EQ(disp_entry(e.data(), e.size(), line), 0);
    EXPECT_STREQ(line, "before");
    // The console form has no name test; its name stops at the header's end.
    EXPECT_EQ(console_line(e).substr(0, 18), "\nELEVENCHARS<C3>  ");
}

TEST(EntryLine, ConsoleNameWithoutNulStopsAtTheHeader)
{
    std::vector<unsigned char> e(40, 'N');  // type 'N', its 8 value bytes all 'N'
    std::string line = console_line(e);
    EXPECT_EQ(line.substr(0, 33), "\n" + std::string(32, 'N'));
    EXPECT_EQ(line.substr(33, 8), "  ( N,  ");
}

TEST(EntryLine, LongestLinesFitTheirBuffers)
{
    // A ten-character name, a five-digit length and a view of 58
    // characters: 54 printable bytes, then a hex item past the limit.
    std::vector<unsigned char> c =
        mem_bytes("C TENCHARSXX repeat=65534 \"" + std::string(54, 'A') + "\\x01\"");
    std::string desktop = desktop_line(c);
    EXPECT_EQ(desktop, "TENCHARSXX  \t( C, 65534)\t  '" + std::string(54, 'A') + "<01>'");
    EXPECT_EQ(desktop.size(), 87u);
    EXPECT_LT(console_line(c).size(), DOS_LINE_MAX);

    // The console's longest: a header without a NUL, every byte shown as
    // "<HH>", and a character value of 65534 with a view of 58 characters.
    std::vector<unsigned char> h(32 + 65535, 0x01);
    std::fill(h.begin(), h.begin() + 32, 0x9B);
    h[11] = 0xC3;
    h[16] = h[17] = 0xFF;
    std::string console = console_line(h);
    EXPECT_EQ(console.size(),
              std::string("\n").size() + 32 * 4 + std::string("  ( C, 65534)  ").size() + 56);
    std::string view;
    for (int i = 0; i < 14; ++i) view += "<01>";
    EXPECT_EQ(console.substr(console.size() - 64), "65534)  " + view);
}

TEST(View, PrintableBytesAndHexItems)
{
    struct Case {
        std::string bytes;
        int len;
        std::string view;
    } cases[] = {
        {"Hello", 5, "Hello"},
        {"Hello", 3, "Hel"},
        {"A\rB", 3, "A<0D>"},  // the B is not taken
        {"\xE9\x7F \x7E", 10, "<E9><7F> ~"},
        {std::string("a\0b", 3), 10, "a<00>b"},  // a NUL is no end
        {std::string(55, '\x01'), 55,
         [] {
             std::string s;
             for (int i = 0; i < 14; ++i) s += "<01>";
             return s;
         }()},
        {std::string(60, 'x'), 55, std::string(55, 'x')},
        {"Hello", 0, ""},
        {"Hello", -1, ""},
    };
    for (const Case& c : cases) {
        const auto* p = reinterpret_cast<const unsigned char*>(c.bytes.data());
        EXPECT_EQ(str2view(p, c.len, c.bytes.size()), c.view)
            << "'" << c.bytes << "' limit " << c.len;
    }
}

TEST(View, NeverReadsPastTheBytesGiven)
{
    // A heap block of exactly three bytes: AddressSanitizer catches any
    // read beyond it.
    std::vector<unsigned char> three = {'a', 'b', 'c'};
    EXPECT_STREQ(str2view(three.data(), 55, three.size()), "abc");
    EXPECT_STREQ(str2view(three.data(), 55, 0), "");
}

TEST(View, ByteToHex)
{
    EXPECT_EQ(byte2hex(0x00), 0x3030);
    EXPECT_EQ(byte2hex(0xFF), 0x4646);
    EXPECT_EQ(byte2hex(0x0D), 0x3044);
    EXPECT_EQ(byte2hex(0xA7), 0x4137);
}

TEST(FormatG, SixDigitsAndExponentWidth)
{
    struct Case {
        double v;
        const char* desktop;
        const char* console;
    } cases[] = {
        {0, "0", "0"},
        {3.5, "3.5", "3.5"},
        {-2.25, "-2.25", "-2.25"},
        {123456, "123456", "123456"},
        {999999.4, "999999", "999999"},
        {999999.5, "1E+006", "1E+06"},
        {1234567, "1.23457E+006", "1.23457E+06"},
        {0.0001, "0.0001", "0.0001"},
        {0.00001, "1E-005", "1E-05"},
        {-1e-7, "-1E-007", "-1E-07"},
        {1e20, "1E+020", "1E+20"},
        {1e100, "1E+100", "1E+100"},
        {-1.5e-300, "-1.5E-300", "-1.5E-300"},
        {0.1 + 0.2, "0.3", "0.3"},
    };
    for (const Case& c : cases) {
        char buf[32];
        EXPECT_EQ(std::string(buf, format_g(c.v, 3, buf)), c.desktop) << c.v;
        EXPECT_EQ(std::string(buf, format_g(c.v, 2, buf)), c.console) << c.v;
    }
}

}  // namespace
