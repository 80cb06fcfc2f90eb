#include "name_match.h"

#include <dirent.h>

bool name_equal_any_case(const char* a, const char* b)
{
    for (;; ++a, ++b) {
        unsigned char x = static_cast<unsigned char>(*a), y = static_cast<unsigned char>(*b);
        if (x >= 'a' && x <= 'z') x = static_cast<unsigned char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z') y = static_cast<unsigned char>(y - 'a' + 'A');
        if (x != y) return false;
        if (!x) return true;
    }
}

std::string single_match_any_case(const std::string& dir, const std::string& name, bool* dir_ok)
{
    DIR* dp = opendir(dir.c_str());
    *dir_ok = dp != nullptr;
    if (!dp) return "";
    std::string found;
    int count = 0;
    while (const dirent* e = readdir(dp)) {
        if (name_equal_any_case(e->d_name, name.c_str())) {
            found = e->d_name;
            ++count;
        }
    }
    closedir(dp);
    return count == 1 ? found : "";
}
