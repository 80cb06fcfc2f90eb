// -r: the .mem files under a directory, in the order of their names.
#pragma once

#include <functional>
#include <string>

// Calls found(path) for every regular file below dir whose name ends in
// ".mem" in any case, and unreadable(path, errno) for a directory that
// cannot be read, then goes on. Entries are taken in byte order of their
// names, each directory where it sorts; a symbolic link below dir is not
// followed (nor taken as a file).
void walk_mem_files(const std::string& dir, const std::function<void(const std::string&)>& found,
                    const std::function<void(const std::string&, int)>& unreadable);

// 1 when name is a directory (to walk with -r, or refuse without it).
bool is_directory(const std::string& name);
