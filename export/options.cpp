#include "options.h"

#include <getopt.h>

const char USAGE_TEXT[] =
    "Usage: varonel-export [OPTION]... FILE...\n"
    "Write every variable of dBase and Clipper .MEM files, whole and typed,\n"
    "as JSON Lines, JSON or CSV. A FILE without a full stop that cannot be\n"
    "opened as given is tried with .MEM added.\n"
    "\n"
    "  --format=FORMAT    jsonl (the default: one object per line), json (one\n"
    "                     array over all files) or csv (RFC 4180, CRLF)\n"
    "  --encoding=NAME    code page of the names and character values, converted\n"
    "                     to UTF-8: cp437 (the default), cp850, cp852, cp866,\n"
    "                     cp1252, latin1, or any name iconv knows\n"
    "  -o, --output=FILE  write to FILE, replaced only once the output is complete\n"
    "                     (default: standard output)\n"
    "      --help         show this help and exit\n"
    "      --version      show the version and exit\n"
    "\n"
    "Exit status: 0 when every file was exported, 1 when a file could not be\n"
    "opened or read or the output could not be written, 2 for a usage error.\n";

namespace {

enum { OPT_FORMAT = 256, OPT_ENCODING, OPT_HELP, OPT_VERSION };

const option LONG_OPTIONS[] = {
    {"format", required_argument, nullptr, OPT_FORMAT},
    {"encoding", required_argument, nullptr, OPT_ENCODING},
    {"output", required_argument, nullptr, 'o'},
    {"help", no_argument, nullptr, OPT_HELP},
    {"version", no_argument, nullptr, OPT_VERSION},
    {nullptr, 0, nullptr, 0},
};

}  // namespace

Parse parse_options(int argc, char** argv, Options& options, std::string& message)
{
    options = Options{};
    optind = 0;  // glibc: a full restart of the scan, for a second call
    opterr = 0;  // the messages are ours, one line each
    int c;
    while ((c = getopt_long(argc, argv, ":o:", LONG_OPTIONS, nullptr)) != -1) {
        switch (c) {
        case OPT_FORMAT: {
            std::string f = optarg;
            if (f == "jsonl")
                options.format = Format::JSONL;
            else if (f == "json")
                options.format = Format::JSON;
            else if (f == "csv")
                options.format = Format::CSV;
            else {
                message = "unknown format '" + f + "' (jsonl, json or csv)";
                return Parse::USAGE;
            }
            break;
        }
        case OPT_ENCODING:
            options.encoding = optarg;
            break;
        case 'o':
            if (!*optarg) {
                message = "the output file name is empty";
                return Parse::USAGE;
            }
            options.output = optarg;
            break;
        case OPT_HELP:
            return Parse::HELP;
        case OPT_VERSION:
            return Parse::VERSION;
        case ':':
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
    for (int i = optind; i < argc; ++i) options.files.emplace_back(argv[i]);
    if (options.files.empty()) {
        message = "no FILE given";
        return Parse::USAGE;
    }
    return Parse::RUN;
}
