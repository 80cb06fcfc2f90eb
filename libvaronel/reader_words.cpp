// What the library says: the static text of each code, the names of kinds
// and specials, the fields each kind carries, a reader's sentences (its
// verdict, a replaced byte, its dialect, what auto chose) and the version.
// Every program prints these words and composes none of its own.
#include <cstdio>
#include <cstring>

#include "reader.h"

using namespace varonel;

extern "C" {

// Any int is accepted: a code without a case gets the default text, so the result is never null.
// The texts are string literals, which the caller must not free or change and may keep for as long
// as the library stays loaded.
const char* varonel_strerror(int code)
{
    switch (code) {
    case VARONEL_OK:
        return "success";
    case VARONEL_ENTRY:
        return "an entry was read";
    case VARONEL_W_DECODE:
        return "an entry has bytes the code page cannot map";
    case VARONEL_E_OPEN:
        return "the file cannot be opened";
    case VARONEL_E_READ:
        return "read error";
    case VARONEL_E_NOMEM:
        return "out of memory";
    case VARONEL_E_ENCODING:
        return "unknown encoding";
    case VARONEL_E_ARGUMENT:
        return "invalid argument";
    default:
        return "unknown result code";
    }
}

// A value outside the list gives "unknown", which is not the same as "other", a kind of its own.
const char* varonel_kind_name(int kind)
{
    switch (kind) {
    case VARONEL_CHARACTER:
        return "character";
    case VARONEL_NUMBER:
        return "number";
    case VARONEL_DATE:
        return "date";
    case VARONEL_LOGICAL:
        return "logical";
    case VARONEL_TIMESTAMP:
        return "timestamp";
    case VARONEL_OTHER:
        return "other";
    case VARONEL_ARRAY:
        return "array";
    case VARONEL_CURRENCY:
        return "currency";
    case VARONEL_NULL:
        return "null";
    case VARONEL_LONG_TEXT:
        return "long_text";
    default:
        return "unknown";
    }
}

// An entry without a special value gives the word "none", not null, so the result can be printed
// unchecked.
const char* varonel_special_name(int special)
{
    switch (special) {
    case VARONEL_SPECIAL_NONE:
        return "none";
    case VARONEL_SPECIAL_EMPTY:
        return "empty";
    case VARONEL_SPECIAL_NAN:
        return "nan";
    case VARONEL_SPECIAL_INF:
        return "inf";
    case VARONEL_SPECIAL_NEG_INF:
        return "-inf";
    case VARONEL_SPECIAL_OUT_OF_RANGE:
        return "out_of_range";
    case VARONEL_SPECIAL_TRUNCATED:
        return "truncated";
    default:
        return "unknown";
    }
}

// The result is a set of bits: callers test it with & and not with ==, since a kind may carry
// several fields.
unsigned varonel_kind_fields(int kind)
{
    switch (kind) {
    case VARONEL_CHARACTER:
        return VARONEL_FIELD_TEXT;
    case VARONEL_NUMBER:
        return VARONEL_FIELD_WIDTH | VARONEL_FIELD_DECIMALS | VARONEL_FIELD_NUMBER;
    case VARONEL_DATE:
        return VARONEL_FIELD_DATE;
    case VARONEL_LOGICAL:
        return VARONEL_FIELD_LOGICAL;
    case VARONEL_TIMESTAMP:
        // Both bits are set, so a test for VARONEL_FIELD_DATE finds timestamps as well as plain
        // dates.
        return VARONEL_FIELD_DATE | VARONEL_FIELD_TIME;
    case VARONEL_OTHER:
        return VARONEL_FIELD_DECIMALS;
    case VARONEL_ARRAY:
        return VARONEL_FIELD_SHAPE;
    case VARONEL_CURRENCY:
        return VARONEL_FIELD_CURRENCY;
    case VARONEL_NULL:
        return VARONEL_FIELD_NULL;
    case VARONEL_LONG_TEXT:
        // The same bit as a character value, so code that goes by fields handles both kinds alike.
        return VARONEL_FIELD_TEXT;
    default:
        // No bits: a caller going by the fields reads none for a kind it does not know.
        return 0;
    }
}

// Sentences are built in the reader's own buffer, so the next one overwrites the last: copy a text
// that must outlive another call. Null means there is nothing to say, be it for a null reader, an
// unlisted what or a sentence whose condition does not hold.
const char* varonel_say(varonel_reader* r, int what)
{
    if (!r) return nullptr;
    char* out = r->said;
    // This relies on said being an array; with a pointer, sizeof would give the pointer's size.
    // snprintf cuts a longer sentence to cap - 1 characters and still ends it with NUL.
    const size_t cap = sizeof r->said;
    switch (what) {
    case VARONEL_SAY_VERDICT: {
        int64_t offset = 0;
        const char* why = varonel_verdict(r, &offset);
        if (!why) return nullptr;
        std::snprintf(out, cap, "does not look like a .MEM file from offset %lld (%s)",
                      static_cast<long long>(offset), why);
        return out;
    }
    case VARONEL_SAY_REPLACED: {
        const varonel_entry& e = r->entry;
        // Tested before the decoder's name and the entry's text are used below.
        if (!r->decoder_open || !e.replaced || !e.name_text) return nullptr;
        // Sized from the reader's name buffer, so that it grows along with it.
        char name[4 * sizeof r->name_text];
        const char* enc = r->decoder.name;
        char enc_shown[256];
        // The encoding name may have any length, so at most its first 60 bytes are shown. Even at
        // four output bytes for each, that is 240, which fits in enc_shown with its NUL.
        shown(reinterpret_cast<const unsigned char*>(enc), strnlen(enc, 60), enc_shown,
              sizeof enc_shown);
        std::snprintf(out, cap,
                      "variable %s at offset %lld has bytes with no character in %s; written as "
                      "U+FFFD, here and wherever they recur",
                      shown_text(e.name_text, e.name_text_len, name, sizeof name),
                      static_cast<long long>(e.offset), enc_shown);
        return out;
    }
    case VARONEL_SAY_DIALECT: {
        const char* why = nullptr;
        const char* name = varonel_dialect(r, &why);
        // This case always yields a sentence: when no reason was set, the brackets hold "no
        // entries".
        std::snprintf(out, cap, "dialect %s (%s)", name, why ? why : "no entries");
        return out;
    }
    case VARONEL_SAY_ENCODING: {
        const char* why = nullptr;
        const char* name = varonel_encoding(r, &why);
        // An encoding the caller named needs no explanation. The sentence prints why alone; name
        // only has to exist.
        if (!r->auto_encoding || !why || !name) return nullptr;  // a mark alone says nothing
        std::snprintf(out, cap, "--encoding=auto read it as %s", why);
        return out;
    }
    default:
        return nullptr;
    }
}

// The macro was expanded when the library was compiled, so this tells the version of the library
// that is running, even if the caller was built with another.
const char* varonel_version(void) { return VARONEL_VERSION_STRING; }

int varonel_version_number(void) { return VARONEL_VERSION_NUMBER; }

}  // extern "C"
