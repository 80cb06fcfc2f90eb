// memgen: writes .MEM files from a readable description, one entry a line.
// The examples and the tests' fixtures are made with it.
//
//   # a comment                   blank lines and comments are skipped
//   C NAME "text"                 character value; stored with its terminator
//   C NAME repeat=5000 "A"        the text repeated to 5000 characters
//   N NAME 3.5 [len=12 dec=1]     number (mlen/mdec default to 10 and 0)
//   D NAME 2448000                date as a Julian day number (any double)
//   D NAME empty                  the empty date, stored as 1.0E+100
//   T NAME 2448000.524268391      timestamp: day number and fraction of the day
//                                 (type byte 0xD4; mlen/mdec default to 8 and 0;
//                                 without a value, the header alone)
//   L NAME T | F | 0xNN           logical value
//   A NAME 3 | 2x3                an array's entry: its rows, or rows x columns
//                                 (4 value bytes); its elements are the entries
//                                 that follow, written with the array's NAME
//   X NAME len=5 dec=2            a header of any other type letter X
//   Y NAME 40.2090                currency: ten-thousandths as a signed 64-bit
//                                 integer (mlen/mdec default to 21 and 4)
//   0 NAME L                      a null, and the type letter of the null value
//                                 (mlen defaults to 1)
//   H NAME "text"                 a long string: its stored length (the text
//                                 and a NUL) in header bytes 12-15
//
// Visual FoxPro's long names: a NAME longer than 11 characters (or any with
// long=1) is written as a long-name entry: the lower-case letter (unless
// type= is given), 11 NUL name bytes, then the name's u16 length and bytes.
//
// Options before the value, on any entry line:
//   type=0xNN   the type byte as stored (default: the letter with bit 7 set)
//   len=N dec=N mlen/mdec as stored (for C they replace the stored length)
//   cut=N       keep only the first N bytes of the entry (a file cut short)
// Raw lines:
//   hex 1A 00 ...                 bytes appended as they are
//   eof                           the end-of-file byte 0x1A
//   bit7 off | on                 type bytes of the entries below without bit 7
//                                 (as FoxPro writes them) or with it (the default)
//   mark 0xNN                     header byte 25 (the code-page mark) of the
//                                 entries below but an array's elements; the
//                                 option mark=0xNN sets it for one entry
//   visual-dbase                  Visual dBase's 12-byte file header; the
//                                 entries below are in its layout:
//                                 D NAME DAY (an 80-bit extended day number),
//                                 L NAME T|F, F NAME N (2 bytes)
//
// Text escapes: \\ \" \n \r \t \0 and \xHH. A NAME is stored in the
// 11 name bytes: up to 10 characters get a NUL behind them, 11 fill the field
// with none.
#pragma once

#include <string>
#include <vector>

// Turns a description into the file's bytes. Returns 1 on success; on
// failure returns 0 and puts "line N: reason" into error.
int memgen(const std::string& description, std::vector<unsigned char>& out, std::string& error);
