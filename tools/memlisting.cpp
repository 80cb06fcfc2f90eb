/*
 * Walks the entries of a .MEM image in memory and renders each through both the desktop and the
 * console formatter, appending the two lines to one string.
 */
#include "memlisting.h"

#include "entry_line.h"

std::string mem_listing(const unsigned char* data, size_t size)
{
    std::string out;
    MEM_WALK walk = mem_walk_begin(data, size);
    const unsigned char* entry;
    size_t avail;
    while (mem_walk_next(&walk, &entry, &avail)) {
        char line[LINE_BUF_SIZE];
        out += "win: ";
        if (!disp_entry(entry, avail, line)) {
            out += "(not a valid entry)";
        } else {
            for (const char* p = line; *p; ++p) {
                if (*p == '\t')
                    out += "\\t";
                else
                    out += *p;
            }
        }
        char text[DOS_LINE_MAX];
        // Runs even when disp_entry rejected the entry. The subtraction is unsigned, so it relies
        // on the walk yielding at least MEM_HEADER_SIZE bytes.
        dos_entry_text(mem_header(entry), entry + MEM_HEADER_SIZE, avail - MEM_HEADER_SIZE, text);
        out += "\ndos: ";
        out += text + 1;  // the console line's leading line break
        out += '\n';
    }
    return out;
}
