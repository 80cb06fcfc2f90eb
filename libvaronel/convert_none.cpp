// No system converter (the web build): only the built-in encodings work.
#include "system_converter.h"

SystemConverter* system_converter_open(const char*) { return nullptr; }

void system_converter_close(SystemConverter*) {}

size_t system_convert(SystemConverter*, const unsigned char*, size_t, char*, size_t, size_t*,
                      size_t*)
{
    return 0;
}
