// Visual FoxPro's code-page mark (header byte 25 of its top-level entries):
// the code-page byte of a DBF header, from the published table of code-page
// identifiers.
#pragma once

struct MEM_CODE_PAGE {
    unsigned char mark;
    const char* encoding;     // the encoding's name as the library knows it ("cp1252")
    const char* description;  // "Windows 1252"
};

// The row of a mark, or NULL for a mark the table does not hold (0 among them).
const MEM_CODE_PAGE* mem_code_page(unsigned char mark);

// The whole table, in the order of the marks.
extern const MEM_CODE_PAGE MEM_CODE_PAGES[];
extern const unsigned MEM_CODE_PAGE_COUNT;
