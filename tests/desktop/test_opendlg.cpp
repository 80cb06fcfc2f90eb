// The Open dialog and the opening of the chosen file.
#include <gtest/gtest.h>

#include <QWidget>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "desk_session.h"
#include "opendlg.h"
#include "resources.h"
#include "varonel.h"
#include "windmain.h"

namespace {

// The main window's title at the moment of the call. The tests read it to tell which file is
// loaded: "Varonel - NAME" after a load, the plain program title while nothing has been opened.
std::string Caption()
{
    char sz[256];
    GetWindowText(hWndMain, sz, sizeof sz);
    return sz;
}

// Reads a control's text through a fixed buffer of 512 bytes, enough for the longest name typed
// here (128 characters); a longer text would come back cut.
std::string ItemText(HWND hDlg, int id)
{
    char sz[512];
    GetDlgItemText(hDlg, id, sz, sizeof sz);
    return sz;
}

// A directory with .mem files in both cases, other files and a subdirectory.
struct OpenFixture {
    // Tests declare the fixture before their Session, so the directory is destroyed after the
    // Session that lists it.
    ScratchDir dir;
    OpenFixture()
    {
        // The mixed case of alpha.mem and BETA.MEM is deliberate: both must match "*.mem", and
        // alpha must still come before BETA, which a plain byte comparison would reverse.
        dir.MemFile("alpha.mem", "N ALPHA 1\n");
        dir.MemFile("BETA.MEM", "N BETA 2\n");
        dir.MemFile("TEST.dbf", "N DBF 3\n");
        dir.MemFile("notes.txt", "N TXT 4\n");
        dir.SubDir("sub");
        dir.MemFile("sub/inner.mem", "N INNER 5\n");
    }
};

}  // namespace

// The chain describes what the user does and what is checked on the way; Run() at the end gives
// the program's exit code. Escape ends the dialog before CloseMain closes the main window.
TEST(OpenDialog, FirstListingShowsTheMemFilesTheDirectoriesAndTheSelectedPattern)
{
    OpenFixture fx;
    Session s;
    // A function rather than a handle, because no dialog exists yet at this point; s.dialog has to
    // be read when the step needs it.
    auto dlg = [&s] { return s.dialog; };
    s.ClickMenu("File", "Open...")
        .WaitDialog("Open")
        .Check("the first listing",
               [&] {
                   std::vector<std::string> lines = ListLines(GetDlgItem(s.dialog, IDC_FILELIST));
                   // Files come first, then directories in brackets. The pattern filters only the
                   // files: TEST.dbf and notes.txt are left out, while [..] and [sub] stay.
                   EXPECT_EQ(lines,
                             (std::vector<std::string>{"alpha.mem", "BETA.MEM", "[..]", "[sub]"}));
                   EXPECT_EQ(ItemText(s.dialog, IDC_NAMEEDIT), "*.mem");
                   // The low word is the start of the selection and the high word its end, so 0
                   // and 5 cover the five characters of "*.mem"; typing then replaces the pattern
                   // at once.
                   DWORD sel = WinTestEditSelection(GetDlgItem(s.dialog, IDC_NAMEEDIT));
                   EXPECT_EQ(LOWORD(sel), 0);
                   EXPECT_EQ(HIWORD(sel), 5) << "the whole pattern is selected";
                   EXPECT_EQ(GetFocus(), GetDlgItem(s.dialog, IDC_NAMEEDIT));
                   // The dialog shows the resolved path, so the expected one goes through
                   // canonical() too; otherwise a symbolic link on the way to the scratch
                   // directory would make them differ.
                   EXPECT_EQ(ItemText(s.dialog, IDC_DIRTEXT),
                             std::filesystem::canonical(fx.dir.path()).string());
               })
        .Key(dlg, Qt::Key_Escape)
        .Wait("ended", [&s] { return !IsWindow(s.dialog); })
        .CloseMain();
    EXPECT_EQ(s.Run(), 0);
}

// Selecting a line only fills the field; Enter acts on it. For PLAIN the field gets "PLAIN.",
// since a name with a dot gets no default extension, and that still opens the file PLAIN. The
// pattern "*" is entered a second time because PLAIN is created after the first listing and shows
// up only when the directory is listed again.
TEST(OpenDialog, SingleClicksFillTheNameField)
{
    OpenFixture fx;
    Session s;
    auto list = [&s] { return GetDlgItem(s.dialog, IDC_FILELIST); };
    auto edit = [&s] { return GetDlgItem(s.dialog, IDC_NAMEEDIT); };
    s.ClickMenu("File", "Open...")
        .WaitDialog("Open")
        .ClickLine(list, "BETA.MEM")
        .Settle()
        .Check("a file",
               [&] {
                   EXPECT_EQ(ItemText(s.dialog, IDC_NAMEEDIT), "BETA.MEM");
                   // Start 0 in the low word and end 8 in the high word: all eight characters of
                   // BETA.MEM are selected.
                   EXPECT_EQ(WinTestEditSelection(GetDlgItem(s.dialog, IDC_NAMEEDIT)),
                             DWORD(MAKELONG(0, 8)));
               })
        .ClickLine(list, "[sub]")
        .Settle()
        .Check("a directory", [&] { EXPECT_EQ(ItemText(s.dialog, IDC_NAMEEDIT), "sub/*.mem"); })
        // A file without an extension comes with a dot, so none is added.
        .Type(edit, "*")
        .Key(edit, Qt::Key_Return)
        .Settle()
        .Do("make a file without extension", [&fx] { fx.dir.MemFile("PLAIN", "N PLAIN 6\n"); })
        .Type(edit, "*")
        .Key(edit, Qt::Key_Return)
        .Settle()
        .ClickLine(list, "PLAIN")
        .Settle()
        .Check("a file without extension",
               [&] { EXPECT_EQ(ItemText(s.dialog, IDC_NAMEEDIT), "PLAIN."); })
        .Key(edit, Qt::Key_Return)
        .Wait("the dialog has ended", [&s] { return !IsWindow(s.dialog); })
        .Settle()
        .Check("loaded as typed", [] { EXPECT_EQ(Caption(), "Varonel - PLAIN."); })
        .CloseMain();
    EXPECT_EQ(s.Run(), 0);
}

// Follows the listed directory through three moves: down into sub, up again, and down once more
// before Escape. The dialog is then opened a second time to show that cancelling does not undo the
// move.
TEST(OpenDialog, DoubleClicksMoveIntoADirectoryAndBackUp)
{
    OpenFixture fx;
    // Resolved once, before the run, as the fixed point that the directory shown after each move
    // is compared with.
    std::string top = std::filesystem::canonical(fx.dir.path()).string();
    Session s;
    auto list = [&s] { return GetDlgItem(s.dialog, IDC_FILELIST); };
    s.ClickMenu("File", "Open...")
        .WaitDialog("Open")
        .ClickLine(list, "[sub]", true)
        .Settle()
        .Check("inside sub",
               [&] {
                   EXPECT_EQ(ListLines(list()), (std::vector<std::string>{"inner.mem", "[..]"}));
                   EXPECT_EQ(ItemText(s.dialog, IDC_NAMEEDIT), "*.mem");
                   EXPECT_EQ(ItemText(s.dialog, IDC_DIRTEXT), top + "/sub");
                   // The remembered directory is the part just entered, relative to the one before
                   // it, with its slash kept.
                   EXPECT_STREQ(szListDir, "sub/");
                   EXPECT_STREQ(szOpenExt, ".mem") << "the pattern's extension, as typed";
               })
        .ClickLine(list, "[..]", true)
        .Settle()
        .Check("back up",
               [&] {
                   EXPECT_EQ(ItemText(s.dialog, IDC_DIRTEXT), top);
                   // The same four lines as the first listing: alpha.mem, BETA.MEM, [..] and
                   // [sub].
                   EXPECT_EQ(ListLines(list()).size(), 4u);
                   EXPECT_STREQ(szListDir, "") << "the next opening must not climb again";
               })
        .ClickLine(list, "[sub]", true)
        .Settle()
        .Key([&s] { return s.dialog; }, Qt::Key_Escape)
        .Wait("ended", [&s] { return !IsWindow(s.dialog); })
        // The next opening lists where the last one left off.
        .ClickMenu("File", "Open...")
        .WaitDialog("Open")
        .Check("still inside sub",
               [&] {
                   EXPECT_EQ(ItemText(s.dialog, IDC_DIRTEXT), top + "/sub");
                   EXPECT_EQ(ListLines(list()), (std::vector<std::string>{"inner.mem", "[..]"}));
               })
        .ClickLine(list, "inner.mem", true)
        .Wait("the dialog has ended", [&s] { return !IsWindow(s.dialog); })
        .Settle()
        .Check("loaded",
               [] {
                   // The caption carries the bare file name; the directory it was opened from is
                   // not part of it.
                   EXPECT_EQ(Caption(), "Varonel - inner.mem");
                   EXPECT_EQ(ListLines(hWndList).size(), 1u);
               })
        .CloseMain();
    EXPECT_EQ(s.Run(), 0);
}

// Entering a pattern relists and keeps the dialog open. It also sets the extension added to later
// names, so "TEST" typed afterwards opens TEST.dbf and not TEST.MEM.
TEST(OpenDialog, APatternChangesTheListingAndTheDefaultExtension)
{
    OpenFixture fx;
    Session s;
    auto edit = [&s] { return GetDlgItem(s.dialog, IDC_NAMEEDIT); };
    s.ClickMenu("File", "Open...")
        .WaitDialog("Open")
        .Type(edit, "*.dbf")
        .Key(edit, Qt::Key_Return)
        .Settle()
        .Check("the .dbf files",
               [&] {
                   EXPECT_EQ(ListLines(GetDlgItem(s.dialog, IDC_FILELIST)),
                             (std::vector<std::string>{"TEST.dbf", "[..]", "[sub]"}));
                   EXPECT_STREQ(szOpenExt, ".dbf");
                   EXPECT_STREQ(szListDir, "") << "no directory part: the remembered one stays";
                   EXPECT_TRUE(IsWindow(s.dialog));
               })
        .Type(edit, "TEST")
        .Key(edit, Qt::Key_Return)
        .Wait("the dialog has ended", [&s] { return !IsWindow(s.dialog); })
        .Settle()
        .Check("TEST.dbf loaded",
               [] {
                   EXPECT_EQ(Caption(), "Varonel - TEST.dbf");
                   EXPECT_STREQ(szCurrentFile, "TEST.dbf");
               })
        .CloseMain();
    EXPECT_EQ(s.Run(), 0);
}

// Each of these tells the user and keeps the dialog open with the typed
// text; nothing is loaded.
TEST(OpenDialog, RefusedNamesKeepTheDialogOpen)
{
    OpenFixture fx;
    // One byte over the limit of 32767, the smallest size that must be refused.
    fx.dir.RawFile("BIG.MEM", std::vector<unsigned char>(32768, 0));
    // Past 4 GiB by a few bytes (sparse): its size cut to 32 bits would pass.
    std::filesystem::resize_file(fx.dir.RawFile("HUGE.MEM", {}), (1ull << 32) + 100);
    // The limit is 127 characters. 128 is too long as typed; 125 fits as typed but becomes 129
    // once ".MEM" is added, so it is refused for the same reason.
    std::string longName(128, 'n');
    std::string noRoomForExt(125, 'm');
    // What is typed, and the exact text of the box that answers it. "TEST" is looked for as
    // TEST.MEM, so the existing TEST.dbf does not help. Error 2 means the file is missing, error 3
    // its directory. The last pattern has 18 characters against the 13 allowed.
    struct {
        std::string typed;
        std::string text;
    } cases[] = {
        {"", "No filename specified."},
        {"TEST", "Error 2 opening TEST.MEM."},
        {"nodir/TEST.MEM", "Error 3 opening nodir/TEST.MEM."},
        {"BIG", "Not enough memory to load BIG.MEM.\nBIG.MEM exceeds 32767 bytes."},
        {"HUGE", "Not enough memory to load HUGE.MEM.\nHUGE.MEM exceeds 32767 bytes."},
        {longName, "The name is too long: at most 127 characters."},
        {noRoomForExt, "The name is too long: at most 127 characters."},
        {"*abcdefghijklm.mem", "The file pattern is too long: at most 13 characters."},
    };
    Session s;
    auto edit = [&s] { return GetDlgItem(s.dialog, IDC_NAMEEDIT); };
    s.ClickMenu("File", "Open...").WaitDialog("Open");
    // All cases run in one dialog, so each also shows that the refusal before it left the dialog
    // usable. The checks hold references to c, so the table must stay alive until Run() returns.
    for (auto& c : cases) {
        s.Type(edit, c.typed)
            .Key(edit, Qt::Key_Return)
            .AnswerBox(c.text, "Error")
            .Settle()
            .Check("the dialog stays", [&s, &c] {
                EXPECT_TRUE(IsWindow(s.dialog)) << c.typed;
                EXPECT_EQ(ItemText(s.dialog, IDC_NAMEEDIT), c.typed);
                // Still the first pattern, even after the overlong one: a refused pattern must not
                // replace the one in use.
                EXPECT_STREQ(szListSpec, "*.mem");
                EXPECT_STREQ(szCurrentFile, "");
            });
    }
    s.Key([&s] { return s.dialog; }, Qt::Key_Escape)
        .Wait("ended", [&s] { return !IsWindow(s.dialog); })
        .Check("nothing loaded",
               [] {
                   EXPECT_EQ(Caption(), "Varonel Display Mem Files");
                   EXPECT_FALSE(IsWindowVisible(hWndList));
                   EXPECT_EQ(hMemFile, 0);
               })
        .CloseMain();
    EXPECT_EQ(s.Run(), 0);
    // One box for each case and no more, so a refusal that reports twice fails here.
    EXPECT_EQ(s.boxes.size(), sizeof cases / sizeof cases[0]);
}

TEST(OpenDialog, TheLargestFileLoadsAndTheNextSizeDoesNot)
{
    // 32 + 32702 + 33 bytes, and the same with one byte more.
    ScratchDir dir;
    // PAD holds 32701 characters and a closing null, 32702 bytes, after a header of 32; LAST adds
    // a header of 32 and one byte of value. Together that is 32767. The "eof" line adds the one
    // byte that takes OVER.MEM past the limit.
    const std::string entries = "C PAD repeat=32701 \"A\"\nL LAST T\n";
    EXPECT_EQ(std::filesystem::file_size(dir.MemFile("MAX.MEM", entries)), 32767u);
    EXPECT_EQ(std::filesystem::file_size(dir.MemFile("OVER.MEM", entries + "eof\n")), 32768u);
    Session s;
    s.OpenByDialog("MAX")
        .Settle()
        .Check("32767 bytes load",
               [] {
                   EXPECT_EQ(Caption(), "Varonel - MAX.MEM");
                   std::vector<std::string> lines = ListLines(hWndList);
                   // ASSERT rather than EXPECT: it leaves this check at once, so lines[0] and
                   // lines[1] are not read from a list that is too short.
                   ASSERT_EQ(lines.size(), 2u);
                   // LAST is shown before PAD although it is stored after it: the list is in order
                   // of name, not of the file.
                   EXPECT_EQ(lines[0], "LAST        \t( L,   1)\t  .T.");
                   // 31 characters reach just past the start of the value: 12 for the name, a tab,
                   // 11 for type and length, a tab, two blanks and 'AAA with its quote. The rest
                   // of the long value is not compared.
                   EXPECT_EQ(lines[1].substr(0, 31), "PAD         \t( C, 32701)\t  'AAA");
               })
        .ClickMenu("File", "Open...")
        .WaitDialog("Open")
        .Type([&s] { return GetDlgItem(s.dialog, IDC_NAMEEDIT); }, "OVER")
        .Key([&s] { return GetDlgItem(s.dialog, IDC_NAMEEDIT); }, Qt::Key_Return)
        .AnswerBox("Not enough memory to load OVER.MEM.\nOVER.MEM exceeds 32767 bytes.", "Error")
        .Key([&s] { return s.dialog; }, Qt::Key_Escape)
        .Wait("ended", [&s] { return !IsWindow(s.dialog); })
        .Check("the first file stays", [] { EXPECT_EQ(Caption(), "Varonel - MAX.MEM"); })
        .CloseMain();
    EXPECT_EQ(s.Run(), 0);
}

TEST(OpenDialog, TheKeysOfTheDialog)
{
    OpenFixture fx;
    Session s;
    auto dlg = [&s] { return s.dialog; };
    // Asks for the focus anew at each step, so keys go wherever the previous Alt key moved it; the
    // name typed after Alt+N reaches the field only if that key worked.
    auto focus = [] { return GetFocus(); };
    s.ClickMenu("File", "Open...")
        .WaitDialog("Open")
        .Key(focus, Qt::Key_F, Qt::AltModifier)
        .Settle()
        .Check("Alt+F: the file list",
               [&s] { EXPECT_EQ(GetFocus(), GetDlgItem(s.dialog, IDC_FILELIST)); })
        .Key(focus, Qt::Key_N, Qt::AltModifier)
        .Settle()
        .Check("Alt+N: the name field",
               [&s] { EXPECT_EQ(GetFocus(), GetDlgItem(s.dialog, IDC_NAMEEDIT)); })
        .Type(focus, "alpha.mem")
        .Key(dlg, Qt::Key_O, Qt::AltModifier)
        .Wait("Alt+O opens", [&s] { return !IsWindow(s.dialog); })
        .Settle()
        .Check("loaded", [] { EXPECT_EQ(Caption(), "Varonel - alpha.mem"); })
        .CloseMain();
    EXPECT_EQ(s.Run(), 0);
}

// --- The pure helpers, by table --------------------------------------------

TEST(SplitDirAndSpec, TheLastSlashDecides)
{
    // The slash stays with the directory, so directory and pattern joined give the path again.
    // Without a slash the directory is empty; with nothing after it the pattern is.
    struct {
        const char* path;
        int ok;
        const char* dir;
        const char* spec;
    } cases[] = {
        {"/data/M*.DBF", 1, "/data/", "M*.DBF"},
        {"sub/TEST?.MEM", 1, "sub/", "TEST?.MEM"},
        {"*.MEM", 1, "", "*.MEM"},
        {"../*.mem", 1, "../", "*.mem"},
        {"a:b*.mem", 1, "", "a:b*.mem"},  // no drives: a colon is a name's
        {"/", 1, "/", ""},
        {"dir/abcdefghi.mem", 1, "dir/", "abcdefghi.mem"},    // 13: fits
        {"dir/abcdefghij.mem", 0, "unchanged", "unchanged"},  // 14: does not
    };
    for (auto& c : cases) {
        // Both buffers start with a marker, so a failing call is seen to leave the two of them
        // alone. szSpec has room for 13 characters and the closing null, which is where the limit
        // in the table comes from.
        char szDir[256] = "unchanged";
        char szSpec[14] = "unchanged";
        EXPECT_EQ(SplitDirAndSpec(szDir, szSpec, c.path), c.ok) << c.path;
        EXPECT_STREQ(szDir, c.dir) << c.path;
        EXPECT_STREQ(szSpec, c.spec) << c.path;
    }
}

TEST(TakeSpecExt, TakesAPlainExtensionOfUpToThreeCharacters)
{
    // The extension runs from the first dot, not the last: "x.y.z" gives ".y.z", which just fits
    // as a dot and three characters. Wildcards in it, more than three characters or no dot at all
    // leave ".MEM".
    struct {
        const char* spec;
        const char* ext;
    } cases[] = {
        {"*.dbf", ".dbf"}, {"*.mem", ".mem"}, {"*.m?m", ".MEM"},  {"*.*", ".MEM"},
        {"*", ".MEM"},     {"A*.b", ".b"},    {"*.html", ".MEM"}, {"x.y.z", ".y.z"},
    };
    for (auto& c : cases) {
        char szExt[5] = ".MEM";
        TakeSpecExt(szExt, c.spec);
        EXPECT_STREQ(szExt, c.ext) << c.spec;
    }
}

TEST(AppendDefaultExt, AddsTheExtensionOnlyToANameWithoutADotAndOnlyIfItFits)
{
    // A dot anywhere counts, also one in the directory part, so "../data/TEST" gets no extension.
    // At the edge, 123 + 4 = 127 characters and the closing null fill the 128 bytes exactly; 124
    // would need one more, so the call returns 0 and the name stays as it was.
    struct {
        std::string name;
        int ok;
        std::string result;
    } cases[] = {
        {"TEST", 1, "TEST.MEM"},
        {"TEST.", 1, "TEST."},
        {"../data/TEST", 1, "../data/TEST"},
        {std::string(123, 'a'), 1, std::string(123, 'a') + ".MEM"},
        {std::string(124, 'a'), 0, std::string(124, 'a')},
    };
    for (auto& c : cases) {
        char szName[128];
        lstrcpy(szName, c.name.c_str());
        EXPECT_EQ(AppendDefaultExt(szName, ".MEM"), c.ok) << c.name;
        EXPECT_EQ(std::string(szName), c.result) << c.name;
    }
}
