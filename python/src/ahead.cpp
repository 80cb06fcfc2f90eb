/*
 * Walks the reader on a second thread and packs what varonel_next() gives into chunks, which the
 * Python side takes in order. run() fills a chunk through put() and queues it in ready_; take()
 * removes the oldest and returns a used one through spare_. mutex_ guards both lists and cancel_,
 * and the one condition changed_ wakes either side. The record that ends the walk, be it the end
 * or an error, lies in the last chunk.
 */
#include "ahead.h"

#include <algorithm>
#include <cstring>

namespace py = pybind11;

namespace varonel_python {

Ahead::Ahead(Reader& reader) : reader_(reader)
{
    // Set before the thread starts: read_fd() then waits with fd_wait_readable, as python_ready()
    // would release a GIL this thread does not hold.
    reader_.input.plain = true;
    thread_ = std::thread([this] { run(); });
}

Ahead::~Ahead()
{
    {
        // Under the mutex, so that run() cannot miss the wake-up between testing cancel_ and going
        // to sleep.
        std::lock_guard<std::mutex> lock(mutex_);
        cancel_ = true;
    }
    changed_.notify_all();
    // The thread reads a disk file or memory only: it ends at once.
    Py_BEGIN_ALLOW_THREADS;
    thread_.join();
    Py_END_ALLOW_THREADS;
}

// done may be null. Nothing is queued after the chunk with the final record, so a further call
// would wait forever.
std::unique_ptr<Ahead::Chunk> Ahead::take(std::unique_ptr<Chunk> done)
{
    std::unique_ptr<Chunk> c;
    Py_BEGIN_ALLOW_THREADS;
    {
        std::unique_lock<std::mutex> lock(mutex_);
        if (done) spare_.push_back(std::move(done));
        changed_.wait(lock, [this] { return !ready_.empty(); });
        c = std::move(ready_.front());
        ready_.pop_front();
    }
    changed_.notify_all();
    Py_END_ALLOW_THREADS;
    return c;
}

void Ahead::run()
{
    // have marks an entry read but not yet stored: e survives a full chunk because varonel_next()
    // is not called again before put() has copied it.
    bool more = true, judged = false, replaced = false, have = false;
    int rc = 0;
    const varonel_entry* e = nullptr;
    while (more) {
        std::unique_ptr<Chunk> c;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (!spare_.empty()) {
                c = std::move(spare_.back());
                spare_.pop_back();
            }
        }
        if (!c) c = std::make_unique<Chunk>();
        c->used = 0;
        c->verdict.clear();
        while (more) {
            if (!have) {
                e = nullptr;
                rc = varonel_next(reader_.r, &e);
                have = true;
            }
            // A 10-byte name with a 5-byte text needs 48 + 16 + 8 = 72 bytes; a result without an
            // entry needs 48.
            size_t need = sizeof(Record) +
                          (e ? padded(e->name_text_len) + (e->text ? padded(e->text_len) : 0) : 0);
            if (c->bytes.size() < c->used + need) {
                if (c->used) break;  // the entry goes first into the next chunk
                c->bytes.resize(std::max(CHUNK, need));
            }
            have = false;
            more = put(*c, rc, e, judged, replaced);
        }
        std::unique_lock<std::mutex> lock(mutex_);
        // A full queue holds the walk back until take() makes room; on cancel the filled chunk is
        // dropped.
        changed_.wait(lock, [this] { return cancel_ || ready_.size() < QUEUED; });
        if (cancel_) return;
        ready_.push_back(std::move(c));
        lock.unlock();
        changed_.notify_all();
    }
}

bool Ahead::put(Chunk& c, int rc, const varonel_entry* e, bool& judged, bool& replaced)
{
    Record r{};
    r.rc = int8_t(rc);
    r.text_len = UINT32_MAX;
    // Asked again at each record until the library has a verdict, then no more.
    if (!judged && rc >= 0) {
        if (varonel_verdict(reader_.r, &c.verdict_offset)) {
            judged = true;
            c.verdict = varonel_say(reader_.r, VARONEL_SAY_VERDICT);
            r.flags |= VERDICT;
        }
    }
    if (e && e->replaced && !replaced) {
        replaced = true;
        c.replaced = varonel_say(reader_.r, VARONEL_SAY_REPLACED);
        r.flags |= SAY_REPLACED;
    }
    if (e) {
        r.kind = uint8_t(e->kind);
        r.special = uint8_t(e->special);
        r.logical = uint8_t(e->logical);
        // An out-of-range day has a number but no date, so it keeps the 64-bit form.
        bool dated = e->has_day_number && e->special == VARONEL_SPECIAL_NONE;
        r.flags |= (e->element ? ELEMENT : 0) | (e->replaced ? REPLACED : 0) |
                   (e->has_day_number ? HAS_DAY : 0) | (dated ? DATED : 0);
        r.millisecond = e->millisecond;
        r.number = e->number;
        // A calendar date's year is within 16 bits (day numbers up to 9,000,000).
        if (dated)
            r.day.dated = {e->date.julian_day, int16_t(e->date.year), uint8_t(e->date.month),
                           uint8_t(e->date.day)};
        else
            r.day.undated = e->day_number;
        r.hour = uint8_t(e->hour);
        r.minute = uint8_t(e->minute);
        r.second = uint8_t(e->second);
        r.fraction_ms = uint16_t(e->fraction_ms);
        r.offset = e->offset;
        // Shapes and indexes are two bytes in the file.
        r.array_columns = uint16_t(e->array_columns);
        r.index_column = uint16_t(e->index_column);
        r.name_len = uint16_t(e->name_text_len);  // 11 bytes through a code page
        if (e->text) r.text_len = uint32_t(e->text_len);
    }
    char* at = c.bytes.data() + c.used;
    std::memcpy(at, &r, sizeof r);
    at += sizeof r;
    if (e) {
        std::memcpy(at, e->name_text, r.name_len);
        // Padding to 8 keeps the next Record aligned: a 10-byte name advances 16.
        at += padded(r.name_len);
        if (e->text) std::memcpy(at, e->text, e->text_len);
        at += e->text ? padded(e->text_len) : 0;
    }
    c.used = size_t(at - c.bytes.data());
    if (rc == VARONEL_ENTRY) return true;
    // A dict stops at the first that does not decode, as at an error.
    if (rc != VARONEL_END) {
        c.message = varonel_errmsg(reader_.r);
        c.os_error = reader_.input.os_error ? reader_.input.os_error : varonel_os_error(reader_.r);
    }
    return false;
}

}  // namespace varonel_python
