// The one pool of 16-bit handles, each standing for a system handle or a
// record of the backend's own.
#include "w32.h"

#include <map>
#include <utility>

namespace w32 {

namespace {

struct Slot {
    Kind kind = Kind::None;
    const void* native = nullptr;
};

Slot slots[0x10000];
std::map<std::pair<Kind, const void*>, uint16_t> by_native;
uint16_t next_handle = 0;  // the last one given

}  // namespace

uint16_t handle_of(Kind kind, const void* native)
{
    if (!native) return 0;
    auto it = by_native.find({kind, native});
    if (it != by_native.end()) return it->second;
    // The next free one after the last given: a handle is not given again
    // before the pool wraps.
    for (int tries = 0; tries < 0xFFFF; ++tries) {
        next_handle = uint16_t(next_handle == 0xFFFF ? 1 : next_handle + 1);
        Slot& s = slots[next_handle];
        if (s.kind != Kind::None) continue;
        s = {kind, native};
        by_native[{kind, native}] = next_handle;
        return next_handle;
    }
    return 0;
}

void* native_of(uint16_t h, Kind kind)
{
    const Slot& s = slots[h];
    return h && s.kind == kind ? const_cast<void*>(s.native) : nullptr;
}

void handle_forget(Kind kind, const void* native)
{
    auto it = by_native.find({kind, native});
    if (it == by_native.end()) return;
    slots[it->second] = Slot{};
    by_native.erase(it);
}

}  // namespace w32
