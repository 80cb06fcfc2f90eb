#include "dir_walk.h"

#include <algorithm>
#include <cerrno>
#include <utility>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>

#include "name_match.h"

namespace {

bool mem_name(const std::string& name)
{
    return name.size() > 4 && name_equal_any_case(name.c_str() + name.size() - 4, ".mem");
}

void walk(const std::string& dir, const std::function<void(const std::string&)>& found,
          const std::function<void(const std::string&, int)>& unreadable)
{
    DIR* d = opendir(dir.c_str());
    if (!d) {
        unreadable(dir, errno);
        return;
    }
    std::vector<std::string> names;
    errno = 0;
    while (dirent* e = readdir(d)) {
        std::string n = e->d_name;
        if (n != "." && n != "..") names.push_back(std::move(n));
    }
    int err = errno;
    closedir(d);
    if (err) unreadable(dir, err);
    std::sort(names.begin(), names.end());
    std::string prefix = dir.back() == '/' ? dir : dir + '/';
    for (const std::string& n : names) {
        std::string path = prefix + n;
        struct stat st;
        if (lstat(path.c_str(), &st) != 0) continue;  // gone since it was listed
        if (S_ISDIR(st.st_mode))
            walk(path, found, unreadable);
        else if (S_ISREG(st.st_mode) && mem_name(n))
            found(path);
    }
}

}  // namespace

void walk_mem_files(const std::string& dir, const std::function<void(const std::string&)>& found,
                    const std::function<void(const std::string&, int)>& unreadable)
{
    walk(dir, found, unreadable);
}

bool is_directory(const std::string& name)
{
    struct stat st;
    return stat(name.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
