// The way out of the console's services, the same on both hosts: a write
// of the listing that failed, and the end of the run.
#include "dos_internal.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

[[noreturn]] void dos_write_failed(int err)
{
    dos_restore_terminal();
    if (err != EPIPE) {
        char msg[160];
        int n = std::snprintf(msg, sizeof msg, "dravell: write error: %s\n",
                              std::strerror(err ? err : EIO));
        if (n > 0) dos_error_text(msg, static_cast<size_t>(n));
    }
    std::_Exit(1);
}

void dos_at_exit(void)
{
    dos_flush_stdout();
    errno = 0;
    if (std::fclose(stdout) != 0) dos_write_failed(errno);
    dos_restore_terminal();
}
