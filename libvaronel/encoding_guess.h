// --encoding=auto: which built-in code page the text bytes of a file read
// best in. The rule, simple enough to say in a line:
//   - no byte above 0x7F: cp437 (nothing to tell the pages apart);
//   - every byte above 0x7F part of valid UTF-8, one sequence at least: utf-8;
//   - else each of cp437, cp850, cp1252, cp852, cp866 (in that order, which
//     breaks ties) counts the bytes above 0x7F in the words it reads well:
//     a word (a run of letters) whose letters are of one script (Latin,
//     Greek, Cyrillic) and which is written in small letters, in capitals,
//     or with one capital first. The page with most wins if it reads at
//     least three quarters of those bytes so; otherwise nothing stands out
//     and cp437 stays.
// Real words are letters of one script; a wrong page turns them into a mix
// of scripts, symbols and box lines, and that is what the count sees.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr size_t GUESS_PAGES = 5;

struct EncodingGuess {
    uint64_t high;               // bytes above 0x7F
    uint64_t utf8_sequences;     // valid multi-byte UTF-8 sequences
    uint64_t utf8_bad;           // bytes above 0x7F outside them
    uint64_t fits[GUESS_PAGES];  // per page, in the order above
};

// Counts one text (a character value's bytes). cut: the text ends where the
// look stopped, not where the value does, so a UTF-8 sequence it cuts at
// the end is left out rather than counted against UTF-8.
void guess_feed(EncodingGuess* g, const unsigned char* s, size_t n, bool cut = false);

// The encoding picked (a static name), with one line saying why put into
// reason.
const char* guess_pick(const EncodingGuess& g, char* reason, size_t reason_size);
