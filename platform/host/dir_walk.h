// The .mem files under a directory, in one order and by one rule for every
// program that walks one (the export's -r, the Python module's folders; the
// page keeps the same rule for a folder or a zip, since it cannot link this):
//   - a name is taken when it ends in ".mem" in any case (ASCII letters),
//     longer than those four bytes;
//   - the entries of a directory are taken in byte order of their names
//     (their UTF-8 bytes), and a sub-directory is walked where its own name
//     sorts: "A" and all below it before "A-B.MEM", "A.MEM" before "A/";
//   - only regular files are taken: a FIFO, a device or a socket with such
//     a name is skipped (and said), as is a symbolic link (a reparse point
//     on Windows), which is never followed, whether it names a file or a
//     directory; what a link names is read when the link is named itself.
#pragma once

#include <functional>
#include <string>

struct MemWalk {
    std::function<void(const std::string& path)> found;
    // A directory that cannot be read (errno); the walk goes on.
    std::function<void(const std::string& path, int err)> unreadable;
    // An entry with a .mem name that is not taken, and why ("a FIFO", "a
    // symbolic link"); may be empty.
    std::function<void(const std::string& path, const char* what)> skipped;
};

// Walks dir (its sub-directories too when recursive) as said above.
void walk_mem_files(const std::string& dir, bool recursive, const MemWalk& walk);

// 1 when name is a directory (to walk with -r, or refuse without it).
bool is_directory(const std::string& name);
