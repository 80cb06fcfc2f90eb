/*
 * Turns an entry's value into text in two steps. shape() picks the form from the kind's fields,
 * the special state and the truncation flag, and put_scalar() then writes that form, so the shape
 * passed in must come from the same entry. Dates and currency are built by chaining a write
 * pointer from piece to piece, with no shared state. special_text() separately gives the reason a
 * value is missing or partial.
 */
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
    // The sign is not counted in width: -5 at width 4 gives "-0005". A longer number keeps all its
    // digits.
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
    if (!(kind_fields(e.kind) & VARONEL_FIELD_TIME)) return p;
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
    // By the fields the library says the kind carries.
    unsigned fields = kind_fields(e.kind);
    if (fields & VARONEL_FIELD_TEXT) return e.text ? Shape::TEXT : Shape::NUL;
    // Tested after text, so that a special state does not discard characters that are present.
    if (e.special != VARONEL_SPECIAL_NONE) return Shape::NUL;
    if (fields & VARONEL_FIELD_NUMBER) return Shape::NUMBER;
    // Partial currency becomes null even when special is none.
    if (fields & VARONEL_FIELD_CURRENCY) return e.truncated ? Shape::NUL : Shape::CURRENCY;
    if (fields & VARONEL_FIELD_LOGICAL) return Shape::LOGICAL;
    if (fields & VARONEL_FIELD_DATE) return Shape::DATE;
    return Shape::NUL;
}

char* put_scalar(char* p, const varonel_entry& e, Shape sh, bool json)
{
    switch (sh) {
    case Shape::NUMBER:
        return put_double(p, e.number);
    case Shape::CURRENCY: {
        // From the integer, all four decimals: never through a double.
        uint64_t u = e.currency < 0 ? 0 - static_cast<uint64_t>(e.currency)
                                    : static_cast<uint64_t>(e.currency);
        // The magnitude is negated as unsigned, so the lowest int64_t does not overflow.
        if (e.currency < 0) *p++ = '-';
        p = std::to_chars(p, p + 24, u / 10000).ptr;
        *p++ = '.';
        char digits[8];
        char* end = std::to_chars(digits, digits + sizeof digits, u % 10000).ptr;
        // The remainder loses its leading zeros: -10500 leaves 500, padded to give "-1.0500".
        for (long k = end - digits; k < 4; ++k) *p++ = '0';
        std::memcpy(p, digits, static_cast<size_t>(end - digits));
        return p + (end - digits);
    }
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
    // A stated special takes precedence over the truncation flag.
    if (e.special != VARONEL_SPECIAL_NONE) return varonel_special_name(e.special);
    return e.truncated ? varonel_special_name(VARONEL_SPECIAL_TRUNCATED) : nullptr;
}
