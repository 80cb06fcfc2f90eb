// The export's file descriptors: an input read through the shared buffered
// reader (which waits for a FIFO's first writer and reads to the end), in
// the shape the library's callback reader takes; and the output written to
// its end.
#pragma once

#include <cstddef>

#include "fd_reader.h"

// A varonel_read_fn over an FD_READER (ctx): fewer bytes than asked only at
// the end, or -1 with the reader's error set.
ptrdiff_t read_fd_reader(void* ctx, void* buf, size_t n);

// The library's rewind over an FD_READER (ctx): a disk file is read again.
int rewind_fd_reader(void* ctx);

// A write function for Sink on a file descriptor (ctx points to the int):
// write(2) until all is written, retrying when a signal interrupts it.
int write_fd(void* ctx, const char* p, size_t n);
