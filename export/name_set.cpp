#include "name_set.h"

#include <cstring>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace {

constexpr size_t FIRST_ROOM = size_t{1} << 15;
constexpr size_t LARGE_ROOM = size_t{1} << 23;

uint64_t hash(const char* s, size_t n)
{
    uint64_t h = 1469598103934665603ULL;  // FNV-1a
    for (size_t i = 0; i < n; ++i) h = (h ^ static_cast<unsigned char>(s[i])) * 1099511628211ULL;
    return h;
}

uint32_t tag_of(uint64_t h) { return static_cast<uint32_t>(h >> 32) | 1; }

// Asks for the whole 2 MB pages inside [p, p + n) to be mapped as such when
// first touched: the tables of a million names would take thousands of
// faults of 4 KB pages, each its own trip into the kernel.
void large_pages(void* p, size_t n)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr uintptr_t HUGE_PAGE = uintptr_t{2} << 20;
    uintptr_t from = (reinterpret_cast<uintptr_t>(p) + HUGE_PAGE - 1) & ~(HUGE_PAGE - 1);
    uintptr_t to = (reinterpret_cast<uintptr_t>(p) + n) & ~(HUGE_PAGE - 1);
    if (from < to) madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#else
    (void)p;
    (void)n;
#endif
}

// As a container that cannot grow: bad_alloc, or where the build has no
// exceptions (the browser page's), the end of the program.
[[noreturn]] void out_of_memory()
{
#if defined(__cpp_exceptions)
    throw std::bad_alloc();
#else
    std::abort();
#endif
}

}  // namespace

std::pair<size_t, bool> NameSet::insert(const char* s, size_t n)
{
    uint64_t h = hash(s, n);
    uint32_t tag = tag_of(h);
    size_t mask = used_ - 1;
    for (size_t at = h & mask;; at = (at + 1) & mask) {
        Slot& slot = slots_[at];
        if (slot.tag == 0) {
            slot = Slot{tag, static_cast<uint32_t>(size())};
            hashes_.push_back(h);
            bytes_.append(s, n);
            starts_.push_back(static_cast<uint32_t>(bytes_.size()));
            if (size() * 2 > used_) grow();
            return {size() - 1, true};
        }
        if (slot.tag == tag) {
            size_t i = slot.index;
            if (starts_[i + 1] - starts_[i] == n && bytes_.compare(starts_[i], n, s, n) == 0)
                return {i, false};
        }
    }
}

size_t NameSet::find(const char* s, size_t n) const
{
    uint64_t h = hash(s, n);
    uint32_t tag = tag_of(h);
    size_t mask = used_ - 1;
    for (size_t at = h & mask;; at = (at + 1) & mask) {
        const Slot& slot = slots_[at];
        if (slot.tag == 0) return SIZE_MAX;
        if (slot.tag == tag) {
            size_t i = slot.index;
            if (starts_[i + 1] - starts_[i] == n && bytes_.compare(starts_[i], n, s, n) == 0)
                return i;
        }
    }
}

void NameSet::reset()
{
    if (!slots_) allocate(FIRST_ROOM);
    std::memset(slots_.get(), 0, used_ * sizeof(Slot));
    used_ = 64;
    hashes_.clear();
    bytes_.clear();
    starts_.assign(1, 0);
}

// The slots live in one block with room beyond those in use. The allocator
// hands a large block over as pages the kernel maps when first touched, so
// room not yet used costs nothing, and a doubling within it brings in only
// the new half: a fresh table at each doubling would make the kernel map
// every table on the way, twice the last.
void NameSet::allocate(size_t room)
{
    slots_.reset(static_cast<Slot*>(std::calloc(room, sizeof(Slot))));
    if (!slots_) out_of_memory();
    room_ = room;
    used_ = 0;
}

// The names are placed again in the order they came, with the slot of a
// later one fetched ahead, so that the larger table is filled at the speed
// of memory rather than of its misses.
void NameSet::grow()
{
    size_t want = used_ * 2;
    if (want <= room_) {
        // The old half is cleared, and the new half written before it is
        // read: a first read of an untouched page maps the zero page, and
        // the write that follows would take a second fault.
        std::memset(slots_.get(), 0, want * sizeof(Slot));
    } else {
        // Past a few thousand names the lists get room for millions at once:
        // untouched room costs nothing, where each doubling would copy them.
        if (want <= LARGE_ROOM) {
            hashes_.reserve(LARGE_ROOM / 2);
            starts_.reserve(LARGE_ROOM / 2);
            bytes_.reserve(LARGE_ROOM * 8);
            large_pages(hashes_.data(), hashes_.capacity() * sizeof hashes_[0]);
            large_pages(starts_.data(), starts_.capacity() * sizeof starts_[0]);
            large_pages(bytes_.data(), bytes_.capacity());
        }
        allocate(want < LARGE_ROOM ? LARGE_ROOM : want);
        large_pages(slots_.get(), room_ * sizeof(Slot));
        std::memset(slots_.get(), 0, want * sizeof(Slot));
    }
    used_ = want;
    Slot* slots = slots_.get();
    size_t mask = want - 1;
    constexpr size_t AHEAD = 16;
    for (size_t i = 0; i < hashes_.size(); ++i) {
        if (i + AHEAD < hashes_.size()) __builtin_prefetch(&slots[hashes_[i + AHEAD] & mask]);
        uint64_t h = hashes_[i];
        size_t at = h & mask;
        while (slots[at].tag) at = (at + 1) & mask;
        slots[at] = Slot{tag_of(h), static_cast<uint32_t>(i)};
    }
}
