/*
 * Checks the encoding's name once, before any input is opened. Each reader then opens with the
 * decoder's options. A failed open stays in status_, and next() returns it on every call without
 * asking the library.
 */
#include "entry_reader.h"

std::unique_ptr<Decoder> Decoder::open(const ExportOptions& options)
{
    if (!options.encoding.empty() && !varonel_encoding_known(options.encoding.c_str()))
        return nullptr;
    std::unique_ptr<Decoder> d(new Decoder);
    // Copied first: options_ keeps a bare pointer into this string, not into the caller's.
    d->encoding_ = options.encoding;
    // Unnamed, the library takes a file's code-page mark, else cp437.
    d->options_.encoding = options.encoding.empty() ? nullptr : d->encoding_.c_str();
    d->options_.errors = options.errors_strict ? VARONEL_ERRORS_STRICT : VARONEL_ERRORS_REPLACE;
    return d;
}

EntryReader::EntryReader(const Decoder& decoder, varonel_read_fn read, void* ctx,
                         int (*rewind)(void* ctx))
{
    // A copy, as the decoder serves every input and rewind belongs to this one.
    varonel_options options = decoder.options();
    options.rewind = rewind;
    status_ = varonel_open_callback(read, ctx, &options, &reader_);
}

EntryReader::EntryReader(const Decoder& decoder, const unsigned char* data, size_t size)
{
    status_ = varonel_open_memory(data, size, &decoder.options(), &reader_);
}

int EntryReader::next(const varonel_entry** e)
{
    if (status_ != VARONEL_OK) return status_;
    return varonel_next(reader_, e);
}
