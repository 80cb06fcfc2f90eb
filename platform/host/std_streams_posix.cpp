/*
 * Satisfies the shared interface with an empty body on POSIX hosts.
 */
#include "std_streams.h"

void binary_standard_streams(void) {}
