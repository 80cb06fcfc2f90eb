#include "list_order.h"

#include <cstring>

#include "name_match.h"

namespace {

// A byte's place: twice its folded value, '[' just after the space.
int rank(unsigned char c) { return c == '[' ? 2 * ' ' + 1 : 2 * ascii_lower(c); }

bool digit(char c) { return c >= '0' && c <= '9'; }

size_t digits_at(const char* s, size_t i, size_t n)
{
    size_t j = i;
    while (j < n && digit(s[j])) ++j;
    return j - i;
}

// -1, 0 or 1 as the digit runs a and b (la, lb digits) compare as numbers.
int compare_numbers(const char* a, size_t la, const char* b, size_t lb)
{
    while (la > 1 && *a == '0') ++a, --la;
    while (lb > 1 && *b == '0') ++b, --lb;
    if (la != lb) return la < lb ? -1 : 1;
    int c = std::memcmp(a, b, la);
    return c < 0 ? -1 : c > 0;
}

}  // namespace

bool list_order_less(const char* a, size_t na, const char* b, size_t nb)
{
    size_t i = 0, j = 0;
    while (i < na && j < nb) {
        // The bytes before are the same here, so one test serves both.
        bool index = i > 0 && (a[i - 1] == '[' || a[i - 1] == ',');
        if (index && digit(a[i]) && digit(b[j])) {
            size_t la = digits_at(a, i, na), lb = digits_at(b, j, nb);
            int c = compare_numbers(a + i, la, b + j, lb);
            if (c) return c < 0;
            if (la != lb) return la < lb;  // "01" and "1": the shorter first
            i += la;
            j += lb;
            continue;
        }
        int ra = rank(static_cast<unsigned char>(a[i]));
        int rb = rank(static_cast<unsigned char>(b[j]));
        if (ra != rb) return ra < rb;
        ++i;
        ++j;
    }
    if (i < na || j < nb) return j < nb;  // the one that ended first
    size_t n = na < nb ? na : nb;
    int c = std::memcmp(a, b, n);
    return c < 0 || (c == 0 && na < nb);
}
