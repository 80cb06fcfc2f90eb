// File names matched as the original platform's file system matched them:
// ASCII letters without regard to case, whatever the locale. Shared by both
// platform layers, which open a name that does not exist exactly by its one
// case-insensitive match in its directory.
#pragma once

#include <string>

bool name_equal_any_case(const char* a, const char* b);

// The one entry of dir whose name equals name without regard to case; ""
// when there is none or more than one. *dir_ok tells whether dir was read.
std::string single_match_any_case(const std::string& dir, const std::string& name, bool* dir_ok);
