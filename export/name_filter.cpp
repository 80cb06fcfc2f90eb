/*
 * Tries the patterns in turn and accepts a name at the first match.
 */
#include "name_filter.h"

#include "name_match.h"

bool NameFilter::matches(const char* name, size_t len) const
{
    if (patterns_.empty()) return true;
    for (const std::string& p : patterns_)
        if (glob_match_any_case(p, name, len, GLOB_BRACKETS)) return true;
    return false;
}
