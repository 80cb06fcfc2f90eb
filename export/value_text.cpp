#include "value_text.h"

#include <charconv>

#include "double_text.h"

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
    *p++ = 'T';
    p = put_num(p, e.hour, 2);
    *p++ = ':';
    p = put_num(p, e.minute, 2);
    *p++ = ':';
    p = put_num(p, e.second, 2);
    *p++ = '.';
    return put_num(p, e.fraction_ms, 3);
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

char* put_scalar(char* p, const varonel_entry& e, Shape sh, bool json)
{
    switch (sh) {
    case Shape::NUMBER:
        return put_double(p, e.number);
    case Shape::LOGICAL:
        return e.logical ? cat(p, "true") : cat(p, "false");
    case Shape::DATE:
        if (!json) return put_date(p, e);
        *p++ = '"';
        p = put_date(p, e);
        *p++ = '"';
        return p;
    default:
        return json ? cat(p, "null") : p;
    }
}

const char* special_text(const varonel_entry& e)
{
    if (e.special != VARONEL_SPECIAL_NONE) return varonel_special_name(e.special);
    return e.truncated ? varonel_special_name(VARONEL_SPECIAL_TRUNCATED) : nullptr;
}
