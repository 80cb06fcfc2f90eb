// Opening an existing file by name for reading, as every part of the
// program opens one: read-only, never waiting on a FIFO, never taking a
// terminal over, a directory refused; a name that is not there as given is
// matched by the one entry of its directory that differs only in case
// (name_match.h: ASCII, and simple case folding of UTF-8 names), as the
// file systems of Windows match names.
#pragma once

#include <string>

enum {
    OPEN_REGULAR_ONLY = 1,  // anything but a regular file is refused (EACCES)
};

// Opens path read-only. Returns the descriptor (close-on-exec, blocking), or
// -1 with errno: EISDIR for a directory.
int open_read_only(const char* path, int flags);

// open_read_only of name; when there is no such file, of the one entry of
// its directory whose name equals name's last part without regard to case.
// *opened (when given) gets the name opened. Returns the descriptor, or -1
// with errno: ENOENT when no entry or more than one matches, ENOTDIR when
// the directory cannot be read.
int open_any_case(const std::string& name, int flags, std::string* opened = nullptr);

// The console's rule for a name typed without extension: name as given;
// when that cannot be opened and name holds no '.' anywhere, name with ext
// appended. *tried gets the name opened, or the one whose error errno
// gives: name's own when it is there but cannot be opened (not as a
// directory) and name with ext is not there. *opened (may be null) gets the
// name of the file opened, as found in its directory. Returns the
// descriptor, or -1 with errno.
int open_default_ext(const std::string& name, const char* ext, int flags, std::string* tried,
                     std::string* opened = nullptr);
