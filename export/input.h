// An opened .MEM file as the core's walk reads it: a buffer in front of
// read(2), so that the two small reads of each entry cost no system call.
// A FIFO is read from its first writer to the end: until a writer has come,
// a read would give the end at once.
#pragma once

#include <cstddef>

struct FdInput {
    static constexpr size_t CAPACITY = 64 * 1024;
    int fd;
    int error = 0;              // errno of the read that failed
    bool await_writer = false;  // a FIFO none has written to yet
    size_t pos = 0, len = 0;
    unsigned char buf[CAPACITY];
    explicit FdInput(int descriptor) { reset(descriptor); }
    void reset(int descriptor);
};

// A MEM_READ over an FdInput (ctx): n bytes, fewer only at the end of the
// file, or -1 when read(2) failed (a signal's interruption is retried).
int read_fd_input(void* ctx, void* buf, unsigned n);
