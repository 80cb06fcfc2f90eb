/*
 * Walks the entries of a file held in memory and gathers, for each, its desktop and console lines
 * into one string, both worded from the same array index.
 */
#include "memlisting.h"

#include "entry_line.h"

std::string mem_listing(const unsigned char* data, size_t size)
{
    std::string out;
    MEM_WALK walk = mem_walk_begin(data, size);
    const unsigned char* entry;
    size_t avail;
    // Kept outside the loop since it carries over from entry to entry; even an entry with no valid
    // desktop line passes through it.
    MEM_ARRAY_WALK array{};
    while (mem_walk_next(&walk, &entry, &avail)) {
        MEM_PARTS e = mem_parts(entry, avail);
        MEM_INDEX index;
        mem_array_place(&array, e.name, e.name_len, mem_value(e.mem, e.value, e.got),
                        static_cast<long long>(entry - data), &index);
        char line[LINE_BUF_SIZE];
        out += "win: ";
        if (!disp_entry_at(entry, avail, &index, line)) {
            out += "(not a valid entry)";
        } else {
            for (const char* p = line; *p; ++p) {
                if (*p == '\t')
                    out += "\\t";
                else
                    out += *p;
            }
        }
        std::string text(DOS_LINE_MAX + 4 * e.name_len, '\0');
        // The call writes into the full buffer before resize cuts the string to the returned
        // length.
        text.resize(dos_entry_line_at(e.mem, e.name, e.name_len, e.value, e.got, &index,
                                      text.data(), text.size()));
        out += "\ndos: ";
        out += text.c_str() + 1;  // the console line's leading line break
        out += '\n';
    }
    return out;
}
