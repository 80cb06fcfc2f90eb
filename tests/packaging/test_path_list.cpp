// The installer's PATH edits: only entries naming the install folder are
// added or removed, and a value the installer added to is given back
// exactly as it was.
#include <gtest/gtest.h>

#include <string>

#include "path_list.h"

namespace {

const std::wstring DIR = L"C:\\Users\\Ann\\AppData\\Local\\Programs\\Varonel";

std::string shown(const std::wstring& w) { return std::string(w.begin(), w.end()); }

TEST(PathList, AddsOnlyWhereAbsentAndRemovesOnlyTheFolder)
{
    struct Case {
        std::wstring before, added, removed;
    };
    const std::wstring tools = L"C:\\Users\\Ann\\AppData\\Local\\Programs\\Varonel-tools";
    const std::wstring sub = DIR + L"\\sub";
    const Case cases[] = {
        {L"", DIR, L""},
        {L"C:\\a", L"C:\\a;" + DIR, L"C:\\a"},
        {L"C:\\a;C:\\b;", L"C:\\a;C:\\b;" + DIR + L";", L"C:\\a;C:\\b;"},
        {L";", L";" + DIR + L";", L";"},
        {L"C:\\a;;C:\\b", L"C:\\a;;C:\\b;" + DIR, L"C:\\a;;C:\\b"},
        // Entries that start with the folder, or lie within it, are others.
        {L"C:\\a;" + tools + L";C:\\b;" + sub, L"C:\\a;" + tools + L";C:\\b;" + sub + L";" + DIR,
         L"C:\\a;" + tools + L";C:\\b;" + sub},
        // Already there, in another case or with a trailing backslash.
        {L"C:\\a;c:\\users\\ann\\appdata\\local\\programs\\VARONEL\\;C:\\b",
         L"C:\\a;c:\\users\\ann\\appdata\\local\\programs\\VARONEL\\;C:\\b", L"C:\\a;C:\\b"},
        {DIR + L";C:\\a", DIR + L";C:\\a", L"C:\\a"},
        // Every copy goes, wherever it stands; an unexpanded entry stays.
        {DIR + L";%USERPROFILE%\\bin;" + DIR + L"\\;" + DIR,
         DIR + L";%USERPROFILE%\\bin;" + DIR + L"\\;" + DIR, L"%USERPROFILE%\\bin"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shown(path_with(c.before, DIR)), shown(c.added)) << shown(c.before);
        EXPECT_EQ(shown(path_with(c.added, DIR)), shown(c.added)) << "twice: " << shown(c.before);
        EXPECT_EQ(shown(path_without(c.added, DIR)), shown(c.removed)) << shown(c.before);
    }
}

TEST(PathList, LongValuesComeBackWhole)
{
    std::wstring before = L"C:\\first";
    for (int i = 0; i < 3000; ++i) before += L";C:\\tools\\package" + std::to_wstring(i) + L"\\bin";
    std::wstring added = path_with(before, DIR);
    EXPECT_EQ(added.size(), before.size() + 1 + DIR.size());
    EXPECT_TRUE(path_without(added, DIR) == before);
}

// What an install adds and its uninstall takes back: a folder that was on
// PATH before is the user's and stays; the value comes back as it was, an
// empty one included; a folder holding ';' is refused.
TEST(PathList, AnInstallAndItsUninstallLeaveThePathAsItWas)
{
    struct Case {
        PathValue before;
        std::wstring folder;
        PathAdd what;
        PathValue added;
    };
    const PathValue absent{false, L""};
    const Case cases[] = {
        {{true, L"C:\\a"}, DIR, PathAdd::ADDED, {true, L"C:\\a;" + DIR}},
        {{true, L""}, DIR, PathAdd::ADDED, {true, DIR}},
        {absent, DIR, PathAdd::CREATED, {true, DIR}},
        {{true, L"C:\\a;" + DIR}, DIR, PathAdd::ALREADY, {true, L"C:\\a;" + DIR}},
        {{true, DIR + L"\\"}, DIR, PathAdd::ALREADY, {true, DIR + L"\\"}},
        {{true, L"C:\\a"}, L"C:\\Var;onel", PathAdd::REFUSED, {true, L"C:\\a"}},
        {absent, L"C:\\Var;onel", PathAdd::REFUSED, absent},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(shown(c.before.text) + " + " + shown(c.folder));
        PathValue added;
        PathAdd what = path_add(c.before, c.folder, &added);
        EXPECT_EQ(int(what), int(c.what));
        EXPECT_EQ(added.present, c.added.present);
        EXPECT_EQ(shown(added.text), shown(c.added.text));
        // The uninstall undoes only what the install did.
        if (what == PathAdd::ADDED || what == PathAdd::CREATED) {
            PathValue back = path_remove(added, c.folder, what == PathAdd::CREATED);
            EXPECT_EQ(back.present, c.before.present);
            EXPECT_EQ(shown(back.text), shown(c.before.text));
        }
    }
    // Something the user added meanwhile keeps a made value.
    PathValue later = path_remove({true, DIR + L";C:\\mine"}, DIR, true);
    EXPECT_TRUE(later.present);
    EXPECT_EQ(shown(later.text), "C:\\mine");
}

TEST(PathList, FoldsWithTheGivenFunction)
{
    // Beyond ASCII the folding is the caller's (the system's, on Windows).
    std::wstring folder = L"C:\\Users\\J\u00f6rg\\Varonel";
    std::wstring upper = L"c:\\users\\J\u00d6RG\\varonel";
    EXPECT_FALSE(same_folder(upper, folder));
    auto latin_fold = [](wchar_t c) -> wchar_t {
        c = fold_ascii(c);
        return c >= 0xC0 && c <= 0xDE && c != 0xD7 ? static_cast<wchar_t>(c + 0x20) : c;
    };
    EXPECT_TRUE(same_folder(upper, folder, latin_fold));
    EXPECT_EQ(shown(path_without(L"C:\\a;" + upper, folder, latin_fold)), "C:\\a");
    EXPECT_FALSE(same_folder(L"", folder));
    EXPECT_FALSE(same_folder(L"\\", L"\\\\"));
}

}  // namespace
