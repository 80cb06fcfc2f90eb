#include "export_stream.h"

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
    const varonel_entry* e;
    int r = VARONEL_OK;
    // The library's verdict, said once: when the first malformed entry comes,
    // or at the end (an empty input).
    auto judge = [&] {
        const char* line = result.malformed ? nullptr : reader.say(VARONEL_SAY_VERDICT);
        if (!line) return;
        result.malformed = true;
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
        run.writer.entry(*e);
    }
    if (r == VARONEL_END) judge();
    const char* dialect = reader.dialect();
    run.writer.dialect = dialect ? dialect : "unknown";
    const char* line = run.options.dialect ? reader.say(VARONEL_SAY_DIALECT) : nullptr;
    if (line) run.warn(name + ": " + line);
    if ((line = reader.say(VARONEL_SAY_ENCODING))) run.warn(name + ": " + line);
    run.writer.end_file();
    if (unsaid)
        run.warn(name + ": " + std::to_string(unsaid) +
                 (unsaid == 1 ? " more repeat" : " more repeats") +
                 " of the variables above also left out");
    return result;
}

namespace {

struct Memory {
    const unsigned char* data;
    size_t size, pos;
};

ptrdiff_t read_memory(void* ctx, void* buf, size_t n)
{
    Memory* m = static_cast<Memory*>(ctx);
    size_t take = n < m->size - m->pos ? n : m->size - m->pos;
    if (take) std::memcpy(buf, m->data + m->pos, take);  // data may be null when empty
    m->pos += take;
    return static_cast<ptrdiff_t>(take);
}

}  // namespace

bool export_memory(const MemoryInput* inputs, size_t count, const ExportOptions& options,
                   Sink::WriteFn write, void* ctx, const Warn& warn)
{
    std::unique_ptr<Decoder> decoder = Decoder::open(options);
    if (!decoder) return false;
    auto sink = std::make_unique<Sink>(write, ctx);
    std::unique_ptr<Writer> writer = make_writer(options, *sink);
    ExportSession run{options, NameFilter(options.names), *writer, *sink, warn};
    writer->begin();
    for (size_t i = 0; i < count && !sink->error(); i++) {
        Memory memory{inputs[i].data, inputs[i].size, 0};
        EntryReader reader(*decoder, read_memory, &memory);
        export_stream(run, reader, inputs[i].name);
    }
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
