/*
 * Wildcards count only after the last slash, backslash or colon: that part is matched against the
 * folder's names, the matches are sorted, and the folder part is put back before each.
 */
#include "arg_wildcards.h"

#include <algorithm>

#include "name_match.h"

namespace {

size_t last_part(const std::string& name)
{
    size_t cut = name.find_last_of("/\\:");
    return cut == std::string::npos ? 0 : cut + 1;
}

bool folded_less(const std::string& a, const std::string& b)
{
    return name_order_less(a.data(), a.size(), b.data(), b.size());
}

}  // namespace

bool has_wildcard(const std::string& name)
{
    return name.find_first_of("*?", last_part(name)) != std::string::npos;
}

std::vector<std::string> match_wildcard(const std::string& pattern,
                                        const std::vector<std::string>& names)
{
    size_t cut = last_part(pattern);
    // The one matcher, '[' a character of a name.
    std::string glob = pattern.substr(cut);
    std::vector<std::string> found;
    for (const std::string& n : names)
        if (n != "." && n != ".." && glob_match_any_case(glob, n.data(), n.size(), 0))
            found.push_back(n);
    std::sort(found.begin(), found.end(), folded_less);
    for (std::string& n : found) n.insert(0, pattern, 0, cut);
    return found;
}
