#include "fd_reader.h"

// A read of a pipe on Windows waits for its writer by itself, and ends
// only once the writer has gone.
int fd_wait_readable(int) { return 1; }
