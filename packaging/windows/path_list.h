// A PATH value as a list of folders, edited without limit on its length
// and without touching any entry but the one folder: the installer's
// helper (varonel_path.cpp) adds the install folder to the user's PATH and
// its uninstaller takes it out again, leaving the value as it was.
#pragma once

#include <string>

// Folds one character for comparing folder names without regard to case.
// The default folds ASCII letters; the Windows helper passes the system's.
using FoldChar = wchar_t (*)(wchar_t);
wchar_t fold_ascii(wchar_t c);

// Whether entry names folder: equal without regard to case, each with or
// without trailing backslashes.
bool same_folder(const std::wstring& entry, const std::wstring& folder, FoldChar fold = fold_ascii);

// path with folder appended as one more entry, or path itself when an entry
// already names it. A path that ends in ';' keeps ending in one.
std::wstring path_with(const std::wstring& path, const std::wstring& folder,
                       FoldChar fold = fold_ascii);

// path without the entries that name folder, and without one separator of
// each; every other entry, empty ones too, stays as it was, in its place.
// path_without(path_with(p, f), f) == p whenever p does not name f.
std::wstring path_without(const std::wstring& path, const std::wstring& folder,
                          FoldChar fold = fold_ascii);

// The user's Path value as the registry holds it: absent, or text (an
// empty text included).
struct PathValue {
    bool present = false;
    std::wstring text;
};

// What adding the install folder does, and so what its uninstall undoes.
enum class PathAdd {
    ADDED,    // appended to a value that was there (an empty one too)
    CREATED,  // the value was not there: made, holding the folder alone
    ALREADY,  // an entry named the folder before: it is the user's, not ours
    REFUSED,  // the folder holds ';', which PATH would split into two entries
};

// The value after adding folder to v, and which of the above it was.
PathAdd path_add(const PathValue& v, const std::wstring& folder, PathValue* after,
                 FoldChar fold = fold_ascii);

// The value after taking folder out of v. created: the add made the value
// (PathAdd::CREATED), so it goes when nothing else is left in it; else an
// empty value stays, as it was before the add.
PathValue path_remove(const PathValue& v, const std::wstring& folder, bool created,
                      FoldChar fold = fold_ascii);
