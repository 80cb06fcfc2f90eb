/*
 * Hands out uninitialised malloc blocks; the caller must free each one.
 */
#include "value_block.h"

#include <cstdlib>

void* value_block_alloc(size_t size) { return std::malloc(size); }
