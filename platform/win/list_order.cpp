#include "list_order.h"

#include <cstring>

#include "name_match.h"

bool list_order_less(const char* a, size_t na, const char* b, size_t nb)
{
    size_t n = na < nb ? na : nb;
    for (size_t i = 0; i < n; ++i) {
        int ca = ascii_lower((unsigned char)a[i]), cb = ascii_lower((unsigned char)b[i]);
        if (ca != cb) return ca < cb;
    }
    if (na != nb) return na < nb;
    int c = std::memcmp(a, b, n);
    return c < 0;
}
