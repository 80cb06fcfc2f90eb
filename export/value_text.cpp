#include "value_text.h"

#include <charconv>

size_t utf8_len(const unsigned char* s, size_t n)
{
    unsigned char c = s[0];
    if (c < 0x80) return 1;
    auto cont = [&](size_t i) { return i < n && (s[i] & 0xC0) == 0x80; };
    if (c >= 0xC2 && c <= 0xDF) return cont(1) ? 2 : 0;
    if (n < 2) return 0;
    if (c >= 0xE0 && c <= 0xEF) {
        if ((c == 0xE0 && s[1] < 0xA0) || (c == 0xED && s[1] > 0x9F)) return 0;
        return cont(1) && cont(2) ? 3 : 0;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        if ((c == 0xF0 && s[1] < 0x90) || (c == 0xF4 && s[1] > 0x8F)) return 0;
        return cont(1) && cont(2) && cont(3) ? 4 : 0;
    }
    return 0;
}

namespace {

// v with at least width digits, a '-' before them when negative.
char* put_num(char* p, long v, int width)
{
    if (v < 0) *p++ = '-', v = -v;
    char digits[24];
    char* end = std::to_chars(digits, digits + sizeof digits, v).ptr;
    for (long k = end - digits; k < width; ++k) *p++ = '0';
    std::memcpy(p, digits, static_cast<size_t>(end - digits));
    return p + (end - digits);
}

}  // namespace

char* put_date(char* p, const varonel_entry& e)
{
    p = put_num(p, e.date.year, 4);
    *p++ = '-';
    p = put_num(p, e.date.month, 2);
    *p++ = '-';
    p = put_num(p, e.date.day, 2);
    if (e.kind != VARONEL_TIMESTAMP) return p;
    long t = e.millisecond;
    *p++ = 'T';
    p = put_num(p, t / 3600000, 2);
    *p++ = ':';
    p = put_num(p, t / 60000 % 60, 2);
    *p++ = ':';
    p = put_num(p, t / 1000 % 60, 2);
    *p++ = '.';
    return put_num(p, t % 1000, 3);
}

Shape shape(const varonel_entry& e)
{
    // A character value cut short is written as far as it goes.
    if (e.kind == VARONEL_CHARACTER) return e.text ? Shape::TEXT : Shape::NUL;
    if (e.special != VARONEL_SPECIAL_NONE) return Shape::NUL;
    switch (e.kind) {
    case VARONEL_NUMBER:
        return Shape::NUMBER;
    case VARONEL_LOGICAL:
        return Shape::LOGICAL;
    case VARONEL_DATE:
    case VARONEL_TIMESTAMP:
        return Shape::DATE;
    default:
        return Shape::NUL;
    }
}
