/*
 * Tries the encoding name once by opening a reader on no bytes, then opens each input's reader
 * with the same options. A failed open is kept in status_, and next() returns it on every call.
 */
#include "entry_reader.h"

std::unique_ptr<Decoder> Decoder::open(const ExportOptions& options)
{
    std::unique_ptr<Decoder> d(new Decoder);
    d->encoding_ = options.encoding;
    // Points into this object's own encoding_, so the options hold only while the Decoder lives.
    d->options_.encoding = d->encoding_.c_str();
    d->options_.errors = options.errors_strict ? VARONEL_ERRORS_STRICT : VARONEL_ERRORS_REPLACE;
    // The library knows the name once a reader is opened with it.
    varonel_reader* probe = nullptr;
    int rc = varonel_open_memory("", 0, &d->options_, &probe);
    varonel_close(probe);
    if (rc == VARONEL_E_ENCODING || d->encoding_.empty()) return nullptr;
    return d;
}

EntryReader::EntryReader(const Decoder& decoder, varonel_read_fn read, void* ctx)
{
    status_ = varonel_open_callback(read, ctx, &decoder.options(), &reader_);
}

int EntryReader::next(varonel_entry& e)
{
    if (status_ != VARONEL_OK) return status_ == VARONEL_E_NOMEM ? VARONEL_E_NOMEM : status_;
    return varonel_next(reader_, &e);
}
