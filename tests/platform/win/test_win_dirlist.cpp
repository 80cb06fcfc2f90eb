// The directory lists of the Open dialog on a temporary directory tree.
#include "win_fixture.h"

#include <QAbstractItemView>

#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace fixture;
namespace fs = std::filesystem;

namespace {

// Builds a small directory tree, makes it the current directory, and runs each test's checks
// against the list box and path text of a real dialog. SetUp installs a hook that in_dialog()
// relies on: it stores the test's function in body, DialogBox opens the dialog, and the hook calls
// body with its handle. The current directory belongs to the whole process, so it is saved first
// and restored before the tree is removed.
class DirListTest : public WinTest {
  protected:
    void SetUp() override
    {
        WinTest::SetUp();
        char cwd[4096];
        ASSERT_TRUE(getcwd(cwd, sizeof cwd));
        saved = cwd;
        std::string tmpl = (fs::temp_directory_path() / "dirlistXXXXXX").string();
        // mkdtemp replaces the X characters in tmpl itself, so the string holds the real name
        // afterwards.
        ASSERT_TRUE(mkdtemp(tmpl.data()));
        // getcwd reports a path with symbolic links resolved; root has to be in the same form for
        // the comparisons to hold.
        root = fs::canonical(tmpl).string();
        fs::create_directory(root + "/sub");
        // Covers both letter cases, a name without extension, a hidden file and one in sub, which
        // must already exist by now.
        for (const char* f : {"a.mem", "B.MEM", "c.dbf", "noext", ".hidden.mem", "sub/x.mem"})
            std::ofstream(root + "/" + f).put('x');
        fs::create_directory(root + "/Zdir");
        fs::create_directory(root + "/.hdir");
        ASSERT_EQ(chdir(root.c_str()), 0);
        ASSERT_TRUE(make_main());
        ShowWindow(main, SW_SHOW);
        WinTestSetDialogHook(
            [](void* self, HWND h, LPCSTR) {
                static_cast<DirListTest*>(self)->dlg = h;
                // Ended before the checks run, so DialogBox returns afterwards even when an ASSERT
                // leaves body early.
                EndDialog(h, 0);  // its windows live on until DialogBox returns
                static_cast<DirListTest*>(self)->body(h);
            },
            this);
    }
    void TearDown() override
    {
        // Leaves the tree before deleting it, so the process isn't left in a directory that no
        // longer exists.
        EXPECT_EQ(chdir(saved.c_str()), 0);
        fs::remove_all(root);
        WinTest::TearDown();
    }
    // Runs f inside an open "Open" dialog.
    void in_dialog(std::function<void(HWND)> f)
    {
        // The hook is a plain function pointer with no captures and reaches the test only through
        // its self argument, so the function is passed along in a member.
        body = std::move(f);
        DialogBox(inst, "Open", main, nullptr);
    }
    static std::vector<std::string> lines(HWND dlg)
    {
        std::vector<std::string> out;
        HWND list = GetDlgItem(dlg, 404);
        int n = WinTestListCount(list);
        for (int i = 0; i < n; ++i) out.push_back(WinTestListText(list, i));
        return out;
    }
    static std::string cwd()
    {
        char b[4096];
        return getcwd(b, sizeof b) ? b : "";
    }
    static std::string text(HWND dlg, int id)
    {
        char b[300];
        GetDlgItemText(dlg, id, b, sizeof b);
        return b;
    }
    std::string saved;

  public:
    std::string root;
    HWND dlg = 0;
    std::function<void(HWND)> body;
    // Public because the hook of a test fills them through a DirListTest pointer, which protected
    // access doesn't allow from the derived class of a TEST_F.
    std::string typed, shown;
    std::vector<std::string> after;
};

constexpr UINT ATTR = DDL_DRIVES | DDL_DIRECTORY;

TEST_F(DirListTest, FilesThatMatchThenSubdirectoriesWithTheParent)
{
    in_dialog([&](HWND h) {
        char spec[] = "*.mem";
        EXPECT_TRUE(DlgDirList(h, spec, 404, 403, ATTR));
        // Files come first, sorted without regard to case, then directories in brackets with the
        // parent at their head. Names that start with a dot are left out.
        EXPECT_EQ(lines(h),
                  (std::vector<std::string>{"a.mem", "B.MEM", "[..]", "[sub]", "[Zdir]"}));
        EXPECT_EQ(text(h, 403), root);
        EXPECT_TRUE(DlgDirList(h, "?.MEM", 404, 403, ATTR));
        // The pattern applies to files only: a.mem and B.MEM match, and the three directory lines
        // stay, which makes five.
        EXPECT_EQ(lines(h).size(), 5u);
        // As in DOS, "*.*" also matches a name without a dot, such as noext. DDL_HIDDEN adds the
        // dot names.
        EXPECT_TRUE(DlgDirList(h, "*.*", 404, 403, DDL_DIRECTORY | DDL_HIDDEN));
        EXPECT_EQ(lines(h),
                  (std::vector<std::string>{".hidden.mem", "a.mem", "B.MEM", "c.dbf", "noext",
                                            "[..]", "[.hdir]", "[sub]", "[Zdir]"}));
        EXPECT_TRUE(DlgDirList(h, "*", 404, 0, 0));  // files only
        EXPECT_EQ(lines(h), (std::vector<std::string>{"a.mem", "B.MEM", "c.dbf", "noext"}));
    });
}

TEST_F(DirListTest, DirectoryPartBecomesTheCurrentDirectory)
{
    in_dialog([&](HWND h) {
        EXPECT_TRUE(DlgDirList(h, "sub/*.MEM", 404, 403, ATTR));
        EXPECT_EQ(cwd(), root + "/sub");
        EXPECT_EQ(text(h, 403), root + "/sub");
        EXPECT_EQ(lines(h), (std::vector<std::string>{"x.mem", "[..]"}));
        // Counts from sub, where the previous call left the current directory, and so leads back
        // to root.
        EXPECT_TRUE(DlgDirList(h, "../*.dbf", 404, 403, ATTR));
        EXPECT_EQ(cwd(), root);
        EXPECT_EQ(lines(h).front(), "c.dbf");
        // A directory named alone is listed whole.
        EXPECT_TRUE(DlgDirList(h, "sub", 404, 403, ATTR));
        EXPECT_EQ(cwd(), root + "/sub");
        EXPECT_TRUE(DlgDirList(h, "/", 404, 403, ATTR));
        for (auto& l : lines(h)) EXPECT_NE(l, "[..]");  // the root has no parent
    });
}

TEST_F(DirListTest, MissingDirectoryChangesNothing)
{
    in_dialog([&](HWND h) {
        ASSERT_TRUE(DlgDirList(h, "*.mem", 404, 403, ATTR));
        auto before = lines(h);
        // The failure must come before any change: the directory stays, and the list keeps its old
        // lines instead of being emptied.
        EXPECT_FALSE(DlgDirList(h, "nodir/*.mem", 404, 403, ATTR));
        EXPECT_EQ(cwd(), root);
        EXPECT_EQ(lines(h), before);
    });
}

TEST_F(DirListTest, SelectionComesBackAsItCanBeTyped)
{
    in_dialog([&](HWND h) {
        ASSERT_TRUE(DlgDirList(h, "*", 404, 403, ATTR));
        auto all = lines(h);
        struct {
            const char* line;
            const char* typed;
            BOOL dir;
        } cases[] = {{"a.mem", "a.mem", FALSE},
                     {"noext", "noext.", FALSE},
                     {"[sub]", "sub/", TRUE},
                     {"[..]", "../", TRUE}};
        for (auto& c : cases) {
            auto it = std::find(all.begin(), all.end(), c.line);
            ASSERT_NE(it, all.end()) << c.line;
            WinTestListSelect(GetDlgItem(h, 404), int(it - all.begin()));
            char buf[DLGDIR_MAXSELECT];
            EXPECT_EQ(DlgDirSelect(h, buf, 404), c.dir) << c.line;
            EXPECT_STREQ(buf, c.typed);
        }
        char small[3];
        WinTestListSelect(GetDlgItem(h, 404), 0);
        DlgDirSelectEx(h, small, sizeof small, 404);
        EXPECT_STREQ(small, "a.");
        WinTestListSelect(GetDlgItem(h, 404), -1);
        char none[8] = "zz";
        // With nothing selected the result is FALSE, as for a file, but the buffer is emptied
        // instead of keeping "zz".
        EXPECT_FALSE(DlgDirSelect(h, none, 404));
        EXPECT_STREQ(none, "");
    });
}

// A dialog procedure that moves through directories as an Open dialog does.
BOOL BROWSEDLG(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_INITDIALOG:
        DlgDirList(h, "*.mem", 404, 403, ATTR);
        return TRUE;
    case WM_COMMAND:
        // The control's ID is in wParam and the notification code in the high word of lParam.
        if (wp == 404 && HIWORD(lp) == LBN_SELCHANGE) {
            char buf[256];
            // Only a directory gets the pattern; a file name goes into the edit field as it is.
            if (DlgDirSelect(h, buf, 404)) lstrcat(buf, "*.mem");
            SetDlgItemText(h, 401, buf);
        } else if (wp == 404 && HIWORD(lp) == LBN_DBLCLK) {
            char buf[256];
            if (DlgDirSelect(h, buf, 404)) {
                lstrcat(buf, "*.mem");
                DlgDirList(h, buf, 404, 403, ATTR);  // the list is refilled under the click
            }
        } else if (wp == IDCANCEL) {
            EndDialog(h, 0);
        }
        return TRUE;
    default:
        return FALSE;
    }
}

TEST_F(DirListTest, ClickAndDoubleClickMoveThroughDirectories)
{
    // Replaces the hook from SetUp, which would end the dialog before its loop could handle a
    // click.
    WinTestSetDialogHook(
        [](void* self, HWND h, LPCSTR) {
            auto* t = static_cast<DirListTest*>(self);
            t->dlg = h;
            // Each stage is queued by the one before it, so BROWSEDLG has handled a click before
            // its effect is read. The handles are captured by value because the hook has returned
            // by then.
            later(0, [t, h] {
                auto all = lines(h);
                auto it = std::find(all.begin(), all.end(), "[sub]");
                // A failed ASSERT only leaves this lambda. The dialog then stays open until the
                // timer ends it with -99, which the check on DialogBox reports.
                ASSERT_NE(it, all.end());
                auto* view = static_cast<QAbstractItemView*>(WinTestWidget(GetDlgItem(h, 404)));
                QPoint p =
                    view->visualRect(view->model()->index(int(it - all.begin()), 0)).center();
                QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, p);
                later(0, [t, h, view, p] {
                    t->typed = text(h, 401);
                    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, p);
                    later(0, [t, h] {
                        t->after = lines(h);
                        t->shown = text(h, 403);
                        PostMessage(h, WM_COMMAND, IDCANCEL, 0);
                    });
                });
            });
            later(10000, [h] { EndDialog(h, -99); });
        },
        this);
    FARPROC p = reinterpret_cast<FARPROC>(BROWSEDLG);
    EXPECT_EQ(DialogBox(inst, "Open", main, p), 0);
    EXPECT_EQ(typed, "sub/*.mem");
    EXPECT_EQ(after, (std::vector<std::string>{"x.mem", "[..]"}));
    EXPECT_EQ(shown, root + "/sub");
    EXPECT_EQ(cwd(), root + "/sub");
}

}  // namespace
