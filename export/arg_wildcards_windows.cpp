// The folder of a wildcard listed with FindFirstFileW over every entry, so
// that the matching is ours: the system's own matches 8.3 short names too
// ("*.mem" would take NOTES.MEMO by its short name NOTES~1.MEM).
#include "arg_wildcards.h"

#include <windows.h>

#include "wide_text.h"

namespace {

std::vector<std::string> folder_names(const std::string& pattern)
{
    size_t cut = pattern.find_last_of("/\\:");
    std::string dir = cut == std::string::npos ? std::string() : pattern.substr(0, cut + 1);
    std::vector<std::string> names;
    WIN32_FIND_DATAW data;
    HANDLE h = FindFirstFileW(widen(dir + "*").c_str(), &data);
    if (h == INVALID_HANDLE_VALUE) return names;
    do names.push_back(narrow(data.cFileName));
    while (FindNextFileW(h, &data));
    FindClose(h);
    return names;
}

}  // namespace

std::vector<std::string> expand_wildcards(const std::vector<std::string>& args,
                                          std::vector<size_t>* expanded)
{
    std::vector<std::string> out;
    if (expanded) expanded->clear();
    for (const std::string& a : args) {
        std::vector<std::string> found;
        if (has_wildcard(a)) found = match_wildcard(a, folder_names(a));
        if (found.empty()) found.push_back(a);
        if (expanded) expanded->push_back(found.size());
        out.insert(out.end(), found.begin(), found.end());
    }
    return out;
}
