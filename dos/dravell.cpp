#include "dravell.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "cls.h"
#include "dosio.h"
#include "entry_line.h"
#include "page_table.h"

void* (*dravell_alloc)(size_t size) = std::malloc;

namespace {

int mem_handle;   // the open .MEM file
MEM_DEF mem;      // header of the current entry
int lines;        // entry lines since the last page wait
PAGE_TABLE page;  // where each page starts
int pi;           // the page being shown
int ctrl_c;       // Ctrl-C was read while a page was printed
char* filenam;    // the name as opened, ".MEM" added if it was

constexpr size_t PSTR_SIZE = 4000;  // the fixed value buffer

const char banner[] = "\n"
                      "Utility to display MEM files\n"
                      "By expert Clipper and C programmers\n"
                      "Copyright (c) 2026 The Varonel developers\n"
                      "Free software under the MIT License; see LICENSE\n"
                      "\n"
                      "This program runs under DOS or under Windows\n"
                      "\n";

const char description[] = "This program displays the memory variables that are saved in\n"
                           "a dBase or Clipper .MEM file.\n"
                           "For each variable it displays the name, type, length and up\n"
                           "to 55 characters of its content.\n"
                           "Date variables are displayed in Y/M/D format\n"
                           "\n";

const char usage[] = "USAGE: dravell file.mem\n"
                     "Use PgUp key to page backwards\n"
                     "\n";

// One key as the keyboard gives it: an extended key's scan code times 256.
int read_key()
{
    int key = getch();
    if (key == 0) key = getch() << 8;
    return key;
}

[[noreturn]] void out_of_memory(const char* what)
{
    std::printf("\nNot enough memory %s\n", what);
    std::exit(1);
}

}  // namespace

int pgm_init(int argc, char** argv)
{
    std::fputs(banner, stdout);
    if (argc != 2) {
        std::fputs(description, stdout);
        std::fputs(usage, stdout);
        std::exit(1);
    }
    // Sized to the argument, with room for ".MEM": a name of any length.
    filenam = static_cast<char*>(std::malloc(std::strlen(argv[1]) + sizeof ".MEM"));
    if (!filenam) out_of_memory("for the file name");
    std::strcpy(filenam, argv[1]);
    int handle = dos_open(filenam);
    if (handle == -1 && !std::strchr(filenam, '.')) {
        std::strcat(filenam, ".MEM");
        handle = dos_open(filenam);
    }
    if (handle == -1) {
        std::printf("Error opening file %s\n", filenam);
        std::exit(1);
    }
    std::printf("File : %s\n", filenam);
    return handle;
}

int disp_entry(const MEM_DEF& mem, const unsigned char* cstr, size_t got)
{
    // Keys pressed while a page prints are used up here, one per entry, so
    // that only a key pressed after the page reaches the wait.
    if (kbhit() && read_key() == KEY_CTRL_C) {
        ctrl_c = 1;
        return 0;
    }
    char line[DOS_LINE_MAX];
    size_t n = dos_entry_text(mem, cstr, got, line);
    std::fwrite(line, 1, n, stdout);
    return 1;
}

int hdl_key(void)
{
    int key = read_key();
    lines = 0;
    switch (key) {
    case KEY_CTRL_C: return 0;
    case KEY_HOME: pi = 0; break;
    case KEY_UP:
    case KEY_PGUP:
        if (pi > 0) --pi;
        cls();
        break;
    default:
        ++pi;
        if (!page_note(&page, static_cast<size_t>(pi), dos_lseek(mem_handle, 0, DOS_SEEK_CUR)))
            out_of_memory("for the page table");
        break;
    }
    dos_lseek(mem_handle, page_start(&page, static_cast<size_t>(pi)), DOS_SEEK_SET);
    return 1;
}

int dravell_main(int argc, char** argv)
{
    dos_init();
    mem_handle = pgm_init(argc, argv);

    static unsigned char pstr[PSTR_SIZE];
    unsigned char* cstr = pstr;
    size_t clen = PSTR_SIZE;
    int c_alloc = 0;

    if (!page_init(&page)) out_of_memory("for the page table");
    pi = 0;
    lines = 0;
    ctrl_c = 0;
    for (;;) {
        if (lines > 24 && !hdl_key()) break;
        if (dos_read(mem_handle, &mem, sizeof mem) != static_cast<int>(sizeof mem)) break;
        size_t len = mem_value_len(mem);
        if (len > clen) {
            if (c_alloc) std::free(cstr);
            cstr = static_cast<unsigned char*>(dravell_alloc(len));
            if (!cstr) {
                char what[64];
                std::snprintf(what, sizeof what, "for a value of %zu bytes", len);
                out_of_memory(what);
            }
            clen = len;
            c_alloc = 1;
        }
        // A value cut short by the end of the file shows only what was read.
        int got = len ? dos_read(mem_handle, cstr, static_cast<unsigned>(len)) : 0;
        lines += disp_entry(mem, cstr, got > 0 ? static_cast<size_t>(got) : 0);
        if (ctrl_c) break;
    }
    if (c_alloc) std::free(cstr);
    page_free(&page);
    std::free(filenam);
    filenam = nullptr;
    std::fputs("\n", stdout);
    dos_close(mem_handle);
    return 0;
}
