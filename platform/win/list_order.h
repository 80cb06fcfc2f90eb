// The order of a sorted list box's lines, on both backends: the one order of
// names (A-Z as a-z, then the plain bytes), with an array's elements kept
// under their array: '[' comes right after a space, so that "STAFF[1,2]"
// follows the line "STAFF   ..." and comes before "STAFF1", and a run of
// digits after '[' or ',' is compared as a number ("M[9]" before "M[10]").
#pragma once

#include <cstddef>

bool list_order_less(const char* a, size_t na, const char* b, size_t nb);
