#include "memlisting.h"

#include "entry_line.h"

std::string mem_listing(const unsigned char* data, size_t size)
{
    std::string out;
    MEM_WALK walk = mem_walk_begin(data, size);
    const unsigned char* entry;
    size_t avail;
    MEM_ARRAY_WALK array{};
    while (mem_walk_next(&walk, &entry, &avail)) {
        MEM_DEF mem = mem_header(entry);
        MEM_INDEX index;
        mem_array_place(&array, entry,
                        mem_value(mem, entry + MEM_HEADER_SIZE, avail - MEM_HEADER_SIZE),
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
        char text[DOS_LINE_MAX];
        dos_entry_text_at(mem, entry + MEM_HEADER_SIZE, avail - MEM_HEADER_SIZE, &index, text);
        out += "\ndos: ";
        out += text + 1;  // the console line's leading line break
        out += '\n';
    }
    return out;
}
