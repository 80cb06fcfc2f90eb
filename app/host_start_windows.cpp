/*
 * Makes the standard streams binary, then swaps the caller's argc and argv for a UTF-8 copy of the
 * wide command line, both together or not at all.
 */
#include "host_start.h"
#include "std_streams.h"

#include <cstdio>
#include <cstdlib>

#include <fcntl.h>
#include <io.h>

#include <windows.h>

#include <shellapi.h>

namespace {

void utf8_args(int* argc, char*** argv)
{
    int n = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &n);
    if (!wide || n < 0) return;
    // One block for the pointers and one for the texts; both live until exit.
    char** out = static_cast<char**>(std::calloc(static_cast<size_t>(n) + 1, sizeof(char*)));
    if (!out) return;
    for (int i = 0; i < n; ++i) {
        // The length -1 makes the count include the ending null, so s needs no extra byte.
        int len = WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
        char* s = len > 0 ? static_cast<char*>(std::malloc(static_cast<size_t>(len))) : nullptr;
        if (!s || WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, s, len, nullptr, nullptr) != len) {
            std::free(s);
            // Only the texts before i exist yet; the caller's arguments are still untouched.
            for (int j = 0; j < i; ++j) std::free(out[j]);
            std::free(out);
            LocalFree(wide);
            return;
        }
        out[i] = s;
    }
    LocalFree(wide);
    *argc = n;
    *argv = out;
}

}  // namespace

void host_start(int* argc, char*** argv)
{
    binary_standard_streams();
    utf8_args(argc, argv);
}
