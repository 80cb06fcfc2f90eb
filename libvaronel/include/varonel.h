/* varonel.h: reading the memory-variable files (.MEM) that dBase and
 * Clipper programs write with SAVE TO.
 *
 * A reader walks a file one entry at a time: each call of varonel_next()
 * hands out the reader's varonel_entry with the entry's header fields and
 * its typed value. Nothing is allocated per entry and memory stays the same
 * whatever the size of the file. The library only reads; it takes any bytes
 * and never reads past what it was given.
 *
 * Results are codes: an error is negative, with a message per reader and a
 * static text per code (varonel_strerror). There is no global state:
 * readers on different threads are independent. One reader must not be
 * used by two threads at once.
 *
 * The ABI grows only by appending: new fields go at the end of
 * varonel_entry (which the library owns, so a caller never allocates it)
 * and of varonel_options (which carries its own size), new functions and
 * codes beside the old ones.
 *
 * C99 and C++. Link with `pkg-config --cflags --libs varonel`, or in CMake
 * find_package(Varonel 1.0) and Varonel::varonel. */
#ifndef VARONEL_H
#define VARONEL_H

#include <stddef.h>
#include <stdint.h>

/* The library's version: the one place it is written (the build reads it
 * from here for the soname's file, pkg-config and the CMake package). */
#define VARONEL_VERSION_MAJOR 1
#define VARONEL_VERSION_MINOR 1
#define VARONEL_VERSION_PATCH 0
#define VARONEL_VERSION_NUMBER                                                                     \
    (VARONEL_VERSION_MAJOR * 10000 + VARONEL_VERSION_MINOR * 100 + VARONEL_VERSION_PATCH)
#define VARONEL_STR_(x) #x
#define VARONEL_STR(x) VARONEL_STR_(x)
#define VARONEL_VERSION_STRING                                                                     \
    VARONEL_STR(VARONEL_VERSION_MAJOR)                                                             \
    "." VARONEL_STR(VARONEL_VERSION_MINOR) "." VARONEL_STR(VARONEL_VERSION_PATCH)

#if defined(_WIN32) && !defined(VARONEL_STATIC)
#ifdef VARONEL_BUILDING
#define VARONEL_API __declspec(dllexport)
#else
#define VARONEL_API __declspec(dllimport)
#endif
#elif defined(__GNUC__)
#define VARONEL_API __attribute__((visibility("default")))
#else
#define VARONEL_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Results. Negative is an error; varonel_next() returns a positive code
 * whenever it hands out an entry, so `rc > 0` is "there is an entry". */
enum {
    VARONEL_ENTRY = 1, /* an entry was read */
    /* VARONEL_ERRORS_STRICT: an entry was read whose name or value has bytes
     * the code page cannot map (U+FFFD in their place, counted in
     * replaced); varonel_errmsg() says where the first is. The entry is
     * whole and the walk can go on. */
    VARONEL_W_DECODE = 2,
    VARONEL_END = 0, /* no more entries (also VARONEL_OK elsewhere) */
    VARONEL_OK = 0,
    VARONEL_E_OPEN = -1,     /* the path could not be opened: varonel_os_error() says why */
    VARONEL_E_READ = -2,     /* a read failed: varonel_os_error() says why, where known */
    VARONEL_E_NOMEM = -3,    /* memory could not be had */
    VARONEL_E_ENCODING = -4, /* the encoding's name is not known */
    VARONEL_E_ARGUMENT = -6  /* a null pointer or a bad option where one is needed */
};

/* What a value is, by the entry's type letter. */
typedef enum varonel_kind {
    VARONEL_CHARACTER = 1, /* C */
    VARONEL_NUMBER,        /* N */
    VARONEL_DATE,          /* D */
    VARONEL_LOGICAL,       /* L */
    VARONEL_TIMESTAMP,     /* T (type byte 0xD4): a day number and a fraction of the day */
    VARONEL_OTHER,         /* any other type letter: no value */
    VARONEL_ARRAY,         /* A (FoxPro): the shape of the array whose elements follow */
    /* Since 1.1 (Visual FoxPro): */
    VARONEL_CURRENCY, /* Y: currency, a signed 64-bit count of ten-thousandths (currency) */
    VARONEL_NULL,     /* '0': a null; null_type is the type letter of the value that is null */
    VARONEL_LONG_TEXT /* H: a long string, as C (bytes, text) with its length from header
                         bytes 12-15 */
} varonel_kind;

/* Why a number, date or timestamp has no value. */
typedef enum varonel_special {
    VARONEL_SPECIAL_NONE = 0,
    VARONEL_SPECIAL_EMPTY,        /* an empty date (first byte 0x7D, or 0.0), a timestamp of 0.0 */
    VARONEL_SPECIAL_NAN,          /* not a number */
    VARONEL_SPECIAL_INF,          /* +infinity */
    VARONEL_SPECIAL_NEG_INF,      /* -infinity */
    VARONEL_SPECIAL_OUT_OF_RANGE, /* a day number that gives no calendar date */
    VARONEL_SPECIAL_TRUNCATED     /* the file ends inside the value */
} varonel_special;

/* Why an entry is not one a dBase or Clipper runtime wrote; the entry's
 * malformed text says the same in English. */
typedef enum varonel_malformed {
    VARONEL_WELL_FORMED = 0,
    VARONEL_MALFORMED_NAME,          /* "not a variable name" */
    VARONEL_MALFORMED_EMPTY_TEXT,    /* "a character value of no bytes" */
    VARONEL_MALFORMED_NO_TERMINATOR, /* "a character value without its terminating NUL" */
    VARONEL_MALFORMED_NUMBER_WIDTH,  /* "an implausible number width" */
    VARONEL_MALFORMED_DECIMALS,      /* "more decimals than the number's width" */
    VARONEL_MALFORMED_LENGTH,        /* "an implausible length for the type" */
    VARONEL_MALFORMED_TYPE,          /* "an unknown type" */
    VARONEL_MALFORMED_TRUNCATED,     /* "the file ends inside the value" */
    VARONEL_MALFORMED_EMPTY_ARRAY    /* "an array of no elements" */
} varonel_malformed;

/* A calendar date: the Julian calendar before 15 October 1582, the
 * Gregorian calendar from then on. */
typedef struct varonel_date {
    int32_t julian_day; /* day 0 is 1 January 4713 BC (year -4712) */
    int32_t year;
    int32_t month; /* 1 to 12 */
    int32_t day;   /* 1 to 31 */
} varonel_date;

/* One entry, the reader's own: it and every pointer in it stay valid until
 * the next varonel_next() or varonel_close() on the same reader. Fields
 * are only ever appended. */
typedef struct varonel_entry {
    int64_t offset; /* of the entry's 32-byte header in the input */

    const unsigned char* name; /* the name's bytes: up to the first NUL of its 11, or a
                                  long name's bytes (long_name) */
    size_t name_len;
    const char* name_text; /* the name as UTF-8 through the code page, NUL-terminated */
    size_t name_text_len;

    char type;                        /* the type letter: the type byte with bit 7 cleared */
    unsigned char type_byte;          /* as stored */
    int width;                        /* header byte 16 as stored (a number's declared width) */
    int decimals;                     /* header byte 17 as stored (a number's declared decimals) */
    int shown_length;                 /* the length a viewer shows: C the stored length less its
                                         terminator, D N T 8, L 1, other types width */
    uint32_t stored_length;           /* the value bytes the entry takes in the file */
    int truncated;                    /* the file ends inside the value */
    int name_valid;                   /* the name is a well-formed variable name */
    const char* malformed;            /* NULL when the entry is well formed, else why not
                                         (a static English text, e.g. "an unknown type") */
    varonel_malformed malformed_code; /* the same as a code */

    varonel_kind kind;
    varonel_special special; /* NONE when the value below holds */

    /* C: every byte of the value but its terminator (NUL bytes inside are
     * data); other kinds: the value bytes as read. */
    const unsigned char* bytes;
    size_t bytes_len;
    /* C: the value as UTF-8 through the code page, NUL-terminated (NULL
     * with VARONEL_RAW_VALUES). */
    const char* text;
    size_t text_len;
    int replaced; /* U+FFFD put into the name and value for what did not decode: one per
                     byte for a code page, one per ill-formed sequence of UTF-8 */

    double number;       /* N; D and T: the stored double */
    int logical;         /* L: 0 or 1 */
    varonel_date date;   /* D, and T's day */
    int32_t millisecond; /* T: of the day, 0 to 86,399,999 */

    /* Arrays, as FoxPro writes them: an entry of kind VARONEL_ARRAY holds
     * the shape, and the rows x max(columns, 1) entries behind it are its
     * elements in row order, each a scalar entry (C N D L T) with the
     * array's name as its own. Elements of one array may differ in type. */
    uint32_t array_rows;    /* VARONEL_ARRAY: rows (for one dimension, the elements) */
    uint32_t array_columns; /* VARONEL_ARRAY: columns; 0 for one dimension */
    int element;            /* 1 when this entry is an element of the array before it */
    uint32_t index_row;     /* element: its 1-based row, or its index for one dimension */
    uint32_t index_column;  /* element: its 1-based column; 0 for one dimension */
    int64_t array_offset;   /* element: the offset of its array's entry */

    /* --- appended: the value model's day and time, computed once here --- */
    /* D and T: the day number the value names, also when it gives no
     * calendar date (VARONEL_SPECIAL_OUT_OF_RANGE): a date's stored double
     * truncated, a timestamp's floored once its fraction is rounded to the
     * millisecond (so -2000.5 is day -2001). has_day_number is 0 where there
     * is none: an empty, non-finite or cut-short value, or one beyond a
     * 64-bit integer. Callers take the day from here and compute none. */
    int64_t day_number;
    int has_day_number;
    /* T with a date: millisecond as the time of day's parts. */
    int32_t hour;        /* 0 to 23 */
    int32_t minute;      /* 0 to 59 */
    int32_t second;      /* 0 to 59 */
    int32_t fraction_ms; /* 0 to 999 */

    /* Since 1.1 (Visual FoxPro). */
    int64_t currency;             /* VARONEL_CURRENCY: ten-thousandths (402090 is 40.2090) */
    char null_type;               /* VARONEL_NULL: the type letter of the value that is null */
    int long_name;                /* 1 when the name came behind the header (a name longer
                                     than 10 characters; type_byte is lower case) */
    unsigned char code_page_mark; /* header byte 25: the code-page mark, 0 for none */
} varonel_entry;

/* Reads up to size bytes into buf. Returns the count read (0 at the end of
 * the input; fewer than size is fine), or a negative number on failure. */
typedef ptrdiff_t (*varonel_read_fn)(void* ctx, void* buf, size_t size);

enum {
    VARONEL_ERRORS_REPLACE = 0, /* a byte the code page cannot map becomes U+FFFD */
    VARONEL_ERRORS_STRICT = 1   /* ... and varonel_next() says so with VARONEL_W_DECODE */
};

enum {
    /* varonel_open_path: a path that cannot be opened as given and holds no
     * '.' is tried with ".MEM" added; either is also matched by the one name
     * in its directory that differs only in case. */
    VARONEL_DEFAULT_EXT = 1,
    /* Character values are not decoded: text is NULL, bytes hold them. */
    VARONEL_RAW_VALUES = 2
};

/* The options of an open. size is the struct's size as the caller was built
 * with it: the library reads only the fields within it and takes the
 * default for the rest, so a caller built against an older header keeps
 * working. Set it up with varonel_options_init() or VARONEL_OPTIONS_INIT. */
typedef struct varonel_options {
    size_t size;
    const char* encoding; /* NULL: the page of the file's code-page mark (see
                             varonel_encoding), else VARONEL_DEFAULT_ENCODING (cp437).
                             Also cp850, cp852, cp866, cp1250, cp1251, cp1252, latin1,
                             utf-8, any name the system's converter knows, and "auto" */
    int errors;           /* VARONEL_ERRORS_REPLACE or VARONEL_ERRORS_STRICT */
    int flags;            /* VARONEL_DEFAULT_EXT, VARONEL_RAW_VALUES */
    /* varonel_open_callback() only, may be NULL: sets the callback's input
     * (ctx) back to where it started and returns 0, or returns nonzero when
     * the input cannot be read twice (a pipe). With it, "auto" looks at the
     * text of the whole input before the walk instead of its first 64 KiB
     * of text. */
    int (*rewind)(void* ctx);
} varonel_options;

#define VARONEL_OPTIONS_INIT                                                                       \
    {                                                                                              \
        sizeof(varonel_options), NULL, VARONEL_ERRORS_REPLACE, 0, NULL                             \
    }

/* Sets *options to the defaults, with its size. */
VARONEL_API void varonel_options_init(varonel_options* options);

typedef struct varonel_reader varonel_reader;

/* Each open call puts a new reader into *reader and returns VARONEL_OK or an
 * error code. On an error other than VARONEL_E_NOMEM *reader still holds a
 * reader whose varonel_errmsg() says why, and whose varonel_next() returns
 * the same code; always varonel_close() it. On VARONEL_E_NOMEM *reader is
 * NULL. options may be NULL for the defaults. */
VARONEL_API int varonel_open_path(const char* path, const varonel_options* options,
                                  varonel_reader** reader);
/* The size bytes at data, which must stay as they are until the reader is
 * closed. */
VARONEL_API int varonel_open_memory(const void* data, size_t size, const varonel_options* options,
                                    varonel_reader** reader);
VARONEL_API int varonel_open_callback(varonel_read_fn read, void* ctx,
                                      const varonel_options* options, varonel_reader** reader);

/* Reads the next entry and points *entry at it. Returns VARONEL_ENTRY or
 * VARONEL_W_DECODE (both positive) with *entry set, VARONEL_END when fewer
 * than 32 bytes are left, or an error code; *entry is NULL unless the
 * result is positive. A read error ends the walk: every later call returns
 * the same code. */
VARONEL_API int varonel_next(varonel_reader* reader, const varonel_entry** entry);

/* After the walk: NULL when the input looks like a .MEM file, else why not
 * (one line of English, valid until varonel_close()), with *offset (when
 * offset is not NULL) where it starts. The first of: a malformed entry (its
 * reason); a file shorter than one entry that is not the end mark 0x1A
 * alone (which a program that saves no variables writes: an empty .MEM
 * file, no verdict): "the file is empty" for 0 bytes, else "it holds N
 * bytes, fewer than the 32 of an entry"; an array cut short by the end of the file
 * or by an entry that is not its element (naming the array, its offset and
 * how many of its elements came); an entry no rule reads, a lower-case type
 * letter without bit 7 with a name in its header, or a long string over
 * 16 MiB, where the walk
 * stops (VARONEL_END) rather than read its bytes as something they are
 * not. During the walk: the first of these met so far. */
VARONEL_API const char* varonel_verdict(const varonel_reader* reader, int64_t* offset);

/* The encoding the reader decodes with. For "auto" it is decided at the
 * first varonel_next() from the text of the character values: all of them
 * for an input that can be read twice (memory, a path or callback reader
 * over a disk file, a callback with options.rewind), else those among the
 * input's first 64 KiB of such text, each value whole (the reader keeps
 * what it read meanwhile, up to 8 MiB of input): utf-8 when they are all
 * valid UTF-8, else the built-in page (cp437, cp850, cp1252, cp852, cp866)
 * that reads most of the bytes above 0x7F as parts of words (runs of
 * letters of one script, in small letters, capitals or with one capital
 * first), if it reads at least three quarters so; cp437 where nothing
 * stands out. Without an encoding named, and for "auto" before any guess,
 * the code-page mark of the file's first entry (Visual FoxPro's header byte
 * 25) decides, where its page is at hand. *reason (when reason is not NULL)
 * then gets one line saying which and why ("the file's code-page mark 0x03:
 * Windows 1252"), valid until varonel_close(); it is NULL for an encoding
 * that was named, and for cp437 taken without a mark. Before that first
 * call an "auto" reader gives "auto". */
VARONEL_API const char* varonel_encoding(const varonel_reader* reader, const char** reason);

/* Which program's layout the file holds, decided from the entries read so
 * far (so the answer is the file's after VARONEL_END): "dbase" (every type
 * byte has bit 7 set: dBase III, Clipper and runtimes that write their
 * layout), "foxpro" (type bytes without bit 7, or arrays), "harbour"
 * (timestamps, type byte 0xD4), or "unknown" (no entries, or evidence that
 * disagrees). *reason (when reason is not NULL) gets one line saying what
 * decided it. Both texts are static; NULL without a reader. */
VARONEL_API const char* varonel_dialect(const varonel_reader* reader, const char** reason);

/* The last error's code and its message (one line, English, naming the
 * variable and its offset where there is one); "" when there was none. */
VARONEL_API int varonel_errcode(const varonel_reader* reader);
VARONEL_API const char* varonel_errmsg(const varonel_reader* reader);
/* A static English text for any result code, never NULL: for messages where
 * there is no reader to ask (VARONEL_E_NOMEM at open). */
VARONEL_API const char* varonel_strerror(int code);
/* The system's error number of a failed open or read (errno), or 0. */
VARONEL_API int varonel_os_error(const varonel_reader* reader);
/* The path opened, as found after VARONEL_DEFAULT_EXT; NULL for memory and
 * callback readers. */
VARONEL_API const char* varonel_path(const varonel_reader* reader);

VARONEL_API void varonel_close(varonel_reader* reader);

/* 1 when an open with this encoding's name would succeed (built in, or
 * known to the system's converter), else 0. */
VARONEL_API int varonel_encoding_known(const char* name);
/* The built-in encodings, which decode alike everywhere: the index'th
 * one's name (from 0), NULL past the last. */
VARONEL_API const char* varonel_builtin_encoding(size_t index);

/* The library's version, "MAJOR.MINOR.PATCH" (VARONEL_VERSION_STRING of the
 * library linked), and as MAJOR * 10000 + MINOR * 100 + PATCH. */
VARONEL_API const char* varonel_version(void);
VARONEL_API int varonel_version_number(void);

/* --- appended: the value model's names, tables and sentences ---
 * Every program on the library writes what these give, so that a kind, a
 * field or a message is added here once. */

/* The code page of names and character values when the options name none. */
#define VARONEL_DEFAULT_ENCODING "cp437"
/* U+FFFD in UTF-8: what a byte that does not decode becomes. */
#define VARONEL_REPLACEMENT "\xEF\xBF\xBD"

/* A kind's name: "character", "number", "date", "logical", "timestamp",
 * "other", "array", "currency", "null", "long_text"; "unknown" for a
 * number that is no kind. Static, never NULL. */
VARONEL_API const char* varonel_kind_name(int kind);
/* A special's name: "none", "empty", "nan", "inf", "-inf", "out_of_range",
 * "truncated"; "unknown" for a number that is none. Static, never NULL. */
VARONEL_API const char* varonel_special_name(int special);

/* Which of an entry's fields an entry of a kind carries, beyond those every
 * entry has (offset, name, type, lengths, special, and for an element its
 * index_row and index_column): */
enum {
    VARONEL_FIELD_WIDTH = 1,    /* width is a declared width (N) */
    VARONEL_FIELD_DECIMALS = 2, /* decimals is a declared figure (N, and other types) */
    VARONEL_FIELD_TEXT = 4,     /* bytes and text are the value (C) */
    VARONEL_FIELD_NUMBER = 8,   /* number is the value (N) */
    VARONEL_FIELD_LOGICAL = 16, /* logical is the value (L) */
    VARONEL_FIELD_DATE = 32,    /* date and day_number (D T) */
    VARONEL_FIELD_TIME = 64,    /* millisecond, hour ... fraction_ms (T) */
    VARONEL_FIELD_SHAPE = 128,  /* array_rows and array_columns (A) */
    /* Since 1.1: */
    VARONEL_FIELD_CURRENCY = 256, /* currency is the value (Y) */
    VARONEL_FIELD_NULL = 512      /* null_type is the null value's type letter ('0') */
};
/* The VARONEL_FIELD_ bits of a kind; 0 for a number that is no kind. */
VARONEL_API unsigned varonel_kind_fields(int kind);

/* The sentences a program says of a reader, in English, one line each
 * without a file's name before it (a caller puts "FILE: " first). Each
 * text is the reader's, valid until the next varonel_next() or
 * varonel_close(); NULL when there is nothing to say. */
enum {
    /* "does not look like a .MEM file from offset N (why)": the verdict's
     * line, once there is a verdict (see varonel_verdict). */
    VARONEL_SAY_VERDICT = 1,
    /* "variable NAME at offset N has bytes with no character in CODEPAGE;
     * written as U+FFFD, here and wherever they recur": of the entry last
     * read, when it has replaced bytes; CODEPAGE is the one the reader
     * decodes with (the chosen one for "auto"). */
    VARONEL_SAY_REPLACED = 2,
    /* "dialect NAME (why)": varonel_dialect's answer and reason. */
    VARONEL_SAY_DIALECT = 3,
    /* "--encoding=auto read it as CODEPAGE: why": for an "auto" reader once
     * it has decided; NULL for an encoding that was named. */
    VARONEL_SAY_ENCODING = 4
};
VARONEL_API const char* varonel_say(varonel_reader* reader, int what);

/* --- Saved screens and colour settings ---------------------------------
 * Two kinds of character value that old applications save, told apart from
 * ordinary text by their bytes (docs/format.md, "Saved screens"). */

/* 1 when the len bytes (a C value's, without its terminator) read as a
 * saved text screen: 2 x 80 x 25, 43 or 50 bytes of character and
 * attribute pairs, row by row, whose attribute bytes take at most 16
 * values, not all of them text bytes (printable ASCII, tab, CR, LF) and
 * not all 0. Then *rows and *columns (when not NULL) get its shape; else 0
 * and they are untouched. */
VARONEL_API int varonel_screen_shape(const void* bytes, size_t len, int* rows, int* columns);

/* One pair of a colour setting. */
typedef struct varonel_colour {
    int foreground; /* 0 to 7 (N B G BG R RB GR W); -1 for an empty slot */
    int background; /* 0 to 7; -1 for an empty slot */
    int bright;     /* '+' */
    int blink;      /* '*' */
} varonel_colour;

/* 1 when the len bytes of text parse whole as an xBase colour setting
 * ("W+/B,N/W,GR+/R": pairs FOREGROUND[/BACKGROUND] separated by commas,
 * at least one of them with its '/'), else 0. Up to room pairs go to out
 * (NULL with room 0 only asks); *count (when not NULL) gets how many the
 * setting holds. VARONEL_E_NOMEM when room is over 16 and its buffer
 * cannot be had. */
VARONEL_API int varonel_colours(const char* text, size_t len, varonel_colour* out, size_t room,
                                size_t* count);
/* --- end of saved screens and colour settings --- */

#ifdef __cplusplus
}
#endif

#endif /* VARONEL_H */
