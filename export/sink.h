// The output of the export: a fixed buffer in front of a write function, so
// memory stays the same whatever the size of the output. After the first
// failed write everything further is dropped and the error is kept.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>

class Sink {
  public:
    // Writes all n bytes or fails: returns 0, or an errno value.
    using WriteFn = int (*)(void* ctx, const char* p, size_t n);

    static constexpr size_t CAPACITY = 64 * 1024;

    Sink(WriteFn write, void* ctx) : write_(write), ctx_(ctx) {}
    Sink(const Sink&) = delete;
    Sink& operator=(const Sink&) = delete;

    void put(const char* p, size_t n)
    {
        if (n <= CAPACITY - len_) {
            std::memcpy(buf_ + len_, p, n);
            len_ += n;
            return;
        }
        put_long(p, n);
    }
    void put(const std::string& s) { put(s.data(), s.size()); }
    void put(char c)
    {
        if (len_ == CAPACITY) flush();
        buf_[len_++] = c;
    }

    // Room for at least n bytes (n at most CAPACITY) at the returned pointer; then
    // advance(end) with the end of what was written there.
    char* room(size_t n)
    {
        if (CAPACITY - len_ < n) flush();
        return buf_ + len_;
    }
    void advance(char* end) { len_ = static_cast<size_t>(end - buf_); }

    // Writes out what is buffered. Returns false once any write has failed.
    bool flush();
    int error() const { return error_; }

  private:
    void put_long(const char* p, size_t n);
    WriteFn write_;
    void* ctx_;
    int error_ = 0;
    size_t len_ = 0;
    char buf_[CAPACITY];
};
