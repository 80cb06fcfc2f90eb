// Buffered reading of an opened file descriptor, for every reader of a
// file in sequence (the library, the export, the console's file service): a
// buffer in front of read(2), so that the two small reads of each entry
// cost no system call. A descriptor that is not a disk file (a pipe, a
// FIFO) is waited for before each read, so that a FIFO whose writer has not
// come yet is not taken as an empty file.
#pragma once

#include <cstddef>

// Waits until fd can be read: 1 when it can (or is at its end), 0 to stop
// reading as if at the end (the user asked to stop meanwhile), -1 with errno.
typedef int (*FD_READY_FN)(int fd);

struct FD_READER {
    int fd;
    int error;                    // errno of the read that failed, or 0
    int wait;                     // wait before reading: the descriptor is not a disk file
    size_t pos, len;              // the unread bytes of buf are buf[pos] to buf[len - 1]
    size_t cap;                   // bytes of buf
    unsigned char* buf;           // malloc'd
    long long base = 0;           // the descriptor's offset of buf[0]: base + pos is the position
    FD_READY_FN ready = nullptr;  // the wait: fd_wait_readable unless set after init
    long long start = -1;         // a disk file's offset at init, where a rewind goes back to
};

constexpr size_t FD_READER_BUF_SIZE = 64 * 1024;

// Whether fd is a disk file (regular, or a block device): such a read never
// waits for a writer.
int fd_is_disk(int fd);

// The host's own wait for input on fd (poll on POSIX; a read there never
// waits for a writer that has not come on Windows). Returns as FD_READY_FN.
int fd_wait_readable(int fd);

// Takes fd (it is not closed here) with a buffer of cap bytes. Returns 1, or
// 0 when the buffer could not be had.
int fd_reader_init(FD_READER* r, int fd, size_t cap);
void fd_reader_free(FD_READER* r);

// Sets a disk file back to where it stood at init, for a second walk: 0, or
// -1 when the descriptor cannot be read twice (a pipe, a FIFO, a terminal).
int fd_reader_rewind(FD_READER* r);

// Up to n bytes into dst by one read(2), waited for where r->wait says:
// the count, 0 at the end (or when r->ready stopped it), or -1 with
// r->error set. An interruption by a signal is retried.
long fd_reader_read_once(FD_READER* r, unsigned char* dst, size_t n);

// n bytes through the buffer, fewer only at the end of the file or on a
// failure (then *failed is 1 and r->error set). Returns the count.
size_t fd_reader_take(FD_READER* r, void* buf, size_t n, int* failed);

// A MEM_READ over an FD_READER (ctx): n bytes, fewer only at the end of the
// file, or -1 with r->error set when read(2) failed.
int fd_reader_read(void* ctx, void* buf, unsigned n);
