/*
 * Turns an argument list into an Options, or into one line of text that says what is wrong with
 * it, and builds the text of --help. parse_options() works in two passes: getopt_long() walks the
 * words and stores what an option says, then the remaining words become the files and the
 * combinations are checked. Rules that join two options belong in the second pass, since an option
 * may come before or after the one it conflicts with. The first error found ends the parse. The
 * scan goes through getopt's process-wide variables (optind, opterr, optarg), so two parses must
 * not overlap in time.
 */
#include "options.h"

#include <getopt.h>

#include "arg_wildcards.h"
#include "formats.h"

namespace {

// The help is held in two pieces because usage_text() puts the rows of FORMATS between them. This
// one ends with the blank line above the options, and --format is the first option listed.
const char USAGE_HEAD[] =
    "Usage: varonel-export [OPTION]... FILE...\n"
    "  or:  varonel-export --compare [OPTION]... FILE1 FILE2\n"
    "Write every variable of the .MEM files of dBase III, Clipper, FoxPro,\n"
    "Visual FoxPro, Harbour and Visual dBase, whole and typed, in the formats\n"
    "below. A FILE without a full stop that cannot be opened as given is\n"
    "tried with .MEM added. A FILE of - is standard input.\n"
    "\n";

// The default encoding is spliced in by joining adjacent literals, so VARONEL_DEFAULT_ENCODING has
// to stay a macro for a string literal; a constant variable would not compile here.
const char USAGE_REST[] =
    "  --append, --replace sqlite: add to the tables the database holds, or drop\n"
    "                      them first (without either, such a database is refused)\n"
    "  --wide              one record per file: its variables by name, the first\n"
    "                      of a name kept (csv: a column per name); with --name,\n"
    "                      only the files that hold a name chosen\n"
    "  --name=PATTERN      only the variables whose names match PATTERN (*, ?,\n"
    "                      [...], any case); may be given more than once\n"
    "  -r, --recursive     read each directory FILE's .mem files (any case), in\n"
    "                      the order of their names\n"
    "  -l, --files-with-matches  only the names of the files that hold a\n"
    "                      variable --name chose (any variable without --name),\n"
    "                      one a line, as grep -l lists them\n"
    "  --encoding=NAME     code page of the names and character values, converted\n"
    "                      to UTF-8: " VARONEL_DEFAULT_ENCODING
    " (the default), cp850, cp852, cp866,\n"
    "                      cp1252, latin1, any name iconv knows, or auto (the\n"
    "                      built-in page the text reads best in; how many files\n"
    "                      in each said at the end on standard error)\n"
    "  --errors=MODE       for a byte the code page cannot map: replace (the\n"
    "                      default: U+FFFD and a warning) or strict (the file\n"
    "                      stops there)\n"
    "  --strict            a file that does not look like a .MEM file makes the\n"
    "                      exit status 1 (it is still written)\n"
    "  --dialect           tell each file's dialect (dbase, foxpro, harbour,\n"
    "                      visual-foxpro, visual-dbase or unknown) and why on\n"
    "                      standard error; --wide records always carry it\n"
    "  --no-header         csv: no header row\n"
    "  --bom               a UTF-8 byte-order mark first, for spreadsheet programs\n"
    "  --compare           compare two files: the variables added (+), removed (-)\n"
    "                      and changed (~), values whole, an array element by\n"
    "                      element, a line each (--format: a record each); exit\n"
    "                      status 0 for the same, 1 for different, 2 for trouble\n"
    "  -o, --output=FILE   write to FILE, replaced only once the output is complete\n"
    "                      (default, or -: standard output)\n"
    "  -v, --verbose       tell what --encoding=auto chose for each file, and why\n"
    "  -q, --quiet         no notes (what auto chose, --dialect's lines); warnings\n"
    "                      about the files and errors are still said\n"
    "      --help          show this help and exit\n"
    "      --version       show the version and exit\n"
    "\n"
    "The database formats (docs/database.md):\n"
    "  files(id, path, dialect, dialect_reason, encoding, encoding_reason,\n"
    "        verdict, verdict_offset, entries)            one row a file\n"
    "  variables(file_id, offset, name, type, kind, length, width, decimals,\n"
    "        value, special, array_rows, array_columns, array_offset,\n"
    "        index_row, index_column, malformed)         one row an entry\n"
    "  wide                                a view: one row a file, a column a name\n"
    "value is typed: INTEGER or REAL for a number, TEXT for a character value,\n"
    "a date as YYYY-MM-DD, 0 or 1 for a logical, NULL where special says why.\n"
    "\n"
    "A --name that matches no variable in any file says so on standard error;\n"
    "the exit status is what the files made it (0 when all were read).\n"
    "\n"
    "Exit status: 0 when every file was exported, 1 when a file could not be\n"
    "opened or read, stopped on a byte (--errors=strict), did not look like a\n"
    ".MEM file (--strict) or the output could not be written, 2 for a usage\n"
    "error.\n";

}  // namespace

// The format lines are made from FORMATS at each call, so a format added to that table appears in
// the help with no change here.
std::string usage_text()
{
    std::string text = USAGE_HEAD;
    const char* lead = "  --format=FORMAT     ";
    for (size_t i = 0; i < FORMAT_COUNT; ++i) {
        // Row 0 carries the option's name and later rows blanks of the same width, so the format
        // names line up under one another in the column where the other options' descriptions
        // start.
        text += i ? "                      " : lead;
        text += std::string(FORMATS[i].name) + ": " + FORMATS[i].help + "\n";
    }
#ifndef VARONEL_HAVE_SQLITE
    // Added before USAGE_REST, so that the note reads as the last lines of the --format entry.
    text += "                      (sqlite is not in this build, which has no SQLite:\n"
            "                      use sql and load it with sqlite3)\n";
#endif
    return text + USAGE_REST;
}

namespace {

// Numbering starts at 256, above any character code, so a long option without a short form cannot
// be taken for a letter such as 'o', or for the ':' and '?' that getopt_long() returns for errors.
enum {
    OPT_FORMAT = 256,
    OPT_ENCODING,
    OPT_WIDE,
    OPT_NAME,
    OPT_ERRORS,
    OPT_STRICT,
    OPT_NO_HEADER,
    OPT_BOM,
    OPT_DIALECT,
    OPT_COMPARE,
    OPT_HELP,
    OPT_VERSION,
    OPT_APPEND,
    OPT_REPLACE,
};

// With a null third field, getopt_long() returns the fourth, so --output and -o reach the same
// case. The row of zeros ends the table. Unambiguous beginnings are accepted too: --rec is
// --recursive, while --ver fits both --verbose and --version and is refused. A new name can
// therefore make a shortening that used to work ambiguous.
const option LONG_OPTIONS[] = {
    {"format", required_argument, nullptr, OPT_FORMAT},
    {"encoding", required_argument, nullptr, OPT_ENCODING},
    {"output", required_argument, nullptr, 'o'},
    {"wide", no_argument, nullptr, OPT_WIDE},
    {"dialect", no_argument, nullptr, OPT_DIALECT},
    {"name", required_argument, nullptr, OPT_NAME},
    {"recursive", no_argument, nullptr, 'r'},
    {"errors", required_argument, nullptr, OPT_ERRORS},
    {"strict", no_argument, nullptr, OPT_STRICT},
    {"no-header", no_argument, nullptr, OPT_NO_HEADER},
    {"bom", no_argument, nullptr, OPT_BOM},
    {"compare", no_argument, nullptr, OPT_COMPARE},
    {"append", no_argument, nullptr, OPT_APPEND},
    {"replace", no_argument, nullptr, OPT_REPLACE},
    {"files-with-matches", no_argument, nullptr, 'l'},
    {"verbose", no_argument, nullptr, 'v'},
    {"quiet", no_argument, nullptr, 'q'},
    {"help", no_argument, nullptr, OPT_HELP},
    {"version", no_argument, nullptr, OPT_VERSION},
    {nullptr, 0, nullptr, 0},
};

}  // namespace

// A USAGE result leaves options partly filled, with whatever was read before the error, so it is
// to be used on RUN alone. The words of argv may be in another order afterwards, since
// getopt_long() moves the files behind the options.
Parse parse_options(int argc, char** argv, Options& options, std::string& message)
{
    // Names are appended during the scan, so without this reset a second call would keep the
    // patterns of the first, and its switches too.
    options = Options{};
    optind = 0;  // glibc: a full restart of the scan, for a second call
    opterr = 0;  // the messages are ours, one line each
    int c;
    // The leading colon makes a missing argument come back as ':' instead of '?', which gives it a
    // message of its own. The scan ends with -1 at the last option or at a "--", after which words
    // that begin with a dash are files.
    while ((c = getopt_long(argc, argv, ":o:rlqv", LONG_OPTIONS, nullptr)) != -1) {
        switch (c) {
        case OPT_FORMAT: {
            // Recorded apart from the format, because out.format has a value even when nothing was
            // asked for.
            options.format_given = true;
            const FormatRow* row = format_named(optarg);
            if (!row) {
                message = "unknown format '" + std::string(optarg) + "' (" + format_names() + ")";
                return Parse::USAGE;
            }
            // A later --format overrides an earlier one.
            options.out.format = row->format;
            break;
        }
        case OPT_ENCODING:
            options.out.encoding = optarg;
            // An empty value arrives from --encoding= as well as from a separate empty word. It is
            // the one encoding name refused during the parse.
            if (options.out.encoding.empty()) {
                message = "unknown encoding ''";
                return Parse::USAGE;
            }
            break;
        case OPT_WIDE:
            options.out.wide = true;
            break;
        case OPT_DIALECT:
            options.out.dialect = true;
            break;
        case OPT_NAME:
            // Repeated --name options add up, in the order given, where a repeated --format or
            // --output replaces the value before it.
            options.out.names.emplace_back(optarg);
            break;
        case 'r':
            options.recursive = true;
            break;
        case 'l':
            options.list = true;
            break;
        case 'q':
            options.out.quiet = true;
            break;
        case 'v':
            options.out.verbose = true;
            break;
        case OPT_APPEND:
            options.append = true;
            break;
        case OPT_REPLACE:
            options.replace = true;
            break;
        case OPT_ERRORS: {
            std::string m = optarg;
            // The comparison is exact, so "Strict" is refused.
            if (m != "replace" && m != "strict") {
                message = "unknown errors mode '" + m + "' (replace or strict)";
                return Parse::USAGE;
            }
            // Assigned either way, not just set: --errors=strict followed by --errors=replace ends
            // as false.
            options.out.errors_strict = m == "strict";
            break;
        }
        case OPT_STRICT:
            // Independent of errors_strict: this one concerns what a file looks like, the other a
            // byte that the code page cannot map.
            options.strict = true;
            break;
        case OPT_NO_HEADER:
            options.out.header = false;
            break;
        case OPT_BOM:
            options.out.bom = true;
            break;
        case OPT_COMPARE:
            options.compare = true;
            break;
        case 'o':
            // An empty output means standard output in Options, so an empty name, perhaps from an
            // unset shell variable, would otherwise send the output there unnoticed.
            if (!*optarg) {
                message = "the output file name is empty";
                return Parse::USAGE;
            }
            // "-" is stored as the empty string, so later code has one form of standard output to
            // test for.
            options.output = std::string(optarg) == "-" ? "" : optarg;
            break;
        case OPT_HELP:
            // Returns at once, before the files and combinations are checked, so --help works
            // without a FILE. A wrong option ahead of it is still reported first.
            return Parse::HELP;
        case OPT_VERSION:
            return Parse::VERSION;
        case ':':
            // The option lacking its argument was the last word, and optind is already past it:
            // for "--wide -o" the word named is "-o".
            message = std::string("option '") + argv[optind - 1] + "' needs an argument";
            return Parse::USAGE;
        default: {
            // A long option is the word just scanned: optopt is 0 when it is
            // unknown or ambiguous, and its value when it was given an
            // argument it does not take.
            std::string word = argv[optind - 1];
            if (word.rfind("--", 0) != 0)
                message = std::string("unknown option '-") + static_cast<char>(optopt) + "'";
            else if (optopt)
                message = "option '" + word.substr(0, word.find('=')) + "' takes no argument";
            else
                message = "unknown option '" + word + "'";
            return Parse::USAGE;
        }
        }
    }
    // Only the files: a wildcard in an option's value (--name=A*) is the option's.
    options.files = expand_wildcards(std::vector<std::string>(argv + optind, argv + argc));
    // optind now marks the first file even when files and options were mixed: "a.mem --wide b.mem"
    // leaves both files here. A lone "-" counts as a file, not as an option.
    if (options.files.empty()) {
        message = "no FILE given";
        return Parse::USAGE;
    }
    // The differences are records of their own: the formats of text records only.
    Format f = options.out.format;
    // Without --format, f is the default set in ExportOptions and is tested as well, so a default
    // outside these three would turn a plain --compare into a usage error.
    if (options.compare && f != Format::JSONL && f != Format::JSON && f != Format::CSV) {
        message = "--compare writes lines, jsonl, json or csv";
        return Parse::USAGE;
    }
    // Files are counted after wildcard expansion, so one pattern that expands to two names is
    // enough. When the count and a switch are both wrong, the message speaks of the count.
    if (options.compare && (options.files.size() != 2 || options.out.wide || options.recursive)) {
        message = options.files.size() != 2 ? "--compare takes two files"
                                            : "--compare takes neither --wide nor --recursive";
        return Parse::USAGE;
    }
    if (options.append && options.replace) {
        message = "--append and --replace exclude each other";
        return Parse::USAGE;
    }
    // Comes after the test for both together, so --append --replace with csv is told of the clash
    // first.
    if ((options.append || options.replace) && f != Format::SQLITE) {
        message = "--append and --replace are for --format=sqlite";
        return Parse::USAGE;
    }
    // Stands before the demand for -o below, so that -l with sqlite is told to drop the format,
    // not to name a database.
    if (options.list && (f == Format::SQLITE || options.out.wide || options.compare)) {
        message = "-l lists files: leave out --format=sqlite, --wide and --compare";
        return Parse::USAGE;
    }
    // Catches "-o -" as well as a missing -o, since both leave output empty.
    if (f == Format::SQLITE && options.output.empty()) {
        message = "--format=sqlite writes a database file: name it with -o FILE";
        return Parse::USAGE;
    }
    // The SQL writer ends by creating that view whatever the options say, so the switch would add
    // nothing. For sqlite this is reached only once an output file is named; sql may go to
    // standard output.
    if ((f == Format::SQLITE || f == Format::SQL) && options.out.wide) {
        message = "the database formats always have the view wide; leave out --wide";
        return Parse::USAGE;
    }
    return Parse::RUN;
}
