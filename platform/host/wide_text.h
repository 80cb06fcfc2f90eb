// Names as the program holds them (UTF-8) and as Windows takes them
// (UTF-16), and Win32 errors as errno values.
#pragma once

#include <string>

// UTF-8 to UTF-16; a byte sequence that is not UTF-8 becomes U+FFFD, so that
// such a name is not found rather than taken for another.
std::wstring widen(const std::string& utf8);

// UTF-16 (NUL-ended) to UTF-8.
std::string narrow(const wchar_t* utf16);

// The errno value for a GetLastError() code, as the C run time maps them
// (ENOENT, EACCES, EEXIST, ENOSPC...; EIO for the rest).
int errno_of(unsigned long win32_error);
