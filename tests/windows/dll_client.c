/* dll_client FILE [ENCODING]: every entry of FILE through the C library, one
 * line each with every field of the entry, numbers by their bits, so that
 * the same program built on Windows (against varonel.dll) and on Linux
 * (against libvaronel.so) can be compared byte for byte. */
#include <stdio.h>
#include <string.h>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "varonel.h"

static void put_bytes(const char* label, const unsigned char* p, size_t n)
{
    printf(" %s=", label);
    for (size_t i = 0; i < n; ++i) printf("%02x", p[i]);
}

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3) {
        fprintf(stderr, "usage: dll_client FILE [ENCODING]\n");
        return 2;
    }
#ifdef _WIN32
    _setmode(_fileno(stdout), _O_BINARY); /* the same bytes on both */
#endif
    varonel_options options = VARONEL_OPTIONS_INIT;
    options.encoding = argc == 3 ? argv[2] : NULL;
    options.flags = VARONEL_DEFAULT_EXT;
    varonel_reader* r = NULL;
    int rc = varonel_open_path(argv[1], &options, &r);
    printf("version %s open %d path %s\n", varonel_version(), rc,
           r && varonel_path(r) ? varonel_path(r) : "-");
    if (rc != VARONEL_OK) {
        printf("error %d os %d: %s\n", varonel_errcode(r), varonel_os_error(r), varonel_errmsg(r));
        varonel_close(r);
        return 1;
    }
    const varonel_entry* e;
    while ((rc = varonel_next(r, &e)) == VARONEL_ENTRY) {
        unsigned long long bits;
        memcpy(&bits, &e->number, sizeof bits);
        printf("%lld %s %c %02x %d.%d len %d stored %lu kind %d special %d trunc %d valid %d",
               (long long)e->offset, e->name_text, e->type, e->type_byte, e->width, e->decimals, e->shown_length,
               (unsigned long)e->stored_length, (int)e->kind, (int)e->special, e->truncated,
               e->name_valid);
        put_bytes("name", e->name, e->name_len);
        put_bytes("bytes", e->bytes, e->bytes_len);
        if (e->text) put_bytes("text", (const unsigned char*)e->text, e->text_len);
        printf(" replaced %d number %016llx logical %d date %ld/%ld/%ld/%ld ms %ld %s\n",
               e->replaced, bits, e->logical, (long)e->date.julian_day, (long)e->date.year,
               (long)e->date.month, (long)e->date.day, (long)e->millisecond,
               e->malformed ? e->malformed : "-");
    }
    printf("end %d: %s\n", rc, varonel_errmsg(r));
    varonel_close(r);
    return rc == VARONEL_END ? 0 : 1;
}
