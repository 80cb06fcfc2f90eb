/*
 * Holds the fixed wording the programs show, as constant arrays joined from literals at compile
 * time, and formats the version notice into a caller's buffer. A const array is local to its
 * source file unless declared extern first, so other files can link to these only through such a
 * declaration.
 */
#include "program_texts.h"

#include <cstdio>

// A macro, not an array, so that it joins with the literals around it. It brings its own line end,
// and it is also part of a printf format below, where a '%' would start a conversion.
#define COPYRIGHT "Copyright (c) 2026 The Varonel developers\n"

// Joins only while VARONEL_VERSION is a string literal.
const char ABOUT_VERSION[] = "Version " VARONEL_VERSION;

const char CONSOLE_BANNER[] = "\n"
                              "Utility to display MEM files\n"
                              "By expert Clipper and C programmers\n" COPYRIGHT
                              "Free software under the MIT License; see LICENSE\n"
                              "\n"
                              "This program runs under DOS or under Windows\n"
                              "\n";

const char CONSOLE_DESCRIPTION[] = "This program displays the memory variables that are saved in\n"
                                   "a dBase or Clipper .MEM file.\n"
                                   "For each variable it displays the name, type, length and up\n"
                                   "to 55 characters of its content.\n"
                                   "Date variables are displayed in Y/M/D format\n"
                                   "\n";

const char CONSOLE_USAGE[] = "USAGE: dravell file.mem\n"
                             "Use PgUp key to page backwards\n"
                             "\n";

// The page size, the second try with .MEM and the keys are stated here as plain text; a change to
// the listing needs the same change here.
const char DRAVELL_HELP[] =
    "Usage: dravell FILE\n"
    "Lists the memory variables saved in a .MEM file of dBase III, Clipper,\n"
    "FoxPro, Visual FoxPro, Harbour or Visual dBase, one line each, 25 to a\n"
    "page. A FILE that cannot be opened and has no extension is tried again\n"
    "with .MEM added.\n"
    "\n"
    "At each page: PgUp or Up shows the previous page, Home the first one,\n"
    "Ctrl-C ends the listing, and any other key shows the next page.\n"
    "\n"
    "      --help     show this help and exit\n"
    "      --version  show the version and exit\n";

const char VARONEL_HELP[] =
    "Usage: varonel [FILE]\n"
    "Shows the memory variables saved in a .MEM file of dBase III, Clipper,\n"
    "FoxPro, Visual FoxPro, Harbour or Visual dBase in a window. FILE, when\n"
    "given, is opened as if it had been chosen in the Open dialog (.MEM is\n"
    "added to a name without an extension). Without a display, the console\n"
    "edition lists FILE instead, as dravell does. A FILE that begins with '-'\n"
    "follows '--'.\n"
    "\n"
    "      --help     show this help and exit\n"
    "      --version  show the version and exit\n";

// Returns the length of the whole notice without its NUL, even when out was too small: a result of
// size or more means the text was cut. With size 0 nothing is written and the result tells the
// room needed, less one byte for the NUL.
size_t version_text(const char* name, char* out, size_t size)
{
    int n = std::snprintf(out, size,
                          "%s (Varonel) %s\n" COPYRIGHT
                          "Free software under the MIT License: you may change and share it.\n"
                          "There is NO WARRANTY, to the extent permitted by law.\n",
                          name, VARONEL_VERSION);
    // A negative result would turn into a huge size_t.
    return n < 0 ? 0 : static_cast<size_t>(n);
}
