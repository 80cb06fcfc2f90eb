// The console edition's whole listing, in process, on any bytes as a file
// and any keys: it must end, print only printable text and line breaks
// (the screen is cleared only by the video service, with its one register
// block), and never read past what it owns. The file goes through the real
// buffered file layer; the keyboard and the screen are stand-ins that take
// their keys from the fuzzer's input.
//
// Input: a count K, then K key bytes (bit 7: pressed while a page prints,
// so that the poll before an entry takes it; the rest choose the key), then
// the file.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

#include "dosio.h"
#include "dos_internal.h"
#include "dravell.h"

namespace {

void check(bool ok)
{
    if (!ok) std::abort();
}

struct Key {
    bool early;  // typed while the page prints
    int code;    // as getch gives it: a character, or a scan code times 256
};

std::vector<Key> keys;
size_t next_key;
int pending_scan = -1;
int screen_clears;

int key_of(unsigned char choice)
{
    static const int codes[] = {KEY_CTRL_C, KEY_HOME, KEY_UP,     KEY_PGUP, KEY_PGDN,
                                KEY_DOWN,   KEY_END,  KEY_F1,     'x',      ' ',
                                0x1B,       'G',      KEY_UNKNOWN};
    return codes[choice % (sizeof codes / sizeof codes[0])];
}

}  // namespace

// The keyboard and the screen of the services, played by the fuzzer.
void dos_init(void) {}

int getch(void)
{
    if (pending_scan >= 0) {
        int scan = pending_scan;
        pending_scan = -1;
        return scan;
    }
    if (next_key == keys.size()) return KEY_CTRL_C;  // no keys left: as at the end of input
    int code = keys[next_key++].code;
    if (code == KEY_UNKNOWN || code > 0xFF) {
        pending_scan = code >> 8;
        return 0;
    }
    return code;
}

int kbhit(void) { return pending_scan >= 0 || (next_key < keys.size() && keys[next_key].early); }

int int86(int intno, union REGS* in, union REGS* out)
{
    // Only the screen clear: blank the whole 80 by 25 window, then the
    // cursor home.
    check(intno == 0x10);
    const BYTEREGS& r = in->h;
    if (r.ah == 0x06)
        check(r.al == 0x19 && r.bh == 0x07 && r.ch == 0 && r.cl == 0 && r.dh == 0x18 &&
              r.dl == 0x4F);
    else
        check(r.ah == 0x02 && r.bh == 0 && r.dh == 0 && r.dl == 0);
    screen_clears += r.ah == 0x02;
    *out = *in;
    return 0;
}

int dos_wait_readable(int) { return 1; }  // a memfd never keeps a reader waiting

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    static int file = memfd_create("mem-file", MFD_CLOEXEC);
    static int out = memfd_create("stdout", MFD_CLOEXEC);
    if (file < 0 || out < 0 || size == 0) return 0;

    size_t k = bytes[0];
    if (size < 1 + k) return 0;
    keys.clear();
    for (size_t i = 0; i < k; ++i)
        keys.push_back({(bytes[1 + i] & 0x80) != 0, key_of(bytes[1 + i] & 0x7F)});
    next_key = 0;
    pending_scan = -1;
    screen_clears = 0;

    check(ftruncate(file, 0) == 0 &&
          pwrite(file, bytes + 1 + k, size - 1 - k, 0) == ssize_t(size - 1 - k));
    check(ftruncate(out, 0) == 0 && lseek(out, 0, SEEK_SET) == 0);

    std::fflush(stdout);
    int saved = dup(1);
    dup2(out, 1);
    std::string path = "/proc/self/fd/" + std::to_string(file);
    int status = dravell_main(path.c_str());
    std::fflush(stdout);
    dup2(saved, 1);
    close(saved);

    check(status == 0);
    check(next_key <= keys.size());
    // What was printed: text and line breaks, nothing a terminal would act on.
    std::vector<unsigned char> text(static_cast<size_t>(lseek(out, 0, SEEK_END)));
    check(pread(out, text.data(), text.size(), 0) == ssize_t(text.size()));
    for (unsigned char c : text) check(c == '\n' || (c >= 0x20 && c <= 0x7E));
    return 0;
}
