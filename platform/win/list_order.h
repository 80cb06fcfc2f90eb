// The one order of a sorted list box, in both backends: bytes with A-Z
// taken as a-z, then, for lines equal so, the plain bytes.
#pragma once

#include <cstddef>

bool list_order_less(const char* a, size_t na, const char* b, size_t nb);
