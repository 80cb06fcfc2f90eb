// Any bytes as terminal input: the decoder always consumes what it is given,
// never more, and never reads past it, whether more input may follow or not.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "keydecode.h"

namespace {

void check(bool ok)
{
    if (!ok) std::abort();
}

void decode_all(const std::vector<unsigned char>& in, int more)
{
    size_t pos = 0;
    while (pos < in.size()) {
        int key = -1;
        size_t used = key_decode(in.data() + pos, in.size() - pos, more, &key);
        check(used <= in.size() - pos);
        if (used == 0) {
            check(more);  // only an unfinished sequence may wait for more
            return;
        }
        check(key != -1);
        pos += used;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    std::vector<unsigned char> in(bytes, bytes + size);
    decode_all(in, 0);
    decode_all(in, 1);
    return 0;
}
