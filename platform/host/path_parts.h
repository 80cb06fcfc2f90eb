// A path's parts, split at its last '/' as every part of the program splits
// one: the prefix (up to and including that '/', "" when there is none) and
// the base (the rest), so that prefix + base is the path again.
#pragma once

#include <string>

std::string path_prefix(const std::string& path);
std::string path_base(const std::string& path);

// The directory that holds path's base, to list or open: "." for a path
// without '/', "/" for one in the root, else the prefix without its '/'.
std::string path_dir(const std::string& path);
