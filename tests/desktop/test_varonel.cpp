// The main window's commands, the About box, dropped files, and loading a
// file into the list.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "desk_session.h"
#include "list_order.h"
#include "opendlg.h"
#include "resources.h"
#include "varonel.h"
#include "windmain.h"
#include "wintest.h"

namespace {

// Caption expected on the boxes that come from the main window's commands and from walking a
// loaded file. Failures to open or read a file carry "Error" instead, and the window's own title
// at the start is a third text, "Varonel Display Mem Files".
const char szApp[] = "Varonel - Display MEM files";

// Reads the title as bytes through the window API, so a name that is not valid UTF-8 comes back
// unchanged. FileNamesAreShownAsUtf8 relies on this when it sets the result beside the Qt title.
// The buffer holds 255 characters and the closing zero.
std::string Caption()
{
    char sz[256];
    GetWindowText(hWndMain, sz, sizeof sz);
    return sz;
}

// A function rather than the handle itself: it is handed to Key() while the script is still being
// put together, and hWndList is read when the step runs.
HWND MainList() { return hWndList; }

// Three variables whose lines sort differently from the file's order and
// from plain byte order (lower case "beta" between "ALPHA" and "Gamma").
const char szThree[] = "C Gamma \"Smith\"\n"
                       "N beta 3.5\n"
                       "L ALPHA T\n"
                       "eof\n";

// The lines szThree gives: the name padded to 12 columns, a tab, the type letter with the width, a
// tab, the value. The width of a number is the 8 bytes it takes in the file; that of a character
// value is its text, 5 for Smith.
const std::vector<std::string> ThreeLines = {
    "ALPHA       \t( L,   1)\t  .T.",
    "beta        \t( N,   8)\t  3.5",
    "Gamma       \t( C,   5)\t  'Smith'",
};

// Posts instead of sending, so the step returns at once and the command runs from the message
// loop; a sent command that opens a box would hold the step until the box was answered. It also
// goes past the menu, so commands whose items are grayed still reach the window procedure.
void PostCommand(WPARAM id, LPARAM lParam = 0) { PostMessage(hWndMain, WM_COMMAND, id, lParam); }

// Drops the files on a window of the program as a file manager does.
BOOL DropOn(HWND hWnd, const std::vector<std::string>& paths)
{
    // The pointers borrow from the strings in paths, which the caller keeps alive until the drop
    // call returns. The array has no terminator; its length goes along as the count.
    std::vector<const char*> items;
    for (const std::string& path : paths) items.push_back(path.c_str());
    return WinTestDropFiles(hWnd, items.data(), (int)items.size());
}

// The current directory belongs to the whole process, so this shows whether a load has moved the
// program to the file's directory.
std::string Cwd() { return std::filesystem::current_path().string(); }

}  // namespace

// Ctrl+O and File/Open give the same dialog; Cancel, Esc and the dialog's
// Close end it with nothing loaded.
TEST(Commands, CtrlOAndFileOpenRunTheOpenDialogAndCancellingChangesNothing)
{
    ScratchDir dir;
    Session s;
    const char* ends[] = {"Cancel", "Esc", "Close"};
    // Way 0 opens with Ctrl+O and ends with Cancel, way 1 uses the menu and Esc, way 2 the menu
    // and Close. All three run in one session, so a later pass also shows that the earlier ending
    // left the command usable.
    for (int way = 0; way < 3; ++way) {
        if (way == 0)
            s.Key(MainList, Qt::Key_O, Qt::ControlModifier);
        else
            s.ClickMenu("File", "Open...");
        s.WaitDialog("Open")
            .Check("the dialog",
                   [] {
                       // The blank at the end belongs to the caption. The disabled main window is
                       // what makes the dialog modal, and the check after the ending looks for it
                       // to be enabled again.
                       EXPECT_EQ(Describe(TopModal()).caption, "Open ");
                       EXPECT_FALSE(IsWindowEnabled(hWndMain)) << "the owner waits";
                   })
            .Do(ends[way],
                [&s, way] {
                    // way is captured by value because these steps run inside Run(), after the
                    // loop has ended; a reference to it would dangle by then. The session outlives
                    // the script, so s can be a reference.
                    if (way == 0)
                        QTest::mouseClick(DlgItemWidget(s.dialog, IDCANCEL), Qt::LeftButton);
                    // The key goes to the name field and not to the dialog, so Esc has to work
                    // from inside the edit control, where a user's typing would be.
                    if (way == 1)
                        QTest::keyClick(DlgItemWidget(s.dialog, IDC_NAMEEDIT), Qt::Key_Escape);
                    if (way == 2) Widget(s.dialog)->close();
                })
            .Wait("the dialog has ended", [&s] { return !IsWindow(s.dialog); })
            .Settle()
            .Check("nothing loaded", [] {
                // The untouched state: the starting title, a list that stays hidden until a file
                // is shown, no file handle open, and the owner enabled again. A main window left
                // disabled would take no more input.
                EXPECT_EQ(Caption(), "Varonel Display Mem Files");
                EXPECT_FALSE(IsWindowVisible(hWndList));
                EXPECT_EQ(hMemFile, 0);
                EXPECT_TRUE(IsWindowEnabled(hWndMain));
            });
    }
    s.CloseMain();
    EXPECT_EQ(s.Run(), 0);
}

TEST(Commands, PrintAndTheEditCommandsAreNotImplemented)
{
    Session s;
    // These items are grayed in the menu, as GrayedItemsAndTheirAcceleratorsGiveNoCommand checks,
    // so the ids are posted straight to the window. id is copied into the step, since the loop is
    // over before the step runs.
    for (WPARAM id : {IDM_PRINT, IDM_UNDO, IDM_CUT, IDM_COPY, IDM_PASTE, IDM_DELETE}) {
        s.Do("command " + std::to_string(id), [id] {
             PostCommand(id);
         }).AnswerBox("Command not implemented", szApp);
    }
    s.CloseMain();
    EXPECT_EQ(s.Run(), 0);
    // The record of boxes is complete once Run() has returned. Six ids must have given six boxes;
    // the count is asserted before the icons are looked at, so that a shorter record cannot pass
    // the loop unnoticed.
    ASSERT_EQ(s.boxes.size(), 6u);
    for (const SEEN_BOX& box : s.boxes) EXPECT_EQ(box.icon, (UINT)MB_ICONASTERISK);
}

// Each of these does nothing, with or without a file. The Print command at
// the end proves that a box would have been seen.
TEST(Commands, SaveSaveAsAndUnknownIdsDoNothing)
{
    ScratchDir dir;
    dir.MemFile("THREE.MEM", szThree);
    Session s;
    const WPARAM ids[] = {IDM_SAVE, IDM_SAVEAS, 107, 150, 199, 205, 300, 400, 402, 404, 0xFFFF};
    std::string before;  // outlives the script, which runs after this loop
    for (int loaded = 0; loaded < 2; ++loaded) {
        // The first pass runs with no file and expects 0 lines, the second after THREE has been
        // loaded and expects 3. The ids are posted in both states because a command could behave
        // differently once there are lines.
        if (loaded) s.OpenByDialog("THREE").Settle();
        // Read by a step and not here in the loop, because the title changes between the passes
        // and the window has no loaded file while the script is being written.
        s.Check("the state before", [&before] { before = Caption(); });
        for (WPARAM id : ids) s.Do("command " + std::to_string(id), [id] { PostCommand(id); });
        // A control's notification arrives as WM_COMMAND with the control's id in wParam; lParam
        // holds the control in its low half and the notification code in its high half. A
        // selection change must be ignored, while LBN_ERRSPACE under the same id gives a box.
        s.Do("a list notification other than out of space",
             [] { PostCommand(IDC_LIST, MAKELONG(hWndList, LBN_SELCHANGE)); })
            .Settle()
            .Check("nothing happened", [&before, loaded] {
                EXPECT_EQ(TopModal(), nullptr);
                EXPECT_EQ(Caption(), before);
                EXPECT_EQ(ListLines(hWndList).size(), loaded ? 3u : 0u);
                EXPECT_TRUE(IsWindow(hWndMain));
            });
    }
    s.Do("Print", [] { PostCommand(IDM_PRINT); }).AnswerBox("Command not implemented", szApp);
    s.CloseMain();
    EXPECT_EQ(s.Run(), 0);
    EXPECT_EQ(s.boxes.size(), 1u);
}

TEST(Commands, GrayedItemsAndTheirAcceleratorsGiveNoCommand)
{
    Session s;
    s.Settle().Check("the menu's states", [] {
        HMENU hMenu = GetMenu(hWndMain);
        // Nine commands must be grayed and three usable. For the usable ones both flags are
        // masked, since an item can be disabled without being drawn gray and would still give no
        // command.
        for (UINT id : {IDM_NEW, IDM_SAVE, IDM_SAVEAS, IDM_PRINT, IDM_UNDO, IDM_CUT, IDM_COPY,
                        IDM_PASTE, IDM_DELETE})
            EXPECT_TRUE(GetMenuState(hMenu, id, MF_BYCOMMAND) & MF_GRAYED) << id;
        for (UINT id : {IDM_OPEN, IDM_EXIT, IDM_ABOUT})
            EXPECT_FALSE(GetMenuState(hMenu, id, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED)) << id;
    });
    // Print and Undo would answer with a box if they could be given.
    s.ClickMenu("File", "Print").ClickMenu("Edit", "Undo");
    // The classic Windows editing keys, in this order: Cut, Undo, Copy, Paste and Delete. Each
    // would reach a command that answers with a box if its grayed item did not hold it back.
    struct {
        int key;
        int mods;
    } keys[] = {{Qt::Key_Delete, Qt::ShiftModifier},
                {Qt::Key_Backspace, Qt::AltModifier},
                {Qt::Key_Insert, Qt::ControlModifier},
                {Qt::Key_Insert, Qt::ShiftModifier},
                {Qt::Key_Delete, 0}};
    for (auto k : keys) s.Key(MainList, k.key, k.mods);
    s.Settle().Check("no command came", [] { EXPECT_EQ(TopModal(), nullptr); });
    // The posted command goes past the graying and does give its box. With exactly one box
    // recorded at the end, the menu clicks and the five keys are shown to have given none, and the
    // recording is shown to work.
    s.Do("Print", [] { PostCommand(IDM_PRINT); }).AnswerBox("Command not implemented", szApp);
    s.CloseMain();
    EXPECT_EQ(s.Run(), 0);
    EXPECT_EQ(s.boxes.size(), 1u);
}

TEST(Commands, TheListOutOfSpaceGivesTheOutOfMemoryBox)
{
    Session s;
    // The notification is posted by hand, so the handler is tested without filling a list.
    // AFullListBoxIsToldOnceAndTheWalkStops comes to the same text through a list that really is
    // full.
    s.Do("LBN_ERRSPACE", [] { PostCommand(IDC_LIST, MAKELONG(hWndList, LBN_ERRSPACE)); })
        .AnswerBox("Out of memory.", szApp)
        .CloseMain();
    EXPECT_EQ(s.Run(), 0);
    ASSERT_EQ(s.boxes.size(), 1u);
    EXPECT_EQ(s.boxes[0].icon, (UINT)MB_ICONHAND);
}

TEST(Commands, NewRenamesTheWindowAndKeepsTheLines)
{
    ScratchDir dir;
    dir.MemFile("THREE.MEM", szThree);
    Session s;
    s.OpenByDialog("THREE")
        .Settle()
        .Check("loaded", [] { EXPECT_STREQ(szCurrentFile, "THREE.MEM"); })
        .Do("New", [] { PostCommand(IDM_NEW); })
        .Settle()
        .Check("after New",
               [] {
                   // New clears the current name and changes the title, yet the three lines, the
                   // visible list and its focus stay. The blank after the parenthesis is part of
                   // the title. The item is grayed, so the command is posted.
                   EXPECT_EQ(Caption(), "Edit File - ( untitled)");
                   EXPECT_STREQ(szCurrentFile, "");
                   EXPECT_EQ(ListLines(hWndList), ThreeLines);
                   EXPECT_TRUE(IsWindowVisible(hWndList));
                   EXPECT_EQ(GetFocus(), hWndList);
               })
        .CloseMain();
    EXPECT_EQ(s.Run(), 0);
}

TEST(Commands, AboutShowsItsBoxUntilOkOrEsc)
{
    Session s;
    // The focus starts on OK, so Return presses that button, while Esc has to end the box by the
    // cancel route. The second pass also shows that the box can be opened again.
    for (int key : {Qt::Key_Return, Qt::Key_Escape}) {
        s.ClickMenu("File", "About Varonel...")
            .WaitDialog("AboutBox")
            .Check("the About box",
                   [&s] {
                       SEEN_BOX seen = Describe(TopModal());
                       EXPECT_EQ(seen.caption, "About Varonel");
                       // The lines are looked for one at a time, because the text gathered from
                       // the box holds more than these. The test therefore does not fix their
                       // order or what stands between them.
                       for (const char* line :
                            {"Varonel", "Version 2.0", "Display Clipper and dBase .MEM files",
                             "Runs under DOS or Windows"})
                           EXPECT_NE(seen.text.find(line), std::string::npos) << line;
                       EXPECT_NE(seen.text.find("Varonel developers"), std::string::npos);
                       EXPECT_EQ(GetFocus(), GetDlgItem(s.dialog, IDOK));
                   })
            .Key([&s] { return s.dialog; }, key)
            .Wait("the About box has ended", [&s] { return !IsWindow(s.dialog); });
    }
    s.CloseMain();
    EXPECT_EQ(s.Run(), 0);
}

// Without its template the dialog cannot be made (-1), which is no file.
TEST(Commands, AnOpenDialogThatCannotBeMadeOpensNothing)
{
    // Copies the program's resource table without the entry named "Open"; menu and the other
    // templates remain, so the main window comes up as usual and the failure is confined to the
    // dialog.
    std::vector<RESOURCE> entries;
    for (int i = 0; i < VaronelResources.cEntries; ++i)
        if (std::string(VaronelResources.lpEntries[i].lpName) != "Open")
            entries.push_back(VaronelResources.lpEntries[i]);
    // The table points into the vector's storage, so entries must not grow after this line and
    // must outlive the session. Being declared before the session, both are destroyed after it.
    RESOURCE_TABLE table = {entries.data(), (int)entries.size()};
    Session s(&table);
    s.ClickMenu("File", "Open...")
        .Settle()
        .Check("nothing loaded",
               [] {
                   // A result of -1 is not zero, so code that merely tested for a non-zero answer
                   // would go on to load. Handle, title and list all have to be as at the start,
                   // and no box may be up.
                   EXPECT_EQ(hMemFile, 0);
                   EXPECT_EQ(Caption(), "Varonel Display Mem Files");
                   EXPECT_FALSE(IsWindowVisible(hWndList));
                   EXPECT_EQ(TopModal(), nullptr);
               })
        .CloseMain();
    EXPECT_EQ(s.Run(), 0);
}

// --- Loading --------------------------------------------------------------

TEST(Load, SetsTheCaptionAndTheSortedLines)
{
    ScratchDir dir;
    dir.MemFile("THREE.MEM", szThree);
    Session s;
    // The name is given without its extension, and the title expected below has it: the Open
    // dialog adds .MEM before the name becomes the current one.
    s.OpenByDialog("THREE")
        .Settle()
        .Check("the loaded file",
               [] {
                   EXPECT_EQ(Caption(), "Varonel - THREE.MEM");
                   EXPECT_EQ(ListLines(hWndList), ThreeLines);
                   EXPECT_TRUE(IsWindowVisible(hWndList));
                   EXPECT_EQ(GetFocus(), hWndList);
                   EXPECT_EQ(hMemFile, 0) << "the load closes the file";
                   EXPECT_EQ(hFileData, 0) << "the block is released after the walk";
               })
        .CloseMain();
    EXPECT_EQ(s.Run(), 0);
    EXPECT_TRUE(s.boxes.empty());
}

TEST(Load, AnInvalidEntryStopsTheWalkWithItsBox)
{
    // ELEVENCHARS has 11 letters, one more than a name may have, which makes its entry invalid.
    // The entry LATER follows it in both files and would add a line if the walk went on, so the
    // counts stay at 0 and 2.
    struct {
        const char* what;
        const char* description;
        size_t lines;
    } cases[] = {
        {"first entry", "C ELEVENCHARS \"x\"\nN LATER 1\n", 0},
        {"third entry", "N ONE 1\nN TWO 2\nC ELEVENCHARS \"x\"\nN LATER 1\n", 2},
    };
    ScratchDir dir;
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        dir.MemFile("BAD.MEM", c.description);
        // A session for each case starts from an empty window, so the line count comes from this
        // file alone. The scratch directory is shared, and BAD.MEM is written anew for each pass.
        Session s;
        s.OpenByDialog("BAD.MEM")
            .AnswerBox("Not a valid MEM file", szApp)
            .Settle()
            .Check("what stays",
                   [&c] {
                       // An invalid entry does not undo the load: the title already names the
                       // file, the lines before the bad entry stay, and the list is shown and
                       // focused. Running out of memory, tested further down, changes none of
                       // these.
                       EXPECT_EQ(Caption(), "Varonel - BAD.MEM");
                       EXPECT_EQ(ListLines(hWndList).size(), c.lines);
                       EXPECT_TRUE(IsWindowVisible(hWndList));
                       EXPECT_EQ(GetFocus(), hWndList);
                   })
            .CloseMain();
        EXPECT_EQ(s.Run(), 0);
    }
}

TEST(Load, ASecondFileReplacesEveryLine)
{
    ScratchDir dir;
    dir.MemFile("THREE.MEM", szThree);
    dir.MemFile("OTHER.MEM", "N ZED 7\neof\n");
    Session s;
    // The second file has one line against the first's three, so lines that were not cleared would
    // show up beside ZED.
    s.OpenByDialog("THREE")
        .OpenByDialog("OTHER")
        .Settle()
        .Check("only the second file's line",
               [] {
                   EXPECT_EQ(Caption(), "Varonel - OTHER.MEM");
                   EXPECT_EQ(ListLines(hWndList),
                             std::vector<std::string>{"ZED         \t( N,   8)\t  7"});
               })
        .CloseMain();
    EXPECT_EQ(s.Run(), 0);
}

TEST(Load, EmptyFilesShowAnEmptyListUnderTheirName)
{
    ScratchDir dir;
    dir.MemFile("EMPTY.MEM", "");
    // Three ways to have no entries: no bytes at all, an end mark in front of an entry that must
    // then stay unseen, and a few bytes too short to be an entry. None of them counts as an
    // invalid file, so no box may appear.
    dir.MemFile("EOF.MEM", "eof\nN AFTER 1\n");
    dir.MemFile("SHORT.MEM", "hex 41 42 43\n");
    for (const char* name : {"EMPTY.MEM", "EOF.MEM", "SHORT.MEM"}) {
        SCOPED_TRACE(name);
        Session s;
        s.OpenByDialog(name)
            .Settle()
            .Check("an empty list, shown",
                   [name] {
                       EXPECT_EQ(Caption(), std::string("Varonel - ") + name);
                       EXPECT_TRUE(ListLines(hWndList).empty());
                       EXPECT_TRUE(IsWindowVisible(hWndList));
                   })
            .CloseMain();
        EXPECT_EQ(s.Run(), 0);
        EXPECT_TRUE(s.boxes.empty());
    }
}

// File names are bytes from the file system: the caption and the Open
// dialog show them as UTF-8, a byte that does not decode as <HH>, and a name
// too long for the dialog's list whole in its tooltip.
TEST(Load, FileNamesAreShownAsUtf8)
{
    ScratchDir dir;
    const std::string koeln = "Kunden K\xc3\xb6ln.MEM";
    const std::string broken = "alt\xff.MEM";
    // The literal is split because a hex escape takes every hex digit that follows it: written in
    // one piece, the d of "Süd" would be read as part of the escape and give a value too large for
    // a char.
    const std::string longName = "Kundenstammdaten der Niederlassung S\xc3\xbc"
                                 "d 2026.MEM";
    // The three files hold the same entries, so the lines cannot tell which one was loaded; the
    // titles do that.
    for (const std::string& name : {koeln, broken, longName}) dir.MemFile(name, szThree);
    Session s;
    // Goes to the Qt model behind the list box, since what matters is the text drawn and the
    // tooltip, not the bytes the list holds. The dialog's list is looked up on each call, so this
    // works only from a step that runs while the dialog is open.
    auto shownLines = [&s](int role) {
        auto* view =
            static_cast<QAbstractItemView*>(WinTestWidget(GetDlgItem(s.dialog, IDC_FILELIST)));
        std::vector<std::string> lines;
        for (int i = 0; i < view->model()->rowCount(); ++i)
            lines.push_back(view->model()->index(i, 0).data(role).toString().toStdString());
        return lines;
    };
    s.ClickMenu("File", "Open...")
        .WaitDialog("Open")
        .Check("the dialog's list",
               [&] {
                   std::vector<std::string> lines = shownLines(Qt::DisplayRole);
                   for (const char* shown : {"Kunden K\xc3\xb6ln.MEM", "alt<FF>.MEM"})
                       EXPECT_NE(std::find(lines.begin(), lines.end(), shown), lines.end())
                           << shown;
                   std::vector<std::string> tips = shownLines(Qt::ToolTipRole);
                   EXPECT_NE(std::find(tips.begin(), tips.end(), longName), tips.end());
               })
        // Chosen as a user would: by its line as shown.
        .ClickLine([&s] { return GetDlgItem(s.dialog, IDC_FILELIST); }, koeln, true)
        .Wait("ended", [&s] { return !IsWindow(s.dialog); })
        .Settle()
        .Check("the caption",
               [&] {
                   // Two views of one title: Qt's is decoded text, Caption() gives the bytes. For
                   // this valid UTF-8 name they agree. For the other file, checked further down,
                   // the Qt title has the four characters <FF> where the bytes have the single
                   // byte 0xFF.
                   EXPECT_EQ(WinTestWidget(hWndMain)->windowTitle().toStdString(),
                             "Varonel - Kunden K\xc3\xb6ln.MEM");
                   EXPECT_EQ(Caption(), "Varonel - " + koeln) << "the bytes stay the bytes";
                   EXPECT_EQ(ListLines(hWndList), ThreeLines);
               })
        // Its line shown, and the name field's text, take the way back to
        // the bytes.
        .ClickMenu("File", "Open...")
        .WaitDialog("Open")
        .ClickLine([&s] { return GetDlgItem(s.dialog, IDC_FILELIST); }, "alt<FF>.MEM", true)
        .Wait("ended", [&s] { return !IsWindow(s.dialog); })
        .Settle()
        .Check("its caption",
               [&] {
                   EXPECT_EQ(WinTestWidget(hWndMain)->windowTitle().toStdString(),
                             "Varonel - alt<FF>.MEM");
                   EXPECT_EQ(Caption(), "Varonel - " + broken);
                   EXPECT_EQ(ListLines(hWndList), ThreeLines);
               })
        .CloseMain();
    EXPECT_EQ(s.Run(), 0);
    EXPECT_TRUE(s.boxes.empty());
}

// A timestamp takes its 8 value bytes: the entries after it keep step.
TEST(Load, ATimestampAndTheEntriesAfterIt)
{
    ScratchDir dir;
    // Day 2448000 is 1990/04/18. The fraction .524268391 of 86400 seconds is 45296.789: 12 hours
    // leave 2096.789, 34 minutes leave 56.789, and the seconds are cut, not rounded, giving
    // 12:34:56. Four entries follow, and a wrong step over the timestamp's bytes would spoil them.
    dir.MemFile("STAMP.MEM", "T STAMP 2448000.524268391\nC NAME \"Smith\"\n"
                             "N AMOUNT 3.5\nD DUE 2448000\nL PAID T\n");
    Session s;
    s.OpenByDialog("STAMP")
        .Settle()
        .Check("every line",
               [] {
                   EXPECT_EQ(
                       ListLines(hWndList),
                       (std::vector<std::string>{"AMOUNT      \t( N,   8)\t  3.5",
                                                 "DUE         \t( D,   8)\t  1990/04/18",
                                                 "NAME        \t( C,   5)\t  'Smith'",
                                                 "PAID        \t( L,   1)\t  .T.",
                                                 "STAMP       \t( T,  8.0)  1990/04/18 12:34:56"}));
               })
        .CloseMain();
    EXPECT_EQ(s.Run(), 0);
}

// FoxPro's arrays: the array's line shows its shape (rows and columns where
// the other types show width and decimals) and each element is a line of its
// own whose name carries its index, sorted under the array in row order.
TEST(Load, AFoxProFileShowsEveryArrayElement)
{
    ScratchDir dir;
    // The example is a text description that MemFile turns into the binary file. Were it
    // unreadable, the description would be empty and the 17 lines expected below would fail the
    // test.
    std::ifstream in(std::string(VARONEL_SOURCE_DIR) + "/examples/foxpro.txt");
    std::string description((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    dir.MemFile("FOXPRO.MEM", description);
    Session s;
    s.OpenByDialog("FOXPRO")
        .Settle()
        .Check("every line",
               [] {
                   // MONTHS with 3.0 is a single row of 3 elements, indexed [1] to [3]; STAFF with
                   // 2.3 has 2 rows of 3 columns, indexed [1,1] to [2,3]. With the 8 lines for the
                   // variables themselves that makes 17. Bytes beyond ASCII appear as <HH>.
                   EXPECT_EQ(ListLines(hWndList), (std::vector<std::string>{
                                                      "CITY        \t( C,   6)\t  '<8C><AE>'",
                                                      "COUNT       \t( N,   8)\t  42",
                                                      "GREETING    \t( C,  11)\t  '<8F><E0><A8>'",
                                                      "MONTHS      \t( A,  3.0)  ",
                                                      "MONTHS[1]   \t( C,   6)\t  '<9F><AD>'",
                                                      "MONTHS[2]   \t( N,   8)\t  31",
                                                      "MONTHS[3]   \t( D,   8)\t  2022/02/01",
                                                      "PI          \t( N,   8)\t  3.14159",
                                                      "READY       \t( L,   1)\t  .T.",
                                                      "STAFF       \t( A,  2.3)  ",
                                                      "STAFF[1,1]  \t( C,   6)\t  '<88><A2>'",
                                                      "STAFF[1,2]  \t( N,   8)\t  1250.5",
                                                      "STAFF[1,3]  \t( L,   1)\t  .F.",
                                                      "STAFF[2,1]  \t( C,   7)\t  '<8F><A5>'",
                                                      "STAFF[2,2]  \t( N,   8)\t  980",
                                                      "STAFF[2,3]  \t( L,   1)\t  .T.",
                                                      "TODAY       \t( D,   8)\t  2022/01/01",
                                                  }));
               })
        .CloseMain();
    EXPECT_EQ(s.Run(), 0);
    EXPECT_TRUE(s.boxes.empty());
}

// An array's elements stay under it whatever the names beside it (a digit
// or '_' after the array's name comes after '[' here, as ' ' before it), and
// their indexes compare as numbers: 2 before 10, row by row.
TEST(Load, ArrayElementsSortUnderTheirArrayByNumber)
{
    // The array M takes the next 11 x 2 = 22 entries as its elements, and Q the 10 after it; too
    // few would make it swallow what follows. Eleven rows are needed to have two-digit indexes:
    // compared as characters, M[10,1] would come before M[2,1].
    std::string description = "L M1 T\nL M_ T\nL MA T\nA M 11x2\n";
    for (int i = 0; i < 22; ++i) description += "L M T\n";
    description += "A Q 10\n";
    for (int i = 0; i < 10; ++i) description += "L Q F\n";
    ScratchDir dir;
    dir.MemFile("ORDER.MEM", description);
    Session s;
    s.OpenByDialog("ORDER")
        .Settle()
        .Check("the order",
               [] {
                   // Row by row with the column changing fastest, then the names that merely begin
                   // with M. With case folded, '1' comes before '_' and '_' before 'a', which
                   // gives M1, M_, MA.
                   std::vector<std::string> want = {"M"};
                   for (int r = 1; r <= 11; ++r)
                       for (int c = 1; c <= 2; ++c)
                           want.push_back("M[" + std::to_string(r) + "," + std::to_string(c) + "]");
                   for (const char* n : {"M1", "M_", "MA", "Q"}) want.push_back(n);
                   for (int i = 1; i <= 10; ++i) want.push_back("Q[" + std::to_string(i) + "]");
                   std::vector<std::string> names;
                   // Cuts each line at its first blank. Names are padded to 12 columns and the
                   // longest here, M[10,1] and its like, has 7 characters, so a blank does follow;
                   // the index itself contains none.
                   for (const std::string& line : ListLines(hWndList))
                       names.push_back(line.substr(0, line.find(' ')));
                   EXPECT_EQ(names, want);
               })
        .CloseMain();
    EXPECT_EQ(s.Run(), 0);
}

// A value cut short by the end of the file shows the bytes that are there.
TEST(Load, AValueCutShortShowsTheBytesPresent)
{
    ScratchDir dir;
    // The cut leaves 37 bytes of the second entry: its 32-byte header and 5 of the 10 value bytes.
    // The header still says 10, so the line shows that width beside the 5 letters that are there,
    // and no box appears for it.
    dir.MemFile("CUT.MEM", "N FIRST 1\nC NOTE cut=37 \"abcdefghij\"\n");
    Session s;
    s.OpenByDialog("CUT")
        .Settle()
        .Check("both lines",
               [] {
                   EXPECT_EQ(ListLines(hWndList),
                             (std::vector<std::string>{"FIRST       \t( N,   8)\t  1",
                                                       "NOTE        \t( C,  10)\t  'abcde'"}));
               })
        .CloseMain();
    EXPECT_EQ(s.Run(), 0);
}

TEST(Load, AFullListBoxIsToldOnceAndTheWalkStops)
{
    ScratchDir dir;
    std::string description;
    for (int i = 0; i < 10; ++i) description += "N VAR" + std::to_string(i) + " 1\n";
    dir.MemFile("TEN.MEM", description);
    Session s;
    // With room for 3 lines the fourth of the ten entries fails. A walk that went on would fail
    // seven times and give seven boxes, so the single box proves that it stopped; the three lines
    // and the new title stay.
    s.Do("limit the list", [] { WinTestSetListBoxLimit(3); })
        .OpenByDialog("TEN")
        .AnswerBox("Out of memory.", szApp)
        .Settle()
        .Check("one box, three lines",
               [&s] {
                   EXPECT_EQ(TopModal(), nullptr);
                   EXPECT_EQ(ListLines(hWndList).size(), 3u);
                   EXPECT_EQ(Caption(), "Varonel - TEN.MEM");
               })
        .CloseMain();
    EXPECT_EQ(s.Run(), 0);
    EXPECT_EQ(s.boxes.size(), 1u);
}

TEST(Load, NoMemoryLeavesListAndCaptionAsTheyWere)
{
    ScratchDir dir;
    dir.MemFile("THREE.MEM", szThree);
    dir.MemFile("OTHER.MEM", "N ZED 7\n");
    Session s;
    // Before any file: the list stays hidden.
    s.Do("fail the next block", [] { WinTestFailLocalAlloc(1); })
        .OpenByDialog("OTHER")
        .AnswerBox("Not enough memory.", "Error")
        .Settle()
        .Check("nothing loaded",
               [] {
                   EXPECT_EQ(Caption(), "Varonel Display Mem Files");
                   EXPECT_FALSE(IsWindowVisible(hWndList));
                   EXPECT_EQ(hMemFile, 0) << "the file is closed";
               })
        // After a file: its lines and its caption stay.
        .OpenByDialog("THREE")
        .Do("fail the next block", [] { WinTestFailLocalAlloc(1); })
        .OpenByDialog("OTHER")
        .AnswerBox("Not enough memory.", "Error")
        .Settle()
        .Check("the first file stays",
               [] {
                   // The block is asked for before the old lines and the title are touched, which
                   // is why a failed load can leave the earlier file on the screen whole.
                   EXPECT_EQ(Caption(), "Varonel - THREE.MEM");
                   EXPECT_EQ(ListLines(hWndList), ThreeLines);
               })
        .CloseMain();
    EXPECT_EQ(s.Run(), 0);
}

// The list box's order: letters compare without regard to case, so '_'
// (between the upper- and lower-case letters in byte order) comes first;
// lines equal so are ordered by their bytes.
TEST(Load, TheLinesSortWithCaseFoldedThenByByte)
{
    ScratchDir dir;
    dir.MemFile("CASES.MEM", "L beta T\nL Zed T\nL alpha1 T\nL Alpha T\nL _UNDER T\nL ALPHA T\n");
    Session s;
    s.OpenByDialog("CASES")
        .Settle()
        .Check("the order",
               [] {
                   std::vector<std::string> names;
                   for (const std::string& line : ListLines(hWndList))
                       names.push_back(line.substr(0, line.find(' ')));
                   // Folded to lower case, '_' (0x5F) comes just before 'a' (0x61); folded to
                   // upper case it would follow 'Z'. ALPHA and Alpha are equal once folded, so
                   // their bytes decide: 'L' (0x4C) before 'l' (0x6C). The longer alpha1 follows
                   // both, a blank being less than '1'.
                   EXPECT_EQ(names, (std::vector<std::string>{"_UNDER", "ALPHA", "Alpha", "alpha1",
                                                              "beta", "Zed"}));
               })
        .CloseMain();
    EXPECT_EQ(s.Run(), 0);
}

// A file that yields fewer bytes than its size said: told, and the load
// goes on with what was read. Some kernel files report a size of a page and
// hold a few bytes.
TEST(Load, AShortReadIsToldAndTheLoadGoesOn)
{
    const char* kernelFile = "/sys/kernel/uevent_seqnum";
    std::error_code ec;
    // On an error file_size returns the largest value of its type, not 4096, so a system without
    // this file, or with another page size, skips the test instead of failing it.
    if (std::filesystem::file_size(kernelFile, ec) != 4096)
        GTEST_SKIP() << "no such kernel file here";
    ScratchDir dir;
    dir.MemFile("THREE.MEM", szThree);
    // The link gives the kernel file a name with the .MEM extension in the scratch directory. Its
    // reported 4096 bytes are under the limit of 32767, so the load gets as far as reading.
    std::filesystem::create_symlink(kernelFile, dir.path() + "/SHORT.MEM");
    Session s;
    s.OpenByDialog("THREE")
        .OpenByDialog("SHORT")
        .AnswerBox("Error reading SHORT.MEM.", "Error")
        .Settle()
        .Check("the load went on",
               [] {
                   EXPECT_EQ(Caption(), "Varonel - SHORT.MEM");
                   EXPECT_TRUE(ListLines(hWndList).empty()) << "a few digits hold no entry";
                   EXPECT_EQ(GetFocus(), hWndList);
               })
        .CloseMain();
    EXPECT_EQ(s.Run(), 0);
    ASSERT_EQ(s.boxes.size(), 1u);
    // An exclamation mark, not the hand shown for a file that is refused, since here the load
    // continues and the title changes.
    EXPECT_EQ(s.boxes[0].icon, (UINT)MB_ICONEXCLAMATION);
}

// --- Dropped files --------------------------------------------------------

// From a directory the dialog left elsewhere (with a relative directory
// remembered): the file loads as if chosen in its own directory's listing,
// and the next Open dialog lists that directory.
TEST(Drop, ADroppedFileLoadsAsChoosingItInTheOpenDialogWould)
{
    ScratchDir dir;
    // There are two directories called sub, one here and one inside data. If the remembered "sub/"
    // survived the drop, it would be taken relative to data, and the next dialog would list
    // data/sub instead of data.
    dir.SubDir("sub");
    dir.SubDir("data");
    dir.SubDir("data/sub");
    std::string three = dir.MemFile("data/THREE.MEM", szThree);
    dir.MemFile("data/OTHER.MEM", "N ZED 7\n");
    // The current directory is reported with symbolic links resolved, so the expected path is
    // resolved too; otherwise a temporary directory reached through a link would not compare
    // equal.
    const std::string data = std::filesystem::canonical(dir.path() + "/data").string();
    Session s;
    auto list = [&s] { return GetDlgItem(s.dialog, IDC_FILELIST); };
    // Filled by the drop steps and read by later ones. They are locals of the test because the
    // steps capture them by reference and run inside Run(), when the statement that built the
    // script is long over.
    BOOL accepted = FALSE;
    std::string dropCaption;
    std::vector<std::string> dropLines;
    s.ClickMenu("File", "Open...")
        .WaitDialog("Open")
        .ClickLine(list, "[sub]", true)
        .Settle()
        .Key([&s] { return s.dialog; }, Qt::Key_Escape)
        .Wait("the dialog has ended", [&s] { return !IsWindow(s.dialog); })
        .Check("the dialog left us in sub", [] { EXPECT_STREQ(szListDir, "sub/"); })
        .Do("drop THREE.MEM", [&] { accepted = DropOn(hWndMain, {three}); })
        .Settle()
        .Check("loaded from its directory",
               [&] {
                   EXPECT_TRUE(accepted);
                   dropCaption = Caption();
                   dropLines = ListLines(hWndList);
                   EXPECT_EQ(dropCaption, "Varonel - THREE.MEM");
                   EXPECT_EQ(dropLines, ThreeLines);
                   EXPECT_TRUE(IsWindowVisible(hWndList));
                   EXPECT_EQ(GetFocus(), hWndList);
                   EXPECT_EQ(hMemFile, 0) << "the load closes the file";
                   EXPECT_EQ(Cwd(), data);
               })
        .ClickMenu("File", "Open...")
        .WaitDialog("Open")
        .Check("the dialog lists that directory",
               [&] {
                   // Files come first and directories after them in brackets. THREE.MEM is found
                   // here by its bare name, which the last part of the test uses to choose it and
                   // compare title and lines with those the drop gave.
                   EXPECT_EQ(ListLines(list()),
                             (std::vector<std::string>{"OTHER.MEM", "THREE.MEM", "[..]", "[sub]"}));
                   char sz[512];
                   GetDlgItemText(s.dialog, IDC_DIRTEXT, sz, sizeof sz);
                   EXPECT_EQ(sz, data);
               })
        .ClickLine(list, "THREE.MEM", true)
        .Wait("the dialog has ended", [&s] { return !IsWindow(s.dialog); })
        .Settle()
        .Check("choosing it there gives the same",
               [&] {
                   EXPECT_EQ(Caption(), dropCaption);
                   EXPECT_EQ(ListLines(hWndList), dropLines);
               })
        .CloseMain();
    EXPECT_EQ(s.Run(), 0);
    EXPECT_TRUE(s.boxes.empty());
}

// The boxes the Open dialog shows for the same names, over the main window;
// a file that is not loaded leaves the list and the caption as they were.
TEST(Drop, AFileThatIsNotLoadedGivesTheDialogsBoxOverTheMainWindow)
{
    ScratchDir dir;
    dir.MemFile("THREE.MEM", szThree);
    // 32768 bytes is one more than the 32767 a file may have, the smallest size that must be
    // refused.
    dir.RawFile("BIG.MEM", std::vector<unsigned char>(32768, 0));
    // 130 letters and the extension make 134 characters, over the dialog's 127 but within what the
    // file system takes. The file exists, so the box is about the length of its name and not about
    // a missing file.
    const std::string longName = std::string(130, 'N') + ".MEM";
    dir.MemFile(longName, "N LONG 1\n");
    dir.MemFile("BAD.MEM", "C ELEVENCHARS \"x\"\n");
    const std::string home = std::filesystem::canonical(dir.path()).string();
    // The two missing files differ in their extension: GONE.MEM is tried as it stands, gone gets
    // .MEM added. Error 2 is DOS's file not found and 3 its path not found, which is why the name
    // in a missing directory gives 3 and is shown with its whole path.
    struct {
        std::string path;
        std::string text;
    } cases[] = {
        {home + "/GONE.MEM", "Error 2 opening GONE.MEM."},
        {home + "/gone", "Error 2 opening gone.MEM."},
        {home + "/BIG.MEM", "Not enough memory to load BIG.MEM.\nBIG.MEM exceeds 32767 bytes."},
        {home + "/" + longName, "The name is too long: at most 127 characters."},
        // A directory that cannot be made current: the whole path is tried.
        {"/no/such/dir/X.MEM", "Error 3 opening /no/such/dir/X.MEM."},
    };
    Session s;
    s.Do("drop THREE.MEM", [&] { DropOn(hWndMain, {home + "/THREE.MEM"}); }).Settle();
    for (auto& c : cases) {
        // c refers to an element of the array, which lives until the end of the test, so capturing
        // it by reference holds good when the step runs.
        s.Do("drop " + c.path, [&c] { DropOn(hWndMain, {c.path}); })
            .AnswerBoxWith("OK",
                           [&c](const SEEN_BOX& seen) {
                               EXPECT_EQ(seen.text, c.text);
                               EXPECT_EQ(seen.caption, "Error");
                               EXPECT_EQ(seen.icon, (UINT)MB_ICONHAND);
                               EXPECT_EQ(seen.owner, Widget(hWndMain));
                           })
            .Settle()
            .Check("as it was", [&c, &home] {
                EXPECT_EQ(Caption(), "Varonel - THREE.MEM") << c.path;
                EXPECT_EQ(ListLines(hWndList), ThreeLines) << c.path;
                EXPECT_STREQ(szCurrentFile, "THREE.MEM") << c.path;
                EXPECT_EQ(hMemFile, 0) << c.path;
                // The files in this list that were tried lie in the directory that is already
                // current, and the one whose directory does not exist must leave it unchanged too.
                EXPECT_EQ(Cwd(), home) << c.path;
            });
    }
    // Opened and loaded, as through the dialog: the walk stops at once.
    s.Do("drop BAD.MEM", [&] { DropOn(hWndMain, {home + "/BAD.MEM"}); })
        .AnswerBoxWith("OK",
                       [](const SEEN_BOX& seen) {
                           EXPECT_EQ(seen.text, "Not a valid MEM file");
                           EXPECT_EQ(seen.caption, szApp);
                           EXPECT_EQ(seen.icon, (UINT)MB_ICONHAND);
                           EXPECT_EQ(seen.owner, Widget(hWndMain));
                       })
        .Settle()
        .Check("an empty list under its name",
               [] {
                   // Unlike the cases above, this file could be opened and read, so it replaces
                   // both title and lines before its first entry turns out to be invalid.
                   EXPECT_EQ(Caption(), "Varonel - BAD.MEM");
                   EXPECT_TRUE(ListLines(hWndList).empty());
               })
        .CloseMain();
    EXPECT_EQ(s.Run(), 0);
    // One box for each of the five cases and one for BAD.MEM, six in all; the first drop of
    // THREE.MEM must have given none.
    EXPECT_EQ(s.boxes.size(), sizeof cases / sizeof cases[0] + 1);
}

// The list box covers the client area once a file is shown; a drop on it
// is the main window's. Of several files the first is loaded.
TEST(Drop, OnTheListTheFirstOfSeveralFilesReplacesTheList)
{
    ScratchDir dir;
    std::string three = dir.MemFile("THREE.MEM", szThree);
    std::string other = dir.MemFile("OTHER.MEM", "N ZED 7\n");
    Session s;
    BOOL accepted = FALSE;
    s.Do("drop THREE.MEM", [&] { DropOn(hWndMain, {three}); })
        .Settle()
        .Check("loaded", [] { EXPECT_EQ(ListLines(hWndList), ThreeLines); })
        .Do("drop both on the list",
            [&] {
                // THREE is already on the screen and comes second in the drop, so a drop that was
                // ignored, or that loaded the last file, would leave its three lines instead of
                // ZED.
                accepted = DropOn(hWndList, {other, three});
            })
        .Settle()
        .Check("only the first file's line",
               [&] {
                   EXPECT_TRUE(accepted);
                   EXPECT_EQ(Caption(), "Varonel - OTHER.MEM");
                   EXPECT_EQ(ListLines(hWndList),
                             std::vector<std::string>{"ZED         \t( N,   8)\t  7"});
               })
        .CloseMain();
    EXPECT_EQ(s.Run(), 0);
    EXPECT_TRUE(s.boxes.empty());
}

TEST(Drop, IsRefusedWhileTheAboutBoxOrTheOpenDialogRuns)
{
    ScratchDir dir;
    std::string three = dir.MemFile("THREE.MEM", szThree);
    Session s;
    struct {
        const char* item;
        const char* dialog;
    } dialogs[] = {{"About Varonel...", "AboutBox"}, {"Open...", "Open"}};
    for (auto& d : dialogs) {
        s.ClickMenu("File", d.item)
            .WaitDialog(d.dialog)
            .Check("refused",
                   [&] {
                       // Both targets are tried: the main window, which waits as the dialog's
                       // owner, and the dialog itself. The refusal is seen in the return value,
                       // and the check after Esc makes sure the file was not loaded late.
                       EXPECT_FALSE(DropOn(hWndMain, {three})) << d.dialog;
                       EXPECT_FALSE(DropOn(s.dialog, {three})) << d.dialog;
                   })
            .Key([&s] { return s.dialog; }, Qt::Key_Escape)
            .Wait("the dialog has ended", [&s] { return !IsWindow(s.dialog); })
            .Settle()
            .Check("nothing loaded", [&d] {
                EXPECT_EQ(Caption(), "Varonel Display Mem Files") << d.dialog;
                EXPECT_FALSE(IsWindowVisible(hWndList)) << d.dialog;
            });
    }
    // The same drop on the same window now succeeds, so the refusals came from the open dialogs
    // and not from the file or the way it was dropped.
    BOOL accepted = FALSE;
    s.Do("drop after the dialogs", [&] { accepted = DropOn(hWndMain, {three}); })
        .Settle()
        .Check("taken",
               [&] {
                   EXPECT_TRUE(accepted);
                   EXPECT_EQ(Caption(), "Varonel - THREE.MEM");
               })
        .CloseMain();
    EXPECT_EQ(s.Run(), 0);
    EXPECT_TRUE(s.boxes.empty());
}

// Visual FoxPro's and Visual dBase's files: every entry in step, long
// names whole, the new values shown; the lines are the example listings'.
TEST(Load, VisualFoxProAndVisualDbaseFilesShowEveryEntry)
{
    for (const char* example : {"visual", "visual_dbase"}) {
        SCOPED_TRACE(example);
        std::string base = std::string(VARONEL_SOURCE_DIR) + "/examples/" + example;
        std::ifstream mem(base + ".mem", std::ios::binary);
        // Read as bytes and written below with RawFile, because the example is already a finished
        // MEM file and not a description to be turned into one.
        std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(mem)),
                                         std::istreambuf_iterator<char>());
        std::ifstream listing(base + ".lines");
        std::vector<std::string> want;
        for (std::string line; std::getline(listing, line);) {
            // The listing holds other lines as well; those marked "win: " are the list box's. The
            // mark is 5 characters long, which is where the copying below starts.
            if (line.rfind("win: ", 0) != 0) continue;
            std::string shown;
            for (size_t i = 5; i < line.size(); ++i) {
                // The listing writes a tab as a backslash and a t. Both become one tab character,
                // and the extra increment steps over the t, which would otherwise be copied as a
                // letter.
                if (line.compare(i, 2, "\\t") == 0) {
                    shown += '\t';
                    ++i;
                } else {
                    shown += line[i];
                }
            }
            want.push_back(shown);
        }
        // If neither example file could be read, an empty list would equal an empty expectation
        // and the test would pass without having compared anything.
        ASSERT_FALSE(want.empty());
        // In the list's order: an array's elements under it.
        std::sort(want.begin(), want.end(), [](const std::string& a, const std::string& b) {
            // The expectation is sorted by the comparison from list_order.h, so this test is about
            // the content of the lines. The order itself is held to written-out lists in the tests
            // on arrays and on letter case.
            return list_order_less(a.data(), a.size(), b.data(), b.size());
        });
        ScratchDir dir;
        dir.RawFile("VISUAL.MEM", bytes);
        Session s;
        s.OpenByDialog("VISUAL")
            .Settle()
            .Check("every line", [&] { EXPECT_EQ(ListLines(hWndList), want); })
            .CloseMain();
        EXPECT_EQ(s.Run(), 0);
        EXPECT_TRUE(s.boxes.empty());
    }
}
