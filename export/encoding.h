// The code page of names and character values, converted to UTF-8 with
// iconv (on Windows with MultiByteToWideChar: encoding_windows.cpp). A single-byte code page
// becomes a table of 256 texts built once, so a value converts by lookup; any other encoding iconv
// knows converts value by value. A byte the code page cannot map becomes U+FFFD.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#ifndef _WIN32
#include <iconv.h>
#endif

// One byte of a single-byte code page as UTF-8.
struct ByteText {
    unsigned char len;  // 1 to 8
    bool unmapped;      // the code page has no character for the byte: U+FFFD
    char utf8[8];
};

class Encoding {
  public:
    // The iconv name for one of ours (cp437, cp850, cp852, cp866, cp1252,
    // latin1, in any case), or name itself.
    static std::string iconv_name(const std::string& name);

    // Returns nullptr when iconv knows no conversion from name to UTF-8.
    static std::unique_ptr<Encoding> open(const std::string& name);
    ~Encoding();
    Encoding(const Encoding&) = delete;
    Encoding& operator=(const Encoding&) = delete;

    const std::string& name() const { return name_; }
    bool single_byte() const { return single_; }

    // For a single-byte code page: the text of byte c.
    const ByteText& text(unsigned char c) const { return table_[c]; }

    // For any encoding: appends the UTF-8 of the n bytes at s to out.
    void to_utf8(const unsigned char* s, size_t n, std::string& out);

    // Conversions call this for every byte that had no character.
    void note_unmapped(unsigned char c)
    {
        if (!unmapped_seen_) unmapped_seen_ = true, unmapped_byte_ = c;
    }
    // True once, after the first such byte: that byte is put into *byte, so
    // that a run says it once.
    bool take_unmapped(unsigned char* byte)
    {
        if (!unmapped_seen_ || unmapped_taken_) return false;
        unmapped_taken_ = true;
        *byte = unmapped_byte_;
        return true;
    }

  private:
    Encoding() = default;
    std::string name_;
#ifdef _WIN32
    unsigned code_page_ = 0;
#else
    iconv_t cd_ = reinterpret_cast<iconv_t>(-1);
#endif
    bool single_ = false;
    bool unmapped_seen_ = false;
    bool unmapped_taken_ = false;
    unsigned char unmapped_byte_ = 0;
    ByteText table_[256] = {};
};

// U+FFFD in UTF-8.
constexpr char REPLACEMENT_UTF8[] = "\xEF\xBF\xBD";
