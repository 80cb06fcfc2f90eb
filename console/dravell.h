// DRAVELL: the console edition. It lists the variables of one .MEM file,
// 25 entries a page, with paging back by PgUp, Up and Home.
#pragma once

#include <cstddef>

#include "mem_format.h"

// The edition's entry: dravell FILE, with the one file the command line
// named (null when it named none or several). Returns the exit code (0
// after a listing); ends the program with exit code 1 itself on a wrong
// command line, a file that cannot be opened, or memory that cannot be had.
int dravell_main(const char* file);

// Banner, check of the command line, opening of the file (with ".MEM" added
// when needed). Returns the handle of the open file; does not return on
// failure.
int pgm_init(const char* file);

// The page wait: waits for a key and sets the file position to the start of
// the page to be listed next. Returns 0 when the listing is to end. A key
// for an earlier page that the input can no longer give is told once and
// leaves the wait waiting.
int hdl_key(void);

// The console's line of one entry: polls the keyboard, then prints the line
// of the entry whose header is mem and of whose value got bytes were read
// into cstr. Returns the number of lines printed: 1, or 0 when the poll read
// Ctrl-C, which ends the listing.
int print_entry(const MEM_DEF& mem, const unsigned char* cstr, size_t got);
