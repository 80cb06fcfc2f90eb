// The instance's resource table as both backends read it: an entry found by
// its name and type, and a menu's items walked level by level. The
// backends differ only in what they build from them.
#pragma once

#include <cstddef>

#include "winapi.h"
#include "winhost.h"

// Whether two resource names (or types) are the same: numbers as numbers,
// texts without regard to ASCII case.
bool resource_id_equal(LPCSTR a, LPCSTR b);

// The entry of t with that name and type; null when there is none (an
// entry without data is none).
const RESOURCE* resource_find(const RESOURCE_TABLE* t, LPCSTR name, LPCSTR type);

// Walks one level of menu items from d[i] up to its MF_END item, never past
// n items, nested levels at most 8 deep; i ends past what was walked. The
// builder b is called for each item: b.separator(), b.command(item), and
// for a popup b.popup(item), which gives the builder of its level, then
// b.popup_done(item, sub) once that level is walked.
template <class Builder>
void menu_walk(const MENUITEMDATA* d, size_t n, size_t& i, Builder& b, int depth = 0)
{
    while (i < n) {
        const MENUITEMDATA& e = d[i++];
        if (e.fItemFlags & MF_SEPARATOR) {
            b.separator();
        } else if (e.fItemFlags & MF_POPUP) {
            Builder sub = b.popup(e);
            if (depth < 8) menu_walk(d, n, i, sub, depth + 1);
            b.popup_done(e, sub);
        } else {
            b.command(e);
        }
        if (e.fItemFlags & MF_END) return;
    }
}
