#!/usr/bin/env bash
# Whole-process benchmark of the C library's walk with typed values
# (bench/lib_walk.c, linked statically) beside varonel-export's JSON Lines,
# on the same generated file of 1,000,000 mixed entries (bench/mem_file.sh),
# both in one hyperfine run, output to /dev/null; and the walk's peak
# memory at 10,000 and 1,000,000 entries. ENTRIES sets the large size, RUNS
# the number of timed runs.
set -euo pipefail
cd "$(dirname "$0")/.."
entries=${ENTRIES:-1000000}
runs=${RUNS:-10}

cmake --preset release >/dev/null
cmake --build --preset release >/dev/null
bin=$PWD/build/release
memgen=$bin/tools/memgen

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bash bench/mem_file.sh "$memgen" 10000 "$work/small.mem"
bash bench/mem_file.sh "$memgen" "$entries" "$work/big.mem"
echo "machine: $(nproc) cores; $entries entries, $(stat -c %s "$work/big.mem") bytes"
"$bin/bench/lib_walk" "$work/big.mem"

hyperfine --warmup 2 --runs "$runs" --export-json "$work/times.json" \
    -n varonel-export "$bin/app/varonel-export $work/big.mem > /dev/null" \
    -n lib_walk "$bin/bench/lib_walk $work/big.mem > /dev/null"
mapfile -t means < <(awk -F': ' '/"mean"/ { gsub(",", "", $2); print $2 }' "$work/times.json")
awk -v a="${means[0]}" -v b="${means[1]}" -v n="$entries" 'BEGIN {
    printf "varonel-export %.3f s, lib_walk %.3f s: the walk takes %.2f times the export'"'"'s time\n", a, b, b / a
    printf "walk: %.0f entries per second\n", n / b
    if (b > a) { print "the library walk is slower than the export"; exit 1 }
}'
for f in small big; do
    kb=$( { /usr/bin/time -f '%M' "$bin/bench/lib_walk" "$work/$f.mem" >/dev/null; } 2>&1 | tail -1)
    echo "lib_walk peak RSS, $f.mem: $kb KB"
done
