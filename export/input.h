// An opened .MEM file as the core's walk reads it: a buffer in front of
// read(2), so that the two small reads of each entry cost no system call.
#pragma once

#include <cstddef>

struct FdInput {
    static constexpr size_t CAPACITY = 64 * 1024;
    int fd;
    int error = 0;  // errno of the read that failed
    size_t pos = 0, len = 0;
    unsigned char buf[CAPACITY];
    explicit FdInput(int descriptor) : fd(descriptor) {}
    void reset(int descriptor) { fd = descriptor, error = 0, pos = len = 0; }
};

// A MEM_READ over an FdInput (ctx): n bytes, fewer only at the end of the
// file, or -1 when read(2) failed (a signal's interruption is retried).
int read_fd_input(void* ctx, void* buf, unsigned n);
