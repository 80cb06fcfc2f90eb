// Text in each offered code page (and in two other encodings iconv knows),
// with what it must become in UTF-8: for the JSON and the CSV tests alike.
#pragma once

#include <string>
#include <vector>

struct CodePageCase {
    const char* encoding;
    const char* bytes;  // memgen text: \xHH escapes
    const char* utf8;
};

// Each value also carries a quote, a comma and a line break, which both
// formats must keep.
inline const std::vector<CodePageCase> CODE_PAGE_CASES = {
    {"cp437", "\\x82\\x9B\\xE1", "\u00E9\u00A2\u00DF"},
    {"CP437", "\\x82", "\u00E9"},
    {"cp850", "\\x82\\xD5\\x9D", "\u00E9\u0131\u00D8"},
    {"IBM850", "\\x82", "\u00E9"},
    {"cp852", "\\x82\\xA5\\xD8", "\u00E9\u0105\u011B"},
    {"cp866", "\\x80\\xA0\\xEF", "\u0410\u0430\u044F"},
    {"cp1252", "\\x80\\xE9\\x9C", "\u20AC\u00E9\u0153"},
    {"latin1", "\\xE9\\xFF", "\u00E9\u00FF"},
    {"ISO-8859-2", "\\xB1", "\u0105"},
    {"UTF-8", "caf\\xC3\\xA9", "caf\u00E9"},
    {"SHIFT_JIS", "\\x82\\xA0", "\u3042"},
};

// The text around each case's bytes, and the same in UTF-8.
inline const std::string AROUND_BEFORE = "say \\\"", AROUND_AFTER = "\\\", then,\\r\\nmore";
inline const std::string AROUND_BEFORE_UTF8 = "say \"", AROUND_AFTER_UTF8 = "\", then,\r\nmore";
