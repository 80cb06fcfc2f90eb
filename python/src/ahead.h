// The library's walk of a large disk file or buffer for a dict, run on a
// thread of its own while Python's objects are made from what it read: the
// walk needs no GIL, so its time hides behind theirs. It hands over, in
// chunks reused in turn, only what a dict needs of each entry: a small
// record with the name's and the text's UTF-8 after it.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "input.h"

namespace varonel_python {

class Ahead {
  public:
    // Worth a thread from this many bytes on.
    static constexpr int64_t FROM = 1 << 20;

    // 48 bytes: what crosses from core to core is most of the cost. A day
    // with a calendar date fits 32 bits beside its date; one without needs
    // the whole 64.
    struct Record {
        double number;
        int64_t offset;
        union Day {
            int64_t undated;  // the library's day_number
            struct Dated {
                int32_t day_number;
                int16_t year;
                uint8_t month, day;
            } dated;
        } day;
        int32_t millisecond;
        uint32_t text_len;                     // the bytes after the name's; UINT32_MAX: no text
        uint16_t array_columns, index_column;  // of an array (its kind), of an element
        uint16_t name_len;                     // the bytes that follow
        uint16_t fraction_ms;
        uint8_t hour, minute, second;
        int8_t rc;  // varonel_next()'s
        uint8_t kind, special, logical, flags;
    };
    static_assert(sizeof(Record) == 48);
    enum {
        ELEMENT = 1,
        REPLACED = 2,
        HAS_DAY = 16,
        DATED = 32,       // day.dated holds; else day.undated
        VERDICT = 4,      // the chunk's verdict is said here
        SAY_REPLACED = 8  // the walk's first entry with replaced bytes: the chunk's line
    };
    struct Chunk {
        std::vector<char> bytes;
        size_t used = 0;
        std::string message;  // of an error, with its os_error
        int os_error = 0;
        std::string verdict;  // the library's line, first said in this chunk
        int64_t verdict_offset = 0;
        std::string replaced;  // the library's line of the SAY_REPLACED entry
    };
    static constexpr size_t CHUNK = 256 * 1024, QUEUED = 16;
    explicit Ahead(Reader& reader);
    Ahead(const Ahead&) = delete;
    Ahead& operator=(const Ahead&) = delete;
    ~Ahead();

    // The next chunk, waited for without the GIL; the one before it is
    // given back to be filled again.
    std::unique_ptr<Chunk> take(std::unique_ptr<Chunk> done);

  private:
    static size_t padded(size_t n) { return (n + 7) & ~size_t(7); }

    void run();
    // Appends the record of one varonel_next(); false when the walk is over.
    bool put(Chunk& c, int rc, const varonel_entry* e, bool& judged, bool& replaced);

    Reader& reader_;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::unique_ptr<Chunk>> ready_;
    std::vector<std::unique_ptr<Chunk>> spare_;
    bool cancel_ = false;
};

}  // namespace varonel_python
