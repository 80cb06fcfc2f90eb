// Start-up, the main window's life, and the assertion box.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QWidget>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "desk_session.h"
#include "resources.h"
#include "varonel.h"
#include "windmain.h"
#include "wintest.h"

namespace {

// The program's resources without its accelerator table.
struct NoAccelerators {
    // table points into this vector's storage, so nothing may be added to entries once the
    // constructor has run, and a copy of the struct would still point at the original's entries.
    std::vector<RESOURCE> entries;
    RESOURCE_TABLE table{};
    NoAccelerators()
    {
        for (int i = 0; i < VaronelResources.cEntries; ++i)
            if (VaronelResources.lpEntries[i].lpType != RT_ACCELERATOR)
                entries.push_back(VaronelResources.lpEntries[i]);
        // Taken after the loop because push_back may move the storage as the vector grows.
        table = {entries.data(), (int)entries.size()};
    }
};

// Compares the list's Qt geometry with the main window's client rectangle, which starts at 0,0, so
// that its right and bottom are the width and height wanted. False when the list has no widget.
bool ListCoversClient()
{
    RECT rc;
    GetClientRect(hWndMain, &rc);
    QWidget* list = Widget(hWndList);
    return list && list->x() == 0 && list->y() == 0 && list->width() == rc.right &&
           list->height() == rc.bottom;
}

}  // namespace

TEST(StartUp, ShowsTheEmptyMainWindowWithItsCaptionIconAndColour)
{
    Session s;
    // Steps are queued here and carried out inside Run, where the main window comes to exist; that
    // is why the checks are lambdas that read hWndMain late.
    s.Settle().Check("the start-up state", [&] {
        char szCaption[64];
        GetWindowText(hWndMain, szCaption, sizeof szCaption);
        EXPECT_STREQ(szCaption, "Varonel Display Mem Files");
        EXPECT_TRUE(IsWindowVisible(hWndMain));
        EXPECT_TRUE(IsWindow(hWndList));
        EXPECT_FALSE(IsWindowVisible(hWndList)) << "no list before a file is loaded";
        EXPECT_EQ(GetParent(hWndList), hWndMain);
        EXPECT_TRUE(ListCoversClient()) << "the hidden list already fills the client area";
        EXPECT_NE(hAccel, 0);
        EXPECT_EQ(GetClassWord(hWndMain, GCW_HICON), LoadIcon(s.instance, "VaronelIcon"));
        EXPECT_NE(GetClassWord(hWndMain, GCW_HICON), LoadIcon(0, IDI_APPLICATION));
        // A class may give its background as a system colour index plus one instead of a brush
        // handle, hence the + 1.
        EXPECT_EQ(GetClassWord(hWndMain, GCW_HBRBACKGROUND), COLOR_APPWORKSPACE + 1);

        // Nothing but the class background shows: the workspace colour, the
        // same all over the client area.
        QWidget* client = WinTestClientWidget(hWndMain);
        ASSERT_NE(client, nullptr);
        QImage shot = client->grab().toImage();
        ASSERT_FALSE(shot.isNull());
        QRgb centre = shot.pixel(shot.width() / 2, shot.height() / 2);
        EXPECT_EQ(shot.pixel(2, 2), centre);
        EXPECT_EQ(shot.pixel(shot.width() - 3, shot.height() - 3), centre);
        DWORD workspace = GetSysColor(COLOR_APPWORKSPACE);
        // A COLORREF keeps red in its lowest byte and a QRgb keeps blue there, so the channels are
        // taken apart and put together again before comparing.
        EXPECT_EQ(centre, qRgb(GetRValue(workspace), GetGValue(workspace), GetBValue(workspace)));
        EXPECT_NE(workspace, GetSysColor(COLOR_WINDOW)) << "a list would not look the same";
    });
    s.CloseMain();
    EXPECT_EQ(s.Run(), 0);
}

TEST(StartUp, ListKeepsCoveringTheClientAreaThroughSizing)
{
    Session s;
    const int cmds[] = {SW_MAXIMIZE, SW_RESTORE, SW_MINIMIZE, SW_RESTORE};
    for (int cmd : cmds) {
        s.Do("show state " + std::to_string(cmd), [cmd] { WinTestShowWindow(hWndMain, cmd); })
            .Settle()
            .Check("the list covers the client area", [cmd] {
                // Nothing is checked while minimised; the SW_RESTORE that follows shows whether
                // the list came back to full size.
                if (cmd != SW_MINIMIZE) {
                    EXPECT_TRUE(ListCoversClient()) << "after " << cmd;
                }
            });
    }
    // 333 by 222 is the outer size with frame and caption, so the check asks for the client
    // rectangle instead of using these numbers.
    s.Do("resize", [] { MoveWindow(hWndMain, 10, 10, 333, 222, TRUE); })
        .Settle()
        .Check("the list covers the client area", [] { EXPECT_TRUE(ListCoversClient()); });
    s.CloseMain();
    EXPECT_EQ(s.Run(), 0);
}

TEST(StartUp, ExitAndCloseEndWithZeroWithoutAQuestion)
{
    {
        Session s;
        s.ClickMenu("File", "Exit");
        EXPECT_EQ(s.Run(), 0);
        EXPECT_TRUE(s.boxes.empty());
        EXPECT_FALSE(IsWindow(hWndMain));
    }
    {
        Session s;
        s.CloseMain();
        EXPECT_EQ(s.Run(), 0);
        EXPECT_FALSE(IsWindow(hWndMain));
    }
}

// The class is the first instance's; a later one uses it as it is, and the
// first one cannot register it twice.
TEST(StartUp, OnlyTheFirstInstanceRegistersTheClass)
{
    {
        Session s;
        // Registered by hand before the program starts; Run then gets a non-zero previous
        // instance, so the program must make its window from this class without registering it.
        ASSERT_TRUE(InitMainClass(s.instance));  // as a first instance did
        s.Settle()
            .Check("a window of the shared class",
                   [] {
                       EXPECT_TRUE(IsWindowVisible(hWndMain));
                       EXPECT_TRUE(IsWindow(hWndList));
                   })
            .CloseMain();
        EXPECT_EQ(s.Run(s.instance), 0);
    }
    {
        Session s;
        ASSERT_TRUE(InitMainClass(s.instance));
        // 0 says there is no previous instance, so the program tries to register a class that
        // exists already. A normal exit gives 0 too, so the loop below looks for visible widgets
        // as well.
        EXPECT_EQ(s.Run(0), 0) << "the registration fails: the program ends at once";
        for (QWidget* w : QApplication::topLevelWidgets())
            EXPECT_FALSE(w->isVisible()) << "nothing is shown";
    }
}

TEST(StartUp, TheEndOfTheSessionIsAgreedTo)
{
    Session s;
    s.Settle()
        .Check("asked whether the session may end",
               [] {
                   EXPECT_TRUE(WinTestQueryEndSession());
                   EXPECT_EQ(SendMessage(hWndMain, WM_QUERYENDSESSION, 0, 0), 1);
                   EXPECT_TRUE(IsWindow(hWndMain)) << "agreeing closes nothing";
               })
        .CloseMain();
    EXPECT_EQ(s.Run(), 0);
}

// The line of the check in its module, read from the source.
static int LineOf(const char* module, const char* call)
{
    std::ifstream in(std::string(VARONEL_SOURCE_DIR) + "/desktop/" + module);
    std::string line;
    // Counts from 1 and stops at the first match. A file that cannot be opened or holds no match
    // gives -1, which turns up as Line -1 in the expected text and fails the comparison.
    for (int n = 1; std::getline(in, line); ++n)
        if (line.find(call) != std::string::npos) return n;
    return -1;
}

static void ExpectMissingAcceleratorBox(const SEEN_BOX& box)
{
    EXPECT_EQ(box.caption, "Assertion Error");
    // The line number is looked up so that edits to varonel.cpp do not break the test. This holds
    // as long as the accelerator check is the first place there with this text.
    std::string expected = "File varonel.cpp, Line " +
                           std::to_string(LineOf("varonel.cpp", "AssertResourceFound(")) +
                           ", Resource VaronelAcc (#9) not found";
    // The text's final line break ends it; it shows as nothing.
    std::string text = box.text;
    while (!text.empty() && text.back() == '\n') text.pop_back();
    EXPECT_EQ(text, expected);
}

TEST(StartUp, MissingAcceleratorsRaiseTheAssertionAndRetryOrIgnoreGoOn)
{
    NoAccelerators res;
    for (const char* answer : {"Retry", "Ignore"}) {
        SCOPED_TRACE(answer);
        Session s(&res.table);
        s.AnswerBoxWith(answer, ExpectMissingAcceleratorBox)
            .Settle()
            .Check("running without accelerators",
                   [] {
                       EXPECT_EQ(hAccel, 0);
                       EXPECT_TRUE(IsWindowVisible(hWndMain));
                   })
            .Key([] { return hWndList; }, Qt::Key_O, Qt::ControlModifier)
            .Settle()
            .Check("Ctrl+O opens nothing",
                   [&s] {
                       EXPECT_EQ(s.dialog, 0);
                       EXPECT_EQ(TopModal(), nullptr);
                   })
            .ClickMenu("File", "Open...")
            .WaitDialog("Open")
            .Key([&s] { return s.dialog; }, Qt::Key_Escape)
            .Settle()
            .ClickMenu("File", "Exit");
        EXPECT_EQ(s.Run(), 0);
        EXPECT_EQ(s.boxes.size(), 1u);
    }
}

TEST(StartUpDeathTest, AbortInTheAssertionBoxEndsAtOnceWithMinusOne)
{
    NoAccelerators res;
    // The statement runs in a child process, as Abort ends the whole process. An exit status keeps
    // the low eight bits, so -1 arrives as 255; should Run return instead, std::exit(0) gives 0
    // and the test fails.
    EXPECT_EXIT(
        {
            Session s(&res.table);
            s.AnswerBoxWith("Abort", ExpectMissingAcceleratorBox);
            s.Run();
            std::exit(0);
        },
        ::testing::ExitedWithCode(255), "");
}
