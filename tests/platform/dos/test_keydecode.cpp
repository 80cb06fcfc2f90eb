#include "keydecode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The input as it would be typed, escapes and bytes >= 0x7F visible.
std::string shown(const std::string& bytes)
{
    std::string s;
    for (unsigned char c : bytes) {
        if (c == 0x1B)
            s += "ESC ";
        else if (c < 0x20 || c >= 0x7F)
            s += "\\x" + std::string(1, "0123456789ABCDEF"[c >> 4]) + "0123456789ABCDEF"[c & 15] +
                 " ";
        else
            s += std::string(1, static_cast<char>(c)) + " ";
    }
    return s;
}

// All keys of a complete input, as the keyboard service would take them.
std::vector<int> decode_all(const std::string& bytes)
{
    std::vector<int> keys;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    size_t n = bytes.size();
    while (n > 0) {
        int key = -1;
        size_t used = key_decode(p, n, 0, &key);
        if (used == 0 || used > n) {
            keys.push_back(-1000);  // never: with more == 0 every call takes bytes
            break;
        }
        keys.push_back(key);
        p += used;
        n -= used;
    }
    return keys;
}

struct Case {
    std::string input;
    std::vector<int> keys;
};

const Case cases[] = {
    // Plain keys, and the bytes the PC gives its own codes for.
    {"a", {'a'}},
    {"G", {'G'}},  // 47h as a character, not Home
    {"\x03", {KEY_CTRL_C}},
    {"\r", {13}},
    {" ", {' '}},
    {"\x7F", {0x08}},  // Backspace
    {std::string(1, '\0'), {KEY_CTRL_AT}},
    {"ab", {'a', 'b'}},
    // CSI forms.
    {"\x1b[A", {KEY_UP}},
    {"\x1b[B", {KEY_DOWN}},
    {"\x1b[C", {KEY_RIGHT}},
    {"\x1b[D", {KEY_LEFT}},
    {"\x1b[H", {KEY_HOME}},
    {"\x1b[F", {KEY_END}},
    {"\x1b[1~", {KEY_HOME}},
    {"\x1b[2~", {KEY_INS}},
    {"\x1b[3~", {KEY_DEL}},
    {"\x1b[4~", {KEY_END}},
    {"\x1b[5~", {KEY_PGUP}},
    {"\x1b[6~", {KEY_PGDN}},
    {"\x1b[7~", {KEY_HOME}},
    {"\x1b[8~", {KEY_END}},
    {"\x1b[11~", {KEY_F1}},
    {"\x1b[15~", {KEY_F5}},
    {"\x1b[17~", {KEY_F6}},
    {"\x1b[21~", {KEY_F10}},
    {"\x1b[23~", {KEY_F11}},
    {"\x1b[24~", {KEY_F12}},
    {"\x1b[[A", {KEY_F1}},  // Linux console
    {"\x1b[[E", {KEY_F5}},
    {"\x1b[1;2A", {KEY_UP}},  // modifiers ignored
    {"\x1b[5;5~", {KEY_PGUP}},
    {"\x1b[1;2P", {KEY_F1}},
    // SS3 forms.
    {"\x1bOA", {KEY_UP}},
    {"\x1bOD", {KEY_LEFT}},
    {"\x1bOH", {KEY_HOME}},
    {"\x1bOF", {KEY_END}},
    {"\x1bOP", {KEY_F1}},
    {"\x1bOS", {KEY_F4}},
    // Esc: alone, twice, before a control byte.
    {"\x1b", {0x1B}},
    {"\x1b\x1b", {0x1B, 0x1B}},
    {"\x1b\x1b[A", {0x1B, KEY_UP}},
    {"\x1b\r", {0x1B, 13}},
    // Unknown sequences are one key each, their bytes never loose keys.
    {"\x1b[99~", {KEY_UNKNOWN}},
    {"\x1b[Zx", {KEY_UNKNOWN, 'x'}},
    {"\x1b[<0;10;5Mq", {KEY_UNKNOWN, 'q'}},  // a mouse report
    {"\x1bOz", {KEY_UNKNOWN}},
    {"\x1bx", {KEY_UNKNOWN}},    // Alt-x
    {"\x1b[12", {KEY_UNKNOWN}},  // cut off by the end of input
    {"\x1b[", {KEY_UNKNOWN}},
    {"\x1bO", {KEY_UNKNOWN}},
    {"\x1b[1\r", {KEY_UNKNOWN, 13}},  // broken by a control byte
    {"\x1b[" + std::string(40, '1') + "~x", {KEY_UNKNOWN, 'x'}},
    // Keys in a row, as a pipe or a fast typist delivers them.
    {"\x1b[5~\x1b[A\x1b[H"
     "G\x03",
     {KEY_PGUP, KEY_UP, KEY_HOME, 'G', KEY_CTRL_C}},
    // UTF-8: one key per character.
    {"\xC3\xA9", {0xE9}},
    {"\xE2\x82\xAC", {KEY_UNKNOWN}},
    {"\xF0\x9F\x98\x80z", {KEY_UNKNOWN, 'z'}},
    {"\xC3x", {0xC3, 'x'}},  // not UTF-8: the byte itself
    {"\xE9", {0xE9}},
};

TEST(KeyDecode, Table)
{
    for (const Case& c : cases)
        EXPECT_EQ(decode_all(c.input), c.keys) << "input: " << shown(c.input);
}

// While more input may come, no proper start of a sequence is taken for a
// key of its own: the decoder asks for more instead.
TEST(KeyDecode, WaitsForTheRestOfASequence)
{
    const char* sequences[] = {"\x1b[A",  "\x1b[5~",   "\x1b[24~",    "\x1bOP",
                               "\x1b[[B", "\x1b[1;5A", "\xE2\x82\xAC"};
    for (const char* seq : sequences) {
        std::string s = seq;
        const auto* p = reinterpret_cast<const unsigned char*>(s.data());
        for (size_t n = 1; n < s.size(); ++n) {
            int key = -7;
            EXPECT_EQ(key_decode(p, n, 1, &key), 0u)
                << "prefix of " << n << " bytes of " << shown(s);
            EXPECT_EQ(key, -7);
        }
        int key = -7;
        EXPECT_EQ(key_decode(p, s.size(), 1, &key), s.size()) << shown(s);
    }
}

TEST(KeyDecode, ALongSequenceIsCutOffEvenWhileMoreMayCome)
{
    std::string s = "\x1b[" + std::string(60, '1');
    int key = -7;
    size_t used = key_decode(reinterpret_cast<const unsigned char*>(s.data()), s.size(), 1, &key);
    EXPECT_EQ(used, s.size());
    EXPECT_EQ(key, KEY_UNKNOWN);
}

}  // namespace
