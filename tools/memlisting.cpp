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
        MEM_PARTS e = mem_parts(entry, avail);
        std::string text(DOS_LINE_MAX + 4 * e.name_len, '\0');
        text.resize(
            dos_entry_line(e.mem, e.name, e.name_len, e.value, e.got, text.data(), text.size()));
        out += "\ndos: ";
        out += text.c_str() + 1;  // the console line's leading line break
        out += '\n';
    }
    return out;
}
