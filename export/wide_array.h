// An array as --wide writes it: its elements' values as one JSON array, a
// list of rows for two dimensions. A writer opens it at the array's entry,
// adds each element the reader marks as one, and closes it when the last
// has come or another entry cuts it short.
#pragma once

#include <cstdint>

#include "varonel.h"

struct WideArray {
    bool open = false;  // its text has begun
    bool skip = false;  // a repeated name: its elements are left out
    uint64_t left = 0;  // elements still due
    uint64_t seen = 0;  // elements so far
    uint32_t columns = 0;

    bool waiting(const varonel_entry& e) const { return left && e.element; }

    void begin(const varonel_entry& e, bool keep)
    {
        open = keep;
        skip = !keep;
        left = uint64_t{e.array_rows} * (e.array_columns ? e.array_columns : 1);
        seen = 0;
        columns = e.array_columns;
    }

    // What comes before the next element's value.
    const char* before_element() const
    {
        if (!columns) return seen ? "," : "";
        if (seen % columns) return ",";
        return seen ? "],[" : "[";
    }

    // What closes the array now.
    const char* close_text() const { return columns && seen ? "]]" : "]"; }
};
