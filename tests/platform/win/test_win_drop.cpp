// Files dropped from a file manager: which window gets them, what a drop
// handle gives, and which drags are refused.
#include "win_fixture.h"

#include <QLineEdit>

#include <string>

using namespace fixture;

namespace {

class DropTest : public WinTest {
  protected:
    // The main window, shown and taking files.
    void make_target()
    {
        ASSERT_TRUE(make_main());
        DragAcceptFiles(main, TRUE);
        ShowWindow(main, SW_SHOW);
        drain();
        seen.clear();
    }

    // Drops the items on over; the handle the drop was posted with, 0 when
    // none was posted.
    HDROP drop(HWND over, std::initializer_list<const char*> items, BOOL* accepted = nullptr)
    {
        std::vector<const char*> v(items);
        BOOL ok = WinTestDropFiles(over, v.data(), int(v.size()));
        if (accepted) *accepted = ok;
        drain();
        auto drops = only(WM_DROPFILES);
        seen.clear();
        return drops.empty() ? 0 : HDROP(drops.back().wp);
    }

    std::string name(HDROP h, UINT i)
    {
        std::string s(DragQueryFile(h, i, nullptr, 0) + 1u, '\0');
        s.resize(DragQueryFile(h, i, s.data(), UINT(s.size())));
        return s;
    }
};

TEST_F(DropTest, HandleGivesCountNamesAndBoundedCopiesUntilFinished)
{
    make_target();
    // A name as the file system's bytes: UTF-8 stays UTF-8.
    const std::string first = "/files/drop dir/caf\xc3\xa9.mem";
    BOOL accepted = FALSE;
    HDROP h = drop(main, {first.c_str(), "/data/TWO.MEM"}, &accepted);
    EXPECT_TRUE(accepted);
    ASSERT_NE(h, 0);
    EXPECT_EQ(DragQueryFile(h, 0xFFFF, nullptr, 0), 2);
    EXPECT_EQ(DragQueryFile(h, 0, nullptr, 0), first.size());
    EXPECT_EQ(name(h, 0), first);
    EXPECT_EQ(name(h, 1), "/data/TWO.MEM");

    // Copies into a buffer of cb bytes, with guard bytes behind it.
    struct {
        UINT cb;
        const char* want;
    } cases[] = {{14, "/data/TWO.MEM"}, {13, "/data/TWO.ME"}, {2, "/"}, {1, ""}, {0, "guard"}};
    for (auto& c : cases) {
        char buf[32];
        memset(buf, 'G', sizeof buf);
        UINT n = DragQueryFile(h, 1, buf, c.cb);
        std::string got = c.cb ? std::string(buf) : "guard";
        EXPECT_EQ(got, c.want) << "cb " << c.cb;
        EXPECT_EQ(n, c.cb ? UINT(strlen(c.want)) : 0u) << "cb " << c.cb;
        for (size_t i = c.cb; i < sizeof buf; ++i)
            ASSERT_EQ(buf[i], 'G') << "cb " << c.cb << " byte " << i;
    }

    // An index past the last file, and handles that are no drop.
    char buf[8] = "stale";
    EXPECT_EQ(DragQueryFile(h, 2, buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "");
    EXPECT_EQ(DragQueryFile(h, 2, nullptr, 0), 0);
    for (HDROP bad : {HDROP(0), HDROP(main), HDROP(h + 1)}) {
        EXPECT_EQ(DragQueryFile(bad, 0xFFFF, nullptr, 0), 0) << bad;
        EXPECT_EQ(DragQueryFile(bad, 0, nullptr, 0), 0) << bad;
    }

    DragFinish(h);
    EXPECT_EQ(DragQueryFile(h, 0xFFFF, nullptr, 0), 0);
    EXPECT_EQ(DragQueryFile(h, 0, nullptr, 0), 0);
    DragFinish(h);  // a second time does nothing
    EXPECT_TRUE(IsWindow(main)) << "freeing the drop left the window alone";

    // Every drop has its own handle.
    HDROP again = drop(main, {"/a.mem"});
    ASSERT_NE(again, 0);
    EXPECT_NE(again, h);
    EXPECT_EQ(name(again, 0), "/a.mem");
}

TEST_F(DropTest, OnlyLocalFilesCount)
{
    make_target();
    struct {
        std::vector<const char*> items;
        std::vector<std::string> files;  // none: the drag is refused
    } cases[] = {
        {{}, {}},  // text only
        {{"http://example.com/A.MEM"}, {}},
        {{"ftp://host/B.MEM", "https://host/C.MEM"}, {}},
        {{"file:///files/cut%00short.mem"}, {}},  // a NUL would cut the name short
        {{"http://example.com/A.MEM", "/files/local.mem"}, {"/files/local.mem"}},
        {{"file:///files/with%20blank.mem"}, {"/files/with blank.mem"}},
    };
    for (auto& c : cases) {
        std::string what = c.items.empty() ? "text" : c.items[0];
        BOOL ok = WinTestDropFiles(main, c.items.data(), int(c.items.size()));
        drain();
        auto drops = only(WM_DROPFILES);
        seen.clear();
        EXPECT_EQ(bool(ok), !c.files.empty()) << what;
        if (c.files.empty()) {
            EXPECT_TRUE(drops.empty()) << what;
            continue;
        }
        ASSERT_EQ(drops.size(), 1u) << what;
        HDROP h = HDROP(drops[0].wp);
        std::vector<std::string> got;
        for (UINT i = 0; i < DragQueryFile(h, 0xFFFF, nullptr, 0); ++i) got.push_back(name(h, i));
        EXPECT_EQ(got, c.files) << what;
        DragFinish(h);
    }
}

TEST_F(DropTest, OnlyAWindowThatTakesFilesTakesThem)
{
    ASSERT_TRUE(make_main());
    ShowWindow(main, SW_SHOW);
    drain();
    BOOL ok = TRUE;
    EXPECT_EQ(drop(main, {"/files/a.mem"}, &ok), 0) << "never asked for files";
    EXPECT_FALSE(ok);
    DragAcceptFiles(main, TRUE);
    EXPECT_NE(drop(main, {"/files/a.mem"}, &ok), 0);
    EXPECT_TRUE(ok);
    DragAcceptFiles(main, FALSE);
    EXPECT_EQ(drop(main, {"/files/a.mem"}, &ok), 0) << "turned off";
    EXPECT_FALSE(ok);
    WinTestShowWindow(main, SW_HIDE);
    DragAcceptFiles(main, TRUE);
    EXPECT_EQ(drop(main, {"/files/a.mem"}, &ok), 0) << "a hidden window is under no drag";
    EXPECT_FALSE(ok);
}

// Children that do not take files, the edit among them though the toolkit's
// edit takes text drops of its own, pass the drop to the nearest window
// above that does; a child that takes files keeps it.
TEST_F(DropTest, ADropOnAChildReachesTheNearestWindowThatTakesFiles)
{
    make_target();
    HWND list = CreateWindow("Listbox", nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 200, 100, main,
                             HMENU(401), inst, nullptr);
    HWND edit = CreateWindow("Edit", "typed", WS_CHILD | WS_VISIBLE, 0, 110, 200, 20, main,
                             HMENU(402), inst, nullptr);
    HWND inner = CreateWindow("TestWClass", nullptr, WS_CHILD | WS_VISIBLE, 220, 0, 100, 100, main,
                              HMENU(403), inst, nullptr);
    HWND innerList = CreateWindow("Listbox", nullptr, WS_CHILD | WS_VISIBLE, 10, 10, 50, 50, inner,
                                  HMENU(404), inst, nullptr);
    ASSERT_TRUE(list && edit && inner && innerList);
    DragAcceptFiles(inner, TRUE);
    drain();
    seen.clear();
    struct {
        HWND over;
        HWND gets;
        const char* what;
    } cases[] = {
        {list, main, "list box"},
        {edit, main, "edit"},
        {inner, inner, "child that takes files"},
        {innerList, inner, "list box in that child"},
    };
    for (auto& c : cases) {
        const char* items[] = {"/files/x.mem"};
        EXPECT_TRUE(WinTestDropFiles(c.over, items, 1)) << c.what;
        drain();
        auto drops = only(WM_DROPFILES);
        seen.clear();
        ASSERT_EQ(drops.size(), 1u) << c.what;
        EXPECT_EQ(drops[0].hwnd, c.gets) << c.what;
        DragFinish(HDROP(drops[0].wp));
    }
    char text[16];
    GetWindowText(edit, text, sizeof text);
    EXPECT_STREQ(text, "typed") << "the edit took nothing in";
    EXPECT_EQ(WinTestListCount(list), 0);
}

TEST_F(DropTest, AWindowWaitingForItsDialogRefusesDrags)
{
    make_target();
    struct Ctx {
        HWND main;
        BOOL onOwner = TRUE, onDialog = TRUE;
    } ctx{main};
    WinTestSetDialogHook(
        [](void* p, HWND hDlg, LPCSTR) {
            auto* c = static_cast<Ctx*>(p);
            const char* items[] = {"/files/x.mem"};
            c->onOwner = WinTestDropFiles(c->main, items, 1);
            c->onDialog = WinTestDropFiles(GetDlgItem(hDlg, 401), items, 1);
            EndDialog(hDlg, 7);
        },
        &ctx);
    EXPECT_EQ(DialogBox(inst, "Open", main, nullptr), 7);
    WinTestSetDialogHook(nullptr, nullptr);
    EXPECT_FALSE(ctx.onOwner);
    EXPECT_FALSE(ctx.onDialog) << "the dialog takes no files";
    drain();
    EXPECT_EQ(count(WM_DROPFILES), 0);

    EnableWindow(main, FALSE);  // what a message box does to its owner
    BOOL ok = TRUE;
    EXPECT_EQ(drop(main, {"/files/x.mem"}, &ok), 0);
    EXPECT_FALSE(ok);
    EnableWindow(main, TRUE);
    EXPECT_NE(drop(main, {"/files/x.mem"}, &ok), 0) << "after the dialog";
    EXPECT_TRUE(ok);
}

}  // namespace
