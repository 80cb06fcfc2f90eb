// The names of a file or a run, each with its index in the order first
// seen, for --wide: an open-addressing table over one block of the names'
// bytes, so that a million names cost no allocation each. A slot is 8 bytes
// (the hash's upper half and the index), so that the table stays small
// enough for the cache. std::unordered_map, a node allocated for each name,
// took three times as long over a million names (bench/README.md).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class NameSet {
  public:
    NameSet() { reset(); }
    NameSet(const NameSet&) = delete;
    NameSet& operator=(const NameSet&) = delete;

    // The index of the name, and whether it was added now.
    std::pair<size_t, bool> insert(const char* s, size_t n);
    // The index of the name, or SIZE_MAX when it is not in the set.
    size_t find(const char* s, size_t n) const;

    size_t size() const { return starts_.size() - 1; }
    std::string_view name(size_t i) const
    {
        return std::string_view(bytes_).substr(starts_[i], starts_[i + 1] - starts_[i]);
    }

    // Empty again, keeping the room it has.
    void reset();

  private:
    struct Slot {
        uint32_t tag;  // the hash's upper half, with its lowest bit set: 0 marks an empty slot
        uint32_t index;
    };
    struct Free {
        void operator()(Slot* p) const { std::free(p); }
    };

    void allocate(size_t room);
    void grow();

    std::unique_ptr<Slot[], Free> slots_;
    size_t room_ = 0, used_ = 0;    // slots allocated, and in use (a power of two)
    std::vector<uint64_t> hashes_;  // of each name, by index
    std::string bytes_;
    std::vector<uint32_t> starts_;  // name i is bytes_[starts_[i], starts_[i + 1])
};
