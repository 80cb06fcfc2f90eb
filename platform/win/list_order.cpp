/*
 * Orders two counted texts by folded bytes, then by length, then by raw bytes.
 */
#include "list_order.h"

#include <cstring>

namespace {

int fold(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; }

}  // namespace

bool list_order_less(const char* a, size_t na, const char* b, size_t nb)
{
    size_t n = na < nb ? na : nb;
    for (size_t i = 0; i < n; ++i) {
        int ca = fold((unsigned char)a[i]), cb = fold((unsigned char)b[i]);
        if (ca != cb) return ca < cb;
    }
    if (na != nb) return na < nb;
    // Lengths are equal here; "Ab" comes before "ab", 0x41 being below 0x61.
    int c = std::memcmp(a, b, n);
    return c < 0;
}
