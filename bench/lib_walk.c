/* lib_walk FILE: walks a .MEM file with the C library, every value typed
 * and every character value decoded from cp437, and prints one line of
 * totals, so that nothing of the walk can be left out. The C side of
 * bench/lib_bench.sh, beside varonel-export. */
#include <stdio.h>

#include "varonel.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: lib_walk FILE\n");
        return 2;
    }
    varonel_reader* r;
    int rc = varonel_open_path(argv[1], NULL, &r);
    if (rc != VARONEL_OK) {
        fprintf(stderr, "%s\n", r ? varonel_errmsg(r) : varonel_strerror(rc));
        varonel_close(r);
        return 1;
    }
    const varonel_entry* e;
    long long entries = 0, text_bytes = 0, days = 0, trues = 0;
    double sum = 0;
    while ((rc = varonel_next(r, &e)) == VARONEL_ENTRY) {
        ++entries;
        if (e->special != VARONEL_SPECIAL_NONE) continue;
        switch (e->kind) {
        case VARONEL_CHARACTER:
            text_bytes += (long long)e->text_len;
            break;
        case VARONEL_NUMBER:
            sum += e->number;
            break;
        case VARONEL_DATE:
        case VARONEL_TIMESTAMP:
            days += e->date.year + e->date.month + e->date.day;
            break;
        case VARONEL_LOGICAL:
            trues += e->logical;
            break;
        default:
            break;
        }
    }
    if (rc != VARONEL_END) fprintf(stderr, "%s\n", varonel_errmsg(r));
    varonel_close(r);
    printf("%lld entries, %lld text bytes, %lld date parts, %lld true, sum %g\n", entries,
           text_bytes, days, trues, sum);
    return rc == VARONEL_END ? 0 : 1;
}
