/*
 * Flushes pending text-mode output, then switches both standard descriptors to binary.
 */
#include "std_streams.h"

#include <cstdio>

#include <fcntl.h>
#include <io.h>

void binary_standard_streams(void)
{
    std::fflush(stdout);
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
}
