// Buffered reading of an opened file descriptor, for the walks that read a
// file in sequence: a buffer in front of read(2), so that the two small
// reads of each entry cost no system call. A descriptor that is not a disk
// file (a pipe, a FIFO) is waited for before each read, so that a FIFO
// whose writer has not come yet is not taken as an empty file.
#pragma once

#include <cstddef>

struct FD_READER {
    int fd;
    int error;        // errno of the read that failed, or 0
    int wait;         // poll before reading: the descriptor is not a disk file
    size_t pos, len;  // the unread bytes of buf
    size_t cap;
    unsigned char* buf;
};

constexpr size_t FD_READER_BUF_SIZE = 64 * 1024;

// Takes fd (it is not closed here) with a buffer of cap bytes. Returns 1, or
// 0 when the buffer could not be had.
int fd_reader_init(FD_READER* r, int fd, size_t cap);
void fd_reader_free(FD_READER* r);

// A MEM_READ over an FD_READER (ctx): n bytes, fewer only at the end of the
// file, or -1 with r->error set when read(2) failed (an interruption by a
// signal is retried).
int fd_reader_read(void* ctx, void* buf, unsigned n);
