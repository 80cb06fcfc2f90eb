/*
 * Looks a resource up by a linear scan in which the first matching entry with data wins, so a
 * later duplicate is not reached.
 */
#include "resource_table.h"

#include "name_match.h"

bool resource_id_equal(LPCSTR a, LPCSTR b)
{
    // A number never equals a text, not even 5 and "5".
    if (IS_INTRESOURCE(a) || IS_INTRESOURCE(b)) return a == b;
    return name_equal_any_case(a, b);
}

const RESOURCE* resource_find(const RESOURCE_TABLE* t, LPCSTR name, LPCSTR type)
{
    if (!name || !t || !t->lpEntries) return nullptr;
    for (int i = 0; i < t->cEntries; ++i) {
        const RESOURCE& e = t->lpEntries[i];
        if (e.lpName && e.lpType && e.lpData && resource_id_equal(e.lpType, type) &&
            resource_id_equal(e.lpName, name))
            return &e;
    }
    return nullptr;
}
