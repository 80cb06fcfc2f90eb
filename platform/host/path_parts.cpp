/*
 * Splits a path by string work alone, without asking the file system; path_base and path_dir both
 * build on path_prefix, so they agree on the cut.
 */
#include "path_parts.h"

std::string path_prefix(const std::string& path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string path_base(const std::string& path) { return path.substr(path_prefix(path).size()); }

std::string path_dir(const std::string& path)
{
    std::string prefix = path_prefix(path);
    if (prefix.empty()) return ".";
    // A prefix of one character is the root's "/", which must keep its slash.
    return prefix.size() == 1 ? prefix : prefix.substr(0, prefix.size() - 1);
}
