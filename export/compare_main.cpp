/*
 * Reads both files whole, one after the other, and only then writes the differences, so a file
 * that cannot be read leaves no partial output. A failure is told through say and ends in status
 * 2; otherwise the number of differences picks 0 or 1.
 */
#include "compare_main.h"

#include <cerrno>
#include <cstring>
#include <memory>

#include <unistd.h>

#include "compare.h"
#include "default_ext.h"
#include "fd_io.h"
#include "file_open.h"
#include "name_filter.h"
#include "sink.h"

namespace {

constexpr int TROUBLE = 2;

// Reads the file named as on the command line (- is standard input) into
// file. Returns 0, or TROUBLE once said why.
int read_named(const Options& options, const Decoder& decoder, const NameFilter& names,
               const std::string& name, ComparedFile& file,
               const std::function<void(const std::string&)>& say)
{
    int fd = STDIN_FILENO;
    std::string path = name;
    if (name != "-") {
        std::string tried;
        fd = open_default_ext(name, MEM_DEFAULT_EXT, 0, &tried, &path);
        if (fd < 0) {
            say((errno == EISDIR ? name : "cannot open " + name) + ": " + std::strerror(errno));
            return TROUBLE;
        }
    }
    FD_READER input;
    int status = 0;
    if (!fd_reader_init(&input, fd, FD_READER_BUF_SIZE)) {
        say("cannot read " + path + ": " + std::strerror(ENOMEM));
        status = TROUBLE;
    } else {
        EntryReader reader(decoder, read_fd_reader, &input);
        int rc = read_compared(reader, names, file);
        if (rc != VARONEL_END) {
            // The system's error text is used only when the read itself failed and the input noted
            // an error; else the reader's own message tells why.
            std::string why =
                rc == VARONEL_E_READ && input.error ? std::strerror(input.error) : reader.message();
            say((rc == VARONEL_W_DECODE ? path + ": " : "cannot read " + path + ": ") + why);
            status = TROUBLE;
        } else {
            // A file read to its end may still get a verdict. It is said either way, but changes
            // the status only with strict.
            if (const char* verdict = reader.say(VARONEL_SAY_VERDICT)) {
                say(path + ": " + verdict);
                if (options.strict) status = TROUBLE;
            }
        }
    }
    fd_reader_free(&input);
    if (fd != STDIN_FILENO) ::close(fd);
    return status;
}

}  // namespace

int compare_files(const Options& options, const Decoder& decoder, int out_fd,
                  const std::function<void(const std::string&)>& say)
{
    NameFilter names(options.out.names);
    ComparedFile a, b;
    // Both sides would draw on the same stream, and the first would leave nothing for the second.
    if (options.files[0] == "-" && options.files[1] == "-") {
        say("standard input can be only one of the two files");
        return TROUBLE;
    }
    if (read_named(options, decoder, names, options.files[0], a, say)) return TROUBLE;
    if (read_named(options, decoder, names, options.files[1], b, say)) return TROUBLE;
    auto sink = std::make_unique<Sink>(write_fd, &out_fd);
    size_t n =
        write_differences(a, b, options.out.format, !options.format_given, options.out, *sink);
    // The status waits for the flush, since differences that could not be written must not end in
    // 0 or 1.
    if (!sink->flush()) {
        say(std::string("write error: ") + std::strerror(sink->error()));
        return TROUBLE;
    }
    return n ? 1 : 0;
}
