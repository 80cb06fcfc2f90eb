#include "export_main.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "encoding.h"
#include "exporter.h"
#include "file_open.h"
#include "input.h"
#include "options.h"
#include "output_file.h"
#include "program_texts.h"
#include "sink.h"
#include "writers.h"

namespace {

constexpr char PROGRAM[] = "varonel-export";

int usage_error(const std::string& message)
{
    std::fprintf(stderr, "%s: %s\nTry '%s --help'.\n", PROGRAM, message.c_str(), PROGRAM);
    return 2;
}

int fail(const std::string& what, int err)
{
    std::fprintf(stderr, "%s: %s: %s\n", PROGRAM, what.c_str(), std::strerror(err));
    return 1;
}

// --help and --version: the text on standard output, which must get there.
int print(const char* text)
{
    std::fputs(text, stdout);
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) return fail("write error", errno);
    return 0;
}

}  // namespace

int export_main(int argc, char** argv)
{
    Options options;
    std::string message;
    switch (parse_options(argc, argv, options, message)) {
    case Parse::RUN:
        break;
    case Parse::HELP:
        return print(USAGE_TEXT);
    case Parse::VERSION: {
        char text[512];
        version_text(PROGRAM, text, sizeof text);  // with the licence, as the other names
        return print(text);
    }
    case Parse::USAGE:
        return usage_error(message);
    }
    std::unique_ptr<Encoding> encoding = Encoding::open(options.encoding);
    if (!encoding) return usage_error("unknown encoding '" + options.encoding + "'");

    OutputFile file;
    int out_fd = STDOUT_FILENO;
    // The rename at the end would put the output in place of an input that
    // is the same file: such a run is refused before it writes anything.
    struct stat out_st;
    bool out_exists = !options.output.empty() && stat(options.output.c_str(), &out_st) == 0;
    if (!options.output.empty()) {
        if (int err = file.open(options.output)) return fail("cannot write " + options.output, err);
        out_fd = file.fd();
    }
    auto sink = std::make_unique<Sink>(write_fd, &out_fd);
    std::unique_ptr<Writer> writer = make_writer(options.format, *sink, *encoding);
    auto input = std::make_unique<FdInput>(-1);

    int status = 0;
    writer->begin();
    for (const std::string& name : options.files) {
        if (sink->error()) break;
        std::string opened;
        int fd = open_default_ext(name, ".MEM", 0, &opened);
        if (fd < 0) {
            status = fail("cannot open " + opened, errno);
            continue;
        }
        struct stat in_st;
        if (out_exists && fstat(fd, &in_st) == 0 && in_st.st_dev == out_st.st_dev &&
            in_st.st_ino == out_st.st_ino) {
            ::close(fd);
            std::fprintf(stderr, "%s: %s is the output file; nothing written\n", PROGRAM,
                         opened.c_str());
            return 1;
        }
        input->reset(fd);
        if (!export_file(read_fd_input, input.get(), opened, *writer, *sink, *encoding, stderr))
            status = fail("cannot read " + opened, input->error);
        ::close(fd);
    }
    writer->end();
    if (!sink->flush()) return fail("write error", sink->error());
    if (!options.output.empty()) {
        if (int err = file.commit()) return fail("cannot write " + options.output, err);
    }
    return status;
}
