/* A caller built against an older header whose varonel_options held only
 * its size and the encoding: the library must read no further than that
 * size and take the defaults for the rest (replace, not strict; values
 * decoded, not raw), whatever bytes follow the caller's struct. */
#include <stdio.h>
#include <string.h>

#include <varonel.h>

struct old_options {
    size_t size;
    const char* encoding;
};

int main(void)
{
    /* One character value whose byte 0x81 cp1252 cannot map. */
    static const unsigned char file[] = {'A', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 'C' | 0x80, 0,    0,
                                         0,   0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0,          0,    0,
                                         0,   0, 0, 0, 0x81, 0};
    struct {
        struct old_options o;
        unsigned char after[64]; /* what a newer header would read as errors and flags */
    } given;
    varonel_reader* reader;
    const varonel_entry* entry;
    int rc;
    memset(&given, 0xFF, sizeof given);
    given.o.size = sizeof given.o;
    given.o.encoding = "cp1252";
    rc = varonel_open_memory(file, sizeof file, (const varonel_options*)&given.o, &reader);
    if (rc != VARONEL_OK) {
        fprintf(stderr, "open: %s\n", reader ? varonel_errmsg(reader) : varonel_strerror(rc));
        return 1;
    }
    rc = varonel_next(reader, &entry);
    if (rc != VARONEL_ENTRY || !entry->text || strcmp(entry->text, "\xEF\xBF\xBD") != 0 ||
        entry->replaced != 1) {
        fprintf(stderr, "next: %d %s\n", rc, varonel_errmsg(reader));
        return 1;
    }
    varonel_close(reader);
    printf("defaults held\n");
    return 0;
}
