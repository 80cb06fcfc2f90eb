/*
 * Looks up a code-page mark by a linear search of one constant table.
 */
#include "mem_code_page.h"

const MEM_CODE_PAGE MEM_CODE_PAGES[] = {
    {0x01, "cp437", "MS-DOS 437"},    {0x02, "cp850", "MS-DOS 850"},
    {0x03, "cp1252", "Windows 1252"}, {0x04, "mac", "Macintosh"},
    {0x64, "cp852", "MS-DOS 852"},    {0x65, "cp866", "MS-DOS 866"},
    {0x66, "cp865", "MS-DOS 865"},    {0x67, "cp861", "MS-DOS 861"},
    {0x6A, "cp737", "MS-DOS 737"},    {0x6B, "cp857", "MS-DOS 857"},
    {0x7C, "cp874", "Windows 874"},   {0x7D, "cp1255", "Windows 1255"},
    {0x7E, "cp1256", "Windows 1256"}, {0xC8, "cp1250", "Windows 1250"},
    {0xC9, "cp1251", "Windows 1251"}, {0xCA, "cp1254", "Windows 1254"},
    {0xCB, "cp1253", "Windows 1253"},
};
// Computed from the table, so adding a row needs no change here.
const unsigned MEM_CODE_PAGE_COUNT = sizeof MEM_CODE_PAGES / sizeof MEM_CODE_PAGES[0];

const MEM_CODE_PAGE* mem_code_page(unsigned char mark)
{
    // The pointer returned refers to the static table, so it stays valid and the caller must not
    // free it.
    for (const MEM_CODE_PAGE& p : MEM_CODE_PAGES)
        if (p.mark == mark) return &p;
    return nullptr;
}
