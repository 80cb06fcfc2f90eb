#include "dravell.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "cls.h"
#include "dosio.h"
#include "entry_line.h"
#include "mem_stream.h"
#include "mem_vdbase.h"
#include "page_table.h"
#include "program_texts.h"
#include "value_block.h"

// The edition's steps, in the order the listing takes them.

// Banner, check of the command line, opening of the file (with ".MEM" added
// when needed). Returns the handle of the open file; does not return on
// failure.
int pgm_init(const char* file);

// The page wait: waits for a key and sets the file position to the start of
// the page to be listed next. Returns 0 when the listing is to end. A key
// for an earlier page that the input can no longer give is told once and
// leaves the wait waiting.
int hdl_key(void);

// The console's line of one entry: polls the keyboard, then prints the line
// of the entry whose header is mem and of whose value got bytes were read
// into cstr. Returns the number of lines printed: 1, or 0 when the poll read
// Ctrl-C, which ends the listing.
// An array's element (index row nonzero) shows its index after its name.
int print_entry(const MEM_DEF& mem, const unsigned char* cstr, size_t got, const MEM_INDEX& index);

namespace {

int mem_handle;   // the open .MEM file
MEM_STREAM walk;  // its entries, one after the other
MEM_DEF mem;      // header of the current entry
int lines;        // entry lines since the last page wait
PAGE_TABLE page;  // where each page starts
int pi;           // the page being shown
int ctrl_c;       // Ctrl-C was read while a page was printed
char* filenam;    // the name as opened, ".MEM" added if it was

// A long name read behind its header, and how many of its bytes came.
unsigned char long_name[MEM_LONG_NAME_MAX];
uint32_t long_name_len;

MEM_ARRAY_WALK array;  // the array whose elements are being listed

// The entry's name: its long name, or the header's.
const unsigned char* entry_name(const MEM_DEF& m, size_t* len)
{
    const unsigned char* header = reinterpret_cast<const unsigned char*>(&m);
    *len = mem_long_name(m) ? long_name_len : mem_name_len(header);
    return mem_long_name(m) ? long_name : header;
}

// Places the entry at offset in the array walk; its index into *index.
void place_entry(const MEM_DEF& m, const unsigned char* value, size_t got, long long at,
                 MEM_INDEX* index)
{
    size_t n;
    const unsigned char* name = entry_name(m, &n);
    mem_array_place(&array, name, n, mem_value(m, value, got), at, index);
}

// A Visual dBase file: its entries are read in their own layout. The first
// header's read took 20 bytes of the first entry, which are taken first.
int visual_dbase;
unsigned char vdb_pending[MEM_HEADER_SIZE];
unsigned vdb_pending_len, vdb_pending_pos;

size_t take_vdb(void*, unsigned char* buf, size_t n)
{
    size_t got = 0;
    for (; got < n && vdb_pending_pos < vdb_pending_len; ++got)
        buf[got] = vdb_pending[vdb_pending_pos++];
    return got + mem_read_value(&walk, buf + got, static_cast<uint32_t>(n - got));
}

// Reads a Visual dBase entry into the header, long name and value as the
// other entries are read. Returns 0 when the walk has ended.
int read_vdb_entry(MEM_DEF* header, unsigned char* value, size_t* got)
{
    MEM_VDB_ENTRY e;
    if (mem_vdb_next(take_vdb, nullptr, &e) != MEM_VDB_READ) return 0;
    unsigned char form[MEM_VDB_FORM_MAX];
    MEM_PARTS p = mem_parts(form, mem_vdb_form(e, form));
    *header = p.mem;
    if (mem_long_name(p.mem)) {
        std::memcpy(long_name, p.name, p.name_len);
        long_name_len = static_cast<uint32_t>(p.name_len);
    }
    std::memcpy(value, p.value, p.got);
    *got = p.got;
    return 1;
}

// The fixed value buffer. 4000 bytes hold a whole 80 by 25 text screen of
// characters and colours, about the longest value the programs of the time
// kept in a variable, so nearly every file lists without a heap block; a
// longer value gets a block of its exact size (the buffer only grows).
constexpr size_t PSTR_SIZE = 4000;

// Entries a page: the 25 lines of the text screen the listing was made for.
constexpr int PAGE_LINES = 25;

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

int read_mem_file(void* ctx, void* buf, unsigned n)
{
    return dos_read(*static_cast<int*>(ctx), buf, n);
}

// The file's name as the terminal may show it: a byte that is not
// printable as "<HH>", so that a name cannot drive the terminal.
void print_name_line(const char* format, const char* name)
{
    size_t n = std::strlen(name);
    char* shown = static_cast<char*>(std::malloc(4 * n + 1));
    if (!shown) out_of_memory("for the file name");
    escape_bytes(reinterpret_cast<const unsigned char*>(name), n, shown, 4 * n + 1);
    std::printf(format, shown);
    std::free(shown);
}

// Moves the file position to the start of page to, which was reached
// before. A page whose start the table no longer holds is found by going
// forward from the one held before it, 25 entries a page, as the listing
// went. Returns 0, leaving the page shown where it was, when the position
// cannot be had: an input that can be read only once and has forgotten it.
// Reads the entry at walk.offset with no more of its value than an array's
// shape (4 bytes) and places it in the array walk; the position is then at
// the next entry.
int skip_entry()
{
    long long at = walk.offset;
    MEM_DEF skipped;
    if (!mem_read_header(&walk, &skipped)) return 0;
    if (mem_long_name(skipped)) long_name_len = mem_read_long_name(&walk, long_name);
    long next = static_cast<long>(walk.offset + mem_value_size(skipped));
    unsigned char shape[4];
    size_t got = 0;
    if (mem_kind(skipped) == MEM_ARRAY) got = mem_read_value(&walk, shape, sizeof shape);
    MEM_INDEX index;
    place_entry(skipped, shape, got, at, &index);
    if (dos_lseek(mem_handle, next, DOS_SEEK_SET) != next) return 0;
    walk.offset = next;
    return 1;
}

int seek_page(size_t to)
{
    size_t held;
    PAGE_START start;
    long pos = page_before(&page, to, &held, &start);
    if (pos < 0) return 0;
    // The array the page starts inside, from its own entry.
    array = MEM_ARRAY_WALK{};
    if (start.array_pos >= 0 && !visual_dbase) {
        if (dos_lseek(mem_handle, start.array_pos, DOS_SEEK_SET) != start.array_pos) return 0;
        walk.offset = start.array_pos;
        if (!skip_entry()) return 0;
        array.seen = start.seen;
    }
    if (dos_lseek(mem_handle, pos, DOS_SEEK_SET) != pos) return 0;
    walk.offset = pos;
    if (visual_dbase) {
        vdb_pending_len = vdb_pending_pos = 0;
        if (pos < static_cast<long>(MEM_VDB_HEADER_SIZE)) {
            pos = MEM_VDB_HEADER_SIZE;
            if (dos_lseek(mem_handle, pos, DOS_SEEK_SET) != pos) return 0;
            walk.offset = pos;
        }
    }
    for (; held < to; ++held) {
        for (int i = 0; i < PAGE_LINES; ++i) {
            if (visual_dbase) {
                MEM_VDB_ENTRY e;
                if (mem_vdb_next(take_vdb, nullptr, &e) != MEM_VDB_READ) return 0;
                continue;
            }
            if (!skip_entry()) return 0;
        }
    }
    return 1;
}

// Said once: paging back cannot work on this input.
void cannot_page_back()
{
    static int told;
    if (told) return;
    told = 1;
    // On the terminal, with the listing before it on the screen: standard
    // output may be a file that should hold the listing only.
    std::fflush(stdout);
    std::fputs("\n(Earlier pages cannot be shown again: this input can be read only once.)",
               stderr);
}

}  // namespace

int pgm_init(const char* file)
{
    std::fputs(CONSOLE_BANNER, stdout);
    if (!file) {
        std::fputs(CONSOLE_DESCRIPTION, stdout);
        std::fputs(CONSOLE_USAGE, stdout);
        std::exit(1);
    }
    // Sized to the argument, with room for ".MEM": a name of any length.
    filenam = static_cast<char*>(std::malloc(std::strlen(file) + sizeof ".MEM"));
    if (!filenam) out_of_memory("for the file name");
    int handle = dos_open_default_ext(file, ".MEM", filenam);
    if (handle == -1) {
        print_name_line("Error opening file %s\n", filenam);
        std::exit(1);
    }
    print_name_line("File : %s\n", filenam);
    return handle;
}

int print_entry(const MEM_DEF& mem, const unsigned char* cstr, size_t got, const MEM_INDEX& index)
{
    // Keys pressed while a page prints are used up here, one per entry, so
    // that only a key pressed after the page reaches the wait.
    if (kbhit() && read_key() == KEY_CTRL_C) {
        ctrl_c = 1;
        return 0;
    }
    // Room for a long name shown whole, every byte as "<HH>" at worst.
    static char line[DOS_LINE_MAX + 4 * MEM_LONG_NAME_MAX];
    size_t name_len;
    const unsigned char* name = entry_name(mem, &name_len);
    size_t n = dos_entry_line_at(mem, name, name_len, cstr, got, &index, line, sizeof line);
    std::fwrite(line, 1, n, stdout);
    return 1;
}

int hdl_key(void)
{
    for (;;) {
        int key = read_key();
        lines = 0;
        size_t to;
        switch (key) {
        case KEY_CTRL_C:
            return 0;
        case KEY_HOME:
            to = 0;
            break;
        case KEY_UP:
        case KEY_PGUP:
            to = pi > 0 ? static_cast<size_t>(pi - 1) : 0;
            break;
        default:
            ++pi;
            if (!page_note(&page, static_cast<size_t>(pi), dos_lseek(mem_handle, 0, DOS_SEEK_CUR),
                           mem_array_waiting(&array) ? static_cast<long>(array.offset) : -1,
                           array.seen))
                out_of_memory("for the page table");
            return 1;  // the listing goes on where it stands
        }
        // A page that cannot be had is not shown at all: the wait goes on.
        if (!seek_page(to)) {
            cannot_page_back();
            continue;
        }
        pi = static_cast<int>(to);
        if (key != KEY_HOME) cls();
        return 1;
    }
}

int dravell_main(const char* file)
{
    dos_init();
    mem_handle = pgm_init(file);

    static unsigned char pstr[PSTR_SIZE];
    unsigned char* cstr = pstr;
    size_t clen = PSTR_SIZE;
    int c_alloc = 0;

    if (!page_init(&page)) out_of_memory("for the page table");
    walk = mem_stream_begin(read_mem_file, &mem_handle);
    pi = 0;
    visual_dbase = 0;
    vdb_pending_len = vdb_pending_pos = 0;
    lines = 0;
    ctrl_c = 0;
    array = MEM_ARRAY_WALK{};
    for (;;) {
        if (lines >= PAGE_LINES && !hdl_key()) break;
        if (visual_dbase) {
            size_t got;
            long long at = walk.offset;
            if (!read_vdb_entry(&mem, cstr, &got)) break;
            MEM_INDEX index;
            place_entry(mem, cstr, got, at, &index);
            lines += print_entry(mem, cstr, got, index);
            if (ctrl_c) break;
            continue;
        }
        long long at = walk.offset;
        if (!mem_read_header(&walk, &mem)) break;
        if (at == 0 && mem_vdb_file(reinterpret_cast<const unsigned char*>(&mem), sizeof mem)) {
            visual_dbase = 1;
            std::memcpy(vdb_pending,
                        reinterpret_cast<const unsigned char*>(&mem) + MEM_VDB_HEADER_SIZE,
                        sizeof mem - MEM_VDB_HEADER_SIZE);
            vdb_pending_len = sizeof mem - MEM_VDB_HEADER_SIZE;
            vdb_pending_pos = 0;
            continue;
        }
        if (mem_long_name(mem)) long_name_len = mem_read_long_name(&walk, long_name);
        size_t len = mem_value_size(mem);
        if (len > clen) {
            if (c_alloc) std::free(cstr);
            cstr = static_cast<unsigned char*>(value_block_alloc(len));
            if (!cstr) {
                char what[64];
                std::snprintf(what, sizeof what, "for a value of %zu bytes", len);
                out_of_memory(what);
            }
            clen = len;
            c_alloc = 1;
        }
        // A value cut short by the end of the file shows only what was read.
        size_t got = mem_read_value(&walk, cstr, static_cast<uint32_t>(len));
        MEM_INDEX index;
        place_entry(mem, cstr, got, at, &index);
        lines += print_entry(mem, cstr, got, index);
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
