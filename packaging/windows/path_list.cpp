/*
 * Edits a PATH text as entries separated by ';'. path_add and path_remove handle a value that may
 * be absent and pass its text to path_with and path_without, which find the folder through
 * same_folder and the given fold. Nothing is kept between calls, and storing the result is left to
 * the caller.
 */
#include "path_list.h"

#include <vector>

namespace {

// "C:\" gives "C:", and backslashes alone give an empty string.
std::wstring without_trailing_backslashes(const std::wstring& s)
{
    size_t n = s.size();
    while (n > 0 && s[n - 1] == L'\\') --n;
    return s.substr(0, n);
}

// The entries of path, split at every ';' (empty ones included).
std::vector<std::wstring> entries(const std::wstring& path)
{
    std::vector<std::wstring> out;
    size_t start = 0;
    // "a;;b" gives "a", "" and "b", and an empty path gives one empty entry, so joining with ';'
    // restores the text exactly.
    for (;;) {
        size_t semi = path.find(L';', start);
        out.push_back(
            path.substr(start, semi == std::wstring::npos ? std::wstring::npos : semi - start));
        if (semi == std::wstring::npos) return out;
        start = semi + 1;
    }
}

}  // namespace

wchar_t fold_ascii(wchar_t c)
{
    return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c;
}

bool same_folder(const std::wstring& entry, const std::wstring& folder, FoldChar fold)
{
    std::wstring a = without_trailing_backslashes(entry), b = without_trailing_backslashes(folder);
    // An empty entry names no folder, not even an empty one.
    if (a.empty() || a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (fold(a[i]) != fold(b[i])) return false;
    return true;
}

std::wstring path_with(const std::wstring& path, const std::wstring& folder, FoldChar fold)
{
    if (path.empty()) return folder;
    for (const std::wstring& e : entries(path))
        if (same_folder(e, folder, fold)) return path;
    // "a;" becomes "a;f;", from which path_without gets "a;" back.
    if (path.back() == L';') return path + folder + L';';
    return path + L';' + folder;
}

std::wstring path_without(const std::wstring& path, const std::wstring& folder, FoldChar fold)
{
    std::vector<std::wstring> list = entries(path);
    std::wstring out;
    bool first = true;
    for (size_t i = 0; i < list.size(); ++i) {
        // Joining only the kept entries drops one separator of each removed.
        if (same_folder(list[i], folder, fold)) continue;
        // Testing out.empty() instead would lose the leading ';' of ";a", whose first entry is
        // empty.
        if (!first) out += L';';
        out += list[i];
        first = false;
    }
    return out;
}

PathAdd path_add(const PathValue& v, const std::wstring& folder, PathValue* after, FoldChar fold)
{
    *after = v;
    if (folder.find(L';') != std::wstring::npos) return PathAdd::REFUSED;
    after->present = true;
    after->text = path_with(v.text, folder, fold);
    if (v.present && after->text == v.text) return PathAdd::ALREADY;
    return v.present ? PathAdd::ADDED : PathAdd::CREATED;
}

PathValue path_remove(const PathValue& v, const std::wstring& folder, bool created, FoldChar fold)
{
    if (!v.present) return v;
    PathValue after{true, path_without(v.text, folder, fold)};
    // Undoes a CREATED add: absent, then "f", then absent again.
    if (created && after.text.empty()) after.present = false;
    return after;
}
