// Where the listing's value buffers longer than the fixed one come from: a
// file of its own, so that a test program can link its own in its place and
// see the program's answer when memory runs out.
#pragma once

#include <cstddef>

// A block of size bytes for one value, freed with std::free; null when
// there is no memory.
void* value_block_alloc(size_t size);
