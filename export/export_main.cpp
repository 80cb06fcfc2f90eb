#include "export_main.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include <unistd.h>

#include "default_ext.h"
#include "dir_walk.h"
#include "compare_main.h"
#include "entry_line.h"
#include "entry_reader.h"
#include "export_stream.h"
#include "file_open.h"
#include "fd_io.h"
#include "options.h"
#include "output_file.h"
#include "program_texts.h"
#include "list_writer.h"
#include "sink.h"
#include "sql_writers.h"
#include "sqlite_writer.h"
#include "std_streams.h"
#include "writers.h"

namespace {

constexpr char PROGRAM[] = "varonel-export";

// One line on standard error, every byte of it that is not printable ASCII
// (a control byte of a file's name above all) shown as <HH>.
void say(const std::string& line)
{
    std::string safe(4 * line.size() + 1, '\0');
    size_t n = escape_bytes(reinterpret_cast<const unsigned char*>(line.data()), line.size(),
                            safe.data(), safe.size());
    std::fprintf(stderr, "%s: %.*s\n", PROGRAM, static_cast<int>(n), safe.c_str());
}

int usage_error(const std::string& message)
{
    say(message);
    std::fprintf(stderr, "Try '%s --help'.\n", PROGRAM);
    return 2;
}

int fail(const std::string& what, int err)
{
    say(what + ": " + std::strerror(err));
    return 1;
}

// --help and --version: the text on standard output, which must get there.
int print(const char* text)
{
    std::fputs(text, stdout);
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) return fail("write error", errno);
    return 0;
}

// Opens a FILE as given on the command line: the name as found on disk,
// else with .MEM added to a name without a full stop, either matched in any
// case. *opened gets the path opened. Returns the descriptor, or -1 with
// errno.
int open_named(const std::string& name, std::string* opened)
{
    std::string tried;
    return open_default_ext(name, MEM_DEFAULT_EXT, 0, &tried, opened);
}

struct Run {
    const Options& options;
    ExportSession& run;
    const Decoder& decoder;
    FileIdentity out_id;
    int status = 0;
    bool stop = false;  // the output file was among the inputs
};

// Exports the opened file fd as path; closes fd.
void export_fd(Run& r, int fd, const std::string& path)
{
    if (same_file(r.out_id, identity_of(fd))) {
        if (fd != STDIN_FILENO) ::close(fd);
        say(path + " is the output file; nothing written");
        r.status = 1;
        r.stop = true;
        return;
    }
    FD_READER input;
    if (!fd_reader_init(&input, fd, FD_READER_BUF_SIZE)) {
        r.status = fail("cannot read " + path, ENOMEM);
    } else {
        EntryReader reader(r.decoder, read_fd_reader, &input, rewind_fd_reader);
        StreamResult s = export_stream(r.run, reader, path);
        if (s.outcome == Outcome::READ_ERROR) r.status = fail("cannot read " + path, input.error);
        if (s.outcome == Outcome::STOPPED) r.status = 1;
        if (s.malformed && r.options.strict) r.status = 1;
    }
    fd_reader_free(&input);
    if (fd != STDIN_FILENO) ::close(fd);
}

void export_named(Run& r, const std::string& name)
{
    if (name == "-") {
        export_fd(r, STDIN_FILENO, name);
        return;
    }
    if (is_directory(name)) {
        if (!r.options.recursive) {
            say(name + " is a directory: add -r to read the .mem files in it");
            r.status = 1;
            return;
        }
        MemWalk walk;
        walk.found = [&](const std::string& path) {
            if (r.stop || r.run.sink.error()) return;
            int fd = open_read_only(path.c_str(), 0);
            if (fd < 0)
                r.status = fail("cannot open " + path, errno);
            else
                export_fd(r, fd, path);
        };
        walk.unreadable = [&](const std::string& dir, int err) {
            r.status = fail("cannot read " + dir, err);
        };
        // Said, not failed: the files beside it are exported.
        walk.skipped = [&](const std::string& path, const char* what) {
            say(path + ": skipped: " + what);
        };
        walk_mem_files(name, true, walk);
        return;
    }
    std::string opened;
    int fd = open_named(name, &opened);
    if (fd < 0) {
        r.status = fail(errno == EISDIR ? name : "cannot open " + name, errno);
        return;
    }
    export_fd(r, fd, opened);
}

// --name that chose nothing in any file says so; the status stays what the
// files made it, as an empty result is still a result.
void say_no_match(const Options& options, const ExportSession& run)
{
    if (options.out.names.empty() || run.written) return;
    std::string names;
    for (const std::string& n : options.out.names) names += (names.empty() ? "" : ", ") + n;
    say("no variable in any file matched --name " + names);
}

// Nothing is written to standard output: the rows go into the database.
int discard(void*, const char*, size_t) { return 0; }

// --format=sqlite: the database at -o, in one transaction that is committed
// only when every input has had its turn.
int export_database(const Options& options, const Decoder& decoder)
{
    if (!sqlite_available())
        return usage_error("this build has no SQLite: use --format=sql and load its output "
                           "with sqlite3 DB < FILE.sql");
    FileIdentity out_id = identity_of(options.output);
    DbMode mode = options.append    ? DbMode::APPEND
                  : options.replace ? DbMode::REPLACE
                                    : DbMode::CREATE;
    std::string error;
    std::unique_ptr<Writer> writer =
        open_sqlite_writer(options.output, mode, options.out, say, &error);
    if (!writer) {
        say(options.output + ": " + error);
        return 1;
    }
    auto sink = std::make_unique<Sink>(discard, nullptr);
    ExportSession run{options.out, NameFilter(options.out.names), *writer, *sink, say};
    Run r{options, run, decoder, out_id};
    writer->begin();
    for (const std::string& name : options.files) {
        if (r.stop || writer->failure()) break;
        export_named(r, name);
    }
    if (r.stop) return r.status;
    say_no_match(options, run);
    say_auto_summary(run);
    if (!writer->failure()) writer->end();
    if (const std::string* why = writer->failure()) {
        say(options.output + ": " + *why + "; the database is left as it was");
        return 1;
    }
    return r.status;
}

}  // namespace

int export_main(int argc, char** argv)
{
    binary_standard_streams();
    Options options;
    std::string message;
    switch (parse_options(argc, argv, options, message)) {
    case Parse::RUN:
        break;
    case Parse::HELP:
        return print(usage_text().c_str());
    case Parse::VERSION: {
        char text[512];
        version_text(PROGRAM, text, sizeof text);  // with the licence, as the other names
        return print(text);
    }
    case Parse::USAGE:
        return usage_error(message);
    }
    std::unique_ptr<Decoder> decoder = Decoder::open(options.out);
    if (!decoder) return usage_error("unknown encoding '" + options.out.encoding + "'");

    if (options.out.format == Format::SQLITE) return export_database(options, *decoder);

    OutputFile file;
    int out_fd = STDOUT_FILENO;
    // The rename at the end would put the output in place of an input that
    // is the same file. Such an input is found when its turn comes: the run
    // stops there with status 1, and the target is left as it was, since
    // the temporary file is removed instead of renamed.
    FileIdentity out_id;
    if (!options.output.empty()) out_id = identity_of(options.output);
    if (!options.output.empty()) {
        if (int err = file.open(options.output)) return fail("cannot write " + options.output, err);
        out_fd = file.fd();
    }
    if (options.compare) {
        int status = compare_files(options, *decoder, out_fd, say);
        if (status < 2 && !options.output.empty()) {
            if (int err = file.commit()) return fail("cannot write " + options.output, err) + 1;
        }
        return status;
    }
    auto sink = std::make_unique<Sink>(write_fd, &out_fd);
    std::unique_ptr<Writer> writer = options.list ? make_list_writer(*sink)
                                     : options.out.format == Format::SQL
                                         ? make_sql_text_writer(options.out, *sink, say)
                                         : make_writer(options.out, *sink);
    ExportSession run{options.out, NameFilter(options.out.names), *writer, *sink, say};
    Run r{options, run, *decoder, out_id};

    writer->begin();
    for (const std::string& name : options.files) {
        if (r.stop || sink->error()) break;
        export_named(r, name);
    }
    if (r.stop) return r.status;
    say_no_match(options, run);
    say_auto_summary(run);
    writer->end();
    if (!sink->flush()) return fail("write error", sink->error());
    if (!options.output.empty()) {
        if (int err = file.commit()) return fail("cannot write " + options.output, err);
    }
    return r.status;
}
