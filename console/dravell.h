// DRAVELL: the console edition. It lists the variables of one .MEM file,
// 25 entries a page, with paging back by PgUp, Up and Home.
#pragma once

// The edition's entry: dravell FILE, with the one file the command line
// named (null when it named none or several). Returns the exit code (0
// after a listing); ends the program with exit code 1 itself on a wrong
// command line, a file that cannot be opened, or memory that cannot be had.
int dravell_main(const char* file);
