// Directory lists for dialogs, and a chosen entry given back as it is typed.
#include "name_match.h"
#include "path_parts.h"
#include "win_internal.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

using namespace winl;

namespace {

// '*' and '?' without regard to case ('[' is a character of a name here);
// "*.*" is every name, as users type it.
bool match(const std::string& p, const std::string& s)
{
    return p == "*.*" || glob_match_any_case(p, s.data(), s.size(), 0);
}

bool is_dir(const std::string& p)
{
    // stat follows links, so a link to a directory counts as one.
    struct stat st;
    return stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

int DlgDirList(HWND hDlg, LPCSTR spec, int idList, int idPath, UINT type)
{
    std::string path = spec ? spec : "";
    std::string dir = path_prefix(path);
    std::string pattern = path.substr(dir.size());
    if (!dir.empty() && !is_dir(dir)) return FALSE;
    bool wild = pattern.find_first_of("*?") != std::string::npos;
    if (!pattern.empty() && !wild && is_dir(dir + pattern)) {
        dir += pattern + "/";  // a directory named alone: all of it
        pattern.clear();
    }
    if (pattern.empty()) pattern.assign(1, '*');  // not = "*": a false -Wrestrict of GCC 12
    if (!dir.empty() && chdir(dir.c_str()) != 0) return FALSE;
    char cwd[4096];
    bool haveCwd = getcwd(cwd, sizeof cwd) != nullptr;

    if (HWND list = GetDlgItem(hDlg, idList)) {
        std::vector<std::string> files, dirs;
        bool parent = false;
        if (DIR* dp = opendir(".")) {
            while (dirent* e = readdir(dp)) {
                std::string n = e->d_name;
                if (n == "..") parent = true;
                if (n == "." || n == ".." || (n[0] == '.' && !(type & DDL_HIDDEN))) continue;
                // Names too long to be typed back into a name field are left out.
                struct stat st;
                if (stat(n.c_str(), &st) != 0 || n.size() + 2 > DLGDIR_MAXSELECT) continue;
                if (S_ISDIR(st.st_mode)) {
                    if (type & DDL_DIRECTORY) dirs.push_back(n);
                } else if (S_ISREG(st.st_mode) && match(pattern, n)) {
                    files.push_back(n);
                }
            }
            closedir(dp);
        }
        std::sort(files.begin(), files.end(), sort_less);
        std::sort(dirs.begin(), dirs.end(), sort_less);
        SendMessage(list, WM_SETREDRAW, FALSE, 0);
        SendMessage(list, LB_RESETCONTENT, 0, 0);
        for (auto& f : files) list_add_entry(list, f, 1);
        bool root = haveCwd && strcmp(cwd, "/") == 0;
        if ((type & DDL_DIRECTORY) && parent && !root) list_add_entry(list, "[..]", 2);
        for (auto& d : dirs) list_add_entry(list, "[" + d + "]", 2);
        SendMessage(list, WM_SETREDRAW, TRUE, 0);
        InvalidateRect(list, nullptr, TRUE);
    }
    if (idPath && haveCwd) SetDlgItemText(hDlg, idPath, cwd);
    return TRUE;
}

BOOL DlgDirSelectEx(HWND hDlg, LPSTR out, int n, int idList)
{
    if (!out || n <= 0) return FALSE;
    out[0] = '\0';
    std::string text;
    int kind = list_selection(GetDlgItem(hDlg, idList), &text);
    if (kind < 0) return FALSE;
    // "[src]" comes back as "src/", "[..]" as "../" and "README" as "README.".
    if (kind == 2)
        text = text.substr(1, text.size() - 2) + "/";
    else if (text.find('.') == std::string::npos)
        text += '.';  // typed back, it adds no extension
    copy_out(text, out, n);
    // FALSE stands both for a file and for no selection; after no selection the output is empty.
    return kind == 2;
}
