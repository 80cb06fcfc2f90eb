// Building entry lines in both forms over a realistic mix of entries.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "entry_line.h"
#include "memgen.h"

namespace {

// A mix like a real application's save file: mostly characters and numbers,
// some dates and logicals, one long text.
const char* const kMix = R"(
C CUSTNAME "Smith"
C ADDRESS "12 High Street, Little Whinging"
C NOTES repeat=200 "lorem ipsum "
C CODE "A\x01B"
N TOTAL 1234567.5
N RATE 0.0725
N COUNT 42
N TINY 1E-07
D DUE 2448000
D SHIPPED empty
L PAID T
L CLOSED F
)";

// Spans hold offsets, not pointers, so they stay valid when an Entries is moved or copied along
// with its bytes.
struct Entries {
    std::vector<unsigned char> bytes;
    std::vector<std::pair<size_t, size_t>> spans;  // offset, bytes present
};

const Entries& entries()
{
    // Built on the first call and shared by both benchmarks, so they measure the same entries.
    static Entries e = [] {
        Entries r;
        std::string error;
        memgen(kMix, r.bytes, error);
        MEM_WALK walk = mem_walk_begin(r.bytes.data(), r.bytes.size());
        const unsigned char* entry;
        size_t avail;
        while (mem_walk_next(&walk, &entry, &avail))
            r.spans.emplace_back(static_cast<size_t>(entry - r.bytes.data()), avail);
        return r;
    }();
    return e;
}

void BM_DesktopLine(benchmark::State& state)
{
    // Fetched before the timed loop, so that generating and walking the file is not measured.
    const Entries& e = entries();
    char line[LINE_BUF_SIZE];
    for (auto _ : state) {
        for (auto [off, avail] : e.spans) {
            disp_entry(e.bytes.data() + off, avail, line);
            // Makes the compiler treat the line as used; otherwise it could drop the work being
            // timed.
            benchmark::DoNotOptimize(line);
        }
    }
    // Counts lines, not passes, so the reported rate is per entry: 10 iterations over 12 spans
    // count as 120.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(e.spans.size()));
}
BENCHMARK(BM_DesktopLine);

void BM_ConsoleLine(benchmark::State& state)
{
    const Entries& e = entries();
    char text[DOS_LINE_MAX];
    for (auto _ : state) {
        for (auto [off, avail] : e.spans) {
            const unsigned char* p = e.bytes.data() + off;
            // Unlike the desktop call, this one takes the header and the value apart. Each span
            // must hold at least MEM_HEADER_SIZE bytes, because the subtraction is unsigned.
            dos_entry_text(mem_header(p), p + MEM_HEADER_SIZE, avail - MEM_HEADER_SIZE, text);
            benchmark::DoNotOptimize(text);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(e.spans.size()));
}
BENCHMARK(BM_ConsoleLine);

}  // namespace
