// The code pages the library carries itself, so that they decode alike on
// every platform: each byte's Unicode code point (CODE_PAGE_UNMAPPED for a
// byte with no character). The tables are generated from iconv by
// tools/gen_code_pages.py.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr uint16_t CODE_PAGE_UNMAPPED = 0xFFFF;

struct CodePage {
    const char* name;
    const uint16_t* map;  // 256 code points
};

extern const CodePage CODE_PAGES[];
extern const size_t CODE_PAGE_COUNT;
