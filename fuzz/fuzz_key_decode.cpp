// Any bytes as terminal input: the decoder always consumes what it is given,
// never more, and never reads past it, whether more input may follow or not.
// Then the same bytes read as a choice of keys: the byte sequences of those
// keys, typed one after the other, must decode to exactly those keys, with
// the input cut anywhere and the rest coming later.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "keydecode.h"

namespace {

void check(bool ok)
{
    if (!ok) std::abort();
}

void decode_all(const std::vector<unsigned char>& in, int more)
{
    size_t pos = 0;
    while (pos < in.size()) {
        int key = -1;
        size_t used = key_decode(in.data() + pos, in.size() - pos, more, &key);
        check(used <= in.size() - pos);
        if (used == 0) {
            check(more);  // only an unfinished sequence may wait for more
            return;
        }
        check(key != -1);
        pos += used;
    }
}

// The model: what a terminal sends for a key, and the code it stands for.
struct Typed {
    const char* bytes;
    int key;
};

const Typed kSequences[] = {
    {"\x1b[A", KEY_UP},
    {"\x1b[B", KEY_DOWN},
    {"\x1b[C", KEY_RIGHT},
    {"\x1b[D", KEY_LEFT},
    {"\x1b[H", KEY_HOME},
    {"\x1b[F", KEY_END},
    {"\x1bOA", KEY_UP},
    {"\x1bOB", KEY_DOWN},
    {"\x1bOC", KEY_RIGHT},
    {"\x1bOD", KEY_LEFT},
    {"\x1bOH", KEY_HOME},
    {"\x1bOF", KEY_END},
    {"\x1bOP", KEY_F1},
    {"\x1bOQ", KEY_F2},
    {"\x1bOR", KEY_F3},
    {"\x1bOS", KEY_F4},
    {"\x1b[1~", KEY_HOME},
    {"\x1b[2~", KEY_INS},
    {"\x1b[3~", KEY_DEL},
    {"\x1b[4~", KEY_END},
    {"\x1b[5~", KEY_PGUP},
    {"\x1b[6~", KEY_PGDN},
    {"\x1b[7~", KEY_HOME},
    {"\x1b[8~", KEY_END},
    {"\x1b[11~", KEY_F1},
    {"\x1b[15~", KEY_F5},
    {"\x1b[21~", KEY_F10},
    {"\x1b[24~", KEY_F12},
    {"\x1b[1;5A", KEY_UP},
    {"\x1b[5;2~", KEY_PGUP},
    {"\x1b[[A", KEY_F1},
    {"\x1b[[E", KEY_F5},
    {"\x1b[99~", KEY_UNKNOWN},
    {"\x1b[<0;1;2M", KEY_UNKNOWN},
    {"\x1bx", KEY_UNKNOWN},
    {"\xc3\xa9", 0xE9},
    {"\xe2\x82\xac", KEY_UNKNOWN},
};

// A key chosen by one input byte: a sequence of the table, or a plain 7-bit
// byte (Esc among them).
std::vector<unsigned char> key_bytes(unsigned char choice, int* key)
{
    constexpr size_t count = sizeof kSequences / sizeof kSequences[0];
    if (choice < count) {
        const char* b = kSequences[choice].bytes;
        *key = kSequences[choice].key;
        return std::vector<unsigned char>(b, b + std::strlen(b));
    }
    unsigned char c = choice & 0x7F;
    *key = c == 0x00 ? KEY_CTRL_AT : c == 0x7F ? 0x08 : c;
    return {c};
}

void check_model(const uint8_t* bytes, size_t size)
{
    if (size < 2) return;
    std::vector<std::vector<unsigned char>> typed;
    std::vector<int> keys;
    for (size_t i = 1; i < size; ++i) {
        int key;
        typed.push_back(key_bytes(bytes[i], &key));
        keys.push_back(key);
    }
    // Esc is a key of its own only where no character follows it at once:
    // Esc and a character is Alt with it. Such an Esc is typed as 'e'.
    for (size_t i = typed.size() - 1; i-- > 0;) {
        unsigned char next = typed[i + 1][0];
        if (typed[i].size() == 1 && typed[i][0] == 0x1B && next >= 0x20 && next <= 0x7E) {
            typed[i][0] = 'e';
            keys[i] = 'e';
        }
    }
    std::vector<unsigned char> in;
    for (const auto& t : typed) in.insert(in.end(), t.begin(), t.end());

    // The bytes arrive in two parts, cut where the first byte says; a key
    // cut in two waits for its rest (more = 1) while the rest may come.
    size_t have = bytes[0] % (in.size() + 1);
    std::vector<int> got;
    size_t pos = 0;
    while (pos < in.size()) {
        int key = -1;
        size_t used =
            pos < have ? key_decode(in.data() + pos, have - pos, have < in.size(), &key) : 0;
        if (used == 0) {
            check(have < in.size());
            have = in.size();
            continue;
        }
        got.push_back(key);
        pos += used;
    }
    check(got == keys);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    std::vector<unsigned char> in(bytes, bytes + size);
    decode_all(in, 0);
    decode_all(in, 1);
    check_model(bytes, size);
    return 0;
}
