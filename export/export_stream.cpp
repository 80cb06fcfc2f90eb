#include "export_stream.h"

#include <algorithm>
#include <cstring>

StreamResult export_stream(ExportSession& run, EntryReader& reader, const std::string& name)
{
    StreamResult result;
    // Each name repeated is said once a file, however often it recurs (a
    // file of zeros repeats one empty name millions of times); the rest are
    // counted, and the count said at the end of the file.
    long long unsaid = 0;
    run.writer.on_duplicate = [&](std::string_view variable, size_t repeat) {
        if (repeat > 1) {
            ++unsaid;
            return;
        }
        run.warn(name + ": variable " + std::string(variable) +
                 " occurs more than once; the first is kept");
    };
    run.writer.file(name);
    run.writer.verdict.clear();
    const varonel_entry* e;
    int r = VARONEL_OK;
    // The library's verdict, said once: when the first malformed entry comes,
    // or at the end (an empty input).
    auto judge = [&] {
        const char* line = result.malformed ? nullptr : reader.say(VARONEL_SAY_VERDICT);
        if (!line) return;
        result.malformed = true;
        int64_t offset = 0;
        run.writer.verdict = reader.verdict(&offset);
        run.writer.verdict_offset = offset;
        run.warn(name + ": " + line);
    };
    while (!run.sink.error() && (r = reader.next(&e)) != VARONEL_END) {
        if (r == VARONEL_E_READ) {
            result.outcome = Outcome::READ_ERROR;
            break;
        }
        if (r < 0 || r == VARONEL_W_DECODE) {  // no memory, or --errors=strict
            run.warn(name + ": " + reader.message());
            result.outcome = Outcome::STOPPED;
            break;
        }
        judge();
        if (!run.names.matches(e->name_text, e->name_text_len)) continue;
        if (e->replaced && !run.replaced_said) {
            run.replaced_said = true;
            run.warn(name + ": " + reader.say(VARONEL_SAY_REPLACED));
        }
        ++run.written;
        run.writer.entry(*e);
    }
    if (r == VARONEL_END) judge();
    const char* dialect = reader.dialect();
    run.writer.dialect = dialect ? dialect : "unknown";
    const char* why = nullptr;
    reader.dialect(&why);
    run.writer.dialect_reason = why ? why : "";
    const char* chosen = nullptr;
    const char* used = reader.encoding(&chosen);
    run.writer.encoding = used ? used : run.options.encoding;
    run.writer.encoding_reason = chosen ? chosen : "";
    bool notes = !run.options.quiet;
    const char* line = run.options.dialect && notes ? reader.say(VARONEL_SAY_DIALECT) : nullptr;
    if (line) run.warn(name + ": " + line);
    // What auto chose is told for each file when asked (--verbose, or
    // --dialect, which tells each file already); else counted, and said
    // once at the end: 300 files made 300 lines.
    if (notes && (line = reader.say(VARONEL_SAY_ENCODING))) {
        if (run.options.verbose || run.options.dialect) {
            run.warn(name + ": " + line);
        } else {
            auto& pages = run.auto_pages;
            auto it = pages.begin();
            while (it != pages.end() && it->page != run.writer.encoding) ++it;
            if (it == pages.end()) it = pages.insert(pages.end(), {run.writer.encoding, {}});
            std::string kind = auto_reason_kind(run.writer.encoding_reason);
            auto k = it->kinds.begin();
            while (k != it->kinds.end() && k->first != kind) ++k;
            if (k == it->kinds.end())
                it->kinds.emplace_back(kind, 1);
            else
                ++k->second;
        }
    }
    run.writer.end_file();
    if (unsaid)
        run.warn(name + ": " + std::to_string(unsaid) +
                 (unsaid == 1 ? " more repeat" : " more repeats") +
                 " of the variables above also left out");
    return result;
}

std::string auto_reason_kind(const std::string& reason)
{
    size_t from = reason.find(": ");
    std::string words = from == std::string::npos ? reason : reason.substr(from + 2);
    words = words.substr(0, std::min(words.find(" ("), words.find(": ")));
    std::string kind;
    size_t at = 0;
    while (at <= words.size()) {
        size_t end = std::min(words.find(' ', at), words.size());
        std::string word = words.substr(at, end - at);
        bool number = !word.empty() && word.find_first_not_of("0123456789") == std::string::npos;
        // By appends: mingw-w64's GCC 12 takes a literal + string for an
        // overlapping copy (-Wrestrict) and stops the Windows build.
        if (!kind.empty()) kind.append(1, ' ');
        kind.append(number ? std::string_view("...") : std::string_view(word));
        at = end + 1;
    }
    return kind;
}

void say_auto_summary(ExportSession& run)
{
    if (run.auto_pages.empty()) return;
    long long files = 0;
    std::string pages;
    for (const auto& [page, kinds] : run.auto_pages) {
        long long count = 0;
        std::string why;
        for (const auto& [kind, n] : kinds) {
            count += n;
            if (!why.empty()) why.append("; ");
            why.append(std::to_string(n)).append(": ").append(kind);
        }
        files += count;
        if (!pages.empty()) pages.append(", ");
        pages.append(std::to_string(count)).append(" as ").append(page);
        pages.append(" (").append(why).append(1, ')');
    }
    run.warn("--encoding=auto read " + std::to_string(files) +
             (files == 1 ? " file: " : " files: ") + pages +
             " (--verbose says which and why for each file)");
    run.auto_pages.clear();
}

bool export_memory(const MemoryInput* inputs, size_t count, const ExportOptions& options,
                   Sink::WriteFn write, void* ctx, const Warn& warn)
{
    std::unique_ptr<Decoder> decoder = Decoder::open(options);
    if (!decoder) return false;
    auto sink = std::make_unique<Sink>(write, ctx);
    std::unique_ptr<Writer> writer = make_writer(options, *sink);
    // The page shows each file's code page beside it: the choices are told
    // file by file, as --verbose tells them.
    ExportOptions told = options;
    told.verbose = true;
    ExportSession run{told, NameFilter(options.names), *writer, *sink, warn};
    writer->begin();
    for (size_t i = 0; i < count && !sink->error(); i++) {
        EntryReader reader(*decoder, inputs[i].data, inputs[i].size);
        export_stream(run, reader, inputs[i].name);
    }
    say_auto_summary(run);
    writer->end();
    sink->flush();
    return true;
}

bool export_memory(const unsigned char* data, size_t n, const std::string& file_name,
                   const ExportOptions& options, Sink::WriteFn write, void* ctx, const Warn& warn)
{
    MemoryInput input{data, n, file_name};
    return export_memory(&input, 1, options, write, ctx, warn);
}
