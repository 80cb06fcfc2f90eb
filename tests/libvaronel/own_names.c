/* A C99 program with names of its own that the library's insides also use:
 * it links against libvaronel.a only if the static library defines no
 * global name but the C API's. It reads a sample through the library, and
 * its own names keep their own values. */
#include <stdio.h>
#include <string.h>

#include <varonel.h>

int CODE_PAGES[4] = {1, 2, 3, 4};
const char PROGRAM_VERSION[] = "own";

size_t entry_size(size_t n) { return n * 2; }

int utf8_clean(const char* s) { return s[0] == 'x'; }

int main(int argc, char** argv)
{
    varonel_reader* reader;
    const varonel_entry* entry;
    int rc, entries = 0;
    if (argc != 2) return 2;
    rc = varonel_open_path(argv[1], NULL, &reader);
    if (rc != VARONEL_OK) {
        fprintf(stderr, "%s\n", reader ? varonel_errmsg(reader) : varonel_strerror(rc));
        return 1;
    }
    while ((rc = varonel_next(reader, &entry)) > 0) ++entries;
    varonel_close(reader);
    if (rc != VARONEL_END || entries == 0) return 1;
    if (CODE_PAGES[3] != 4 || strcmp(PROGRAM_VERSION, "own") != 0 || entry_size(2) != 4 ||
        !utf8_clean("x"))
        return 1;
    printf("%d entries\n", entries);
    return 0;
}
