#!/usr/bin/env bash
# Whole-process benchmark of varonel-export beside the console listing: the
# same generated file of 1,000,000 mixed entries (bench/mem_file.sh), both
# commands in one hyperfine run, output to /dev/null; then the export in
# each format; --wide beside JSON Lines on the same file; 1,000 small files
# in one call beside the same files one call each; and its peak memory by
# /usr/bin/time at 10,000 and 1,000,000 entries. ENTRIES sets the large
# size, RUNS the number of timed runs.
set -euo pipefail
cd "$(dirname "$0")/.."
entries=${ENTRIES:-1000000}
runs=${RUNS:-10}

cmake --preset release >/dev/null
cmake --build --preset release >/dev/null
bin=$PWD/build/release/app
memgen=$PWD/build/release/tools/memgen

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

bash bench/mem_file.sh "$memgen" 10000 "$work/small.mem"
bash bench/mem_file.sh "$memgen" "$entries" "$work/big.mem"
echo "machine: $(nproc) cores; $entries entries, $(stat -c %s "$work/big.mem") bytes"

hyperfine --warmup 2 --runs "$runs" --export-json "$work/times.json" \
    -n dravell "yes '' | $bin/dravell $work/big.mem > /dev/null" \
    -n varonel-export "$bin/varonel-export $work/big.mem > /dev/null"
# The means in the order run: the listing's, then the export's.
mapfile -t means < <(awk -F': ' '/"mean"/ { gsub(",", "", $2); print $2 }' "$work/times.json")
awk -v a="${means[0]}" -v b="${means[1]}" -v n="$entries" 'BEGIN {
    printf "dravell %.3f s, varonel-export %.3f s: the export takes %.2f times the listing'"'"'s time\n", a, b, b / a
    printf "export: %.0f entries per second\n", n / b
}'

# The export through a pipe beside cat of its own output through one: the
# floor of writing those bytes at all.
"$bin/varonel-export" "$work/big.mem" >"$work/big.jsonl" 2>/dev/null
hyperfine --warmup 2 --runs "$runs" --export-json "$work/pipe.json" \
    -n "cat of its output" "cat $work/big.jsonl | cat > /dev/null" \
    -n "export" "$bin/varonel-export $work/big.mem 2>/dev/null | cat > /dev/null"
mapfile -t means < <(awk -F': ' '/"mean"/ { gsub(",", "", $2); print $2 }' "$work/pipe.json")
awk -v a="${means[0]}" -v b="${means[1]}" 'BEGIN {
    printf "through a pipe: cat %.3f s, export %.3f s: %.2f times cat'"'"'s time\n", a, b, b / a
    if (b > a * 1.05) print "the export takes more than 1.05 times cat'"'"'s time"
}'

hyperfine --warmup 1 --runs "$runs" \
    -n jsonl "$bin/varonel-export $work/big.mem > /dev/null" \
    -n json "$bin/varonel-export --format=json $work/big.mem > /dev/null" \
    -n csv "$bin/varonel-export --format=csv $work/big.mem > /dev/null"
echo "output: jsonl $("$bin/varonel-export" "$work/big.mem" | wc -c) bytes," \
     "csv $("$bin/varonel-export" --format=csv "$work/big.mem" | wc -c) bytes"

# One record per file must cost no more than one object per entry.
hyperfine --warmup 1 --runs "$runs" --export-json "$work/wide.json" \
    -n jsonl "$bin/varonel-export $work/big.mem > /dev/null" \
    -n wide "$bin/varonel-export --wide $work/big.mem > /dev/null"
mapfile -t means < <(awk -F': ' '/"mean"/ { gsub(",", "", $2); print $2 }' "$work/wide.json")
awk -v a="${means[0]}" -v b="${means[1]}" 'BEGIN {
    printf "jsonl %.3f s, --wide %.3f s: --wide takes %.2f times the time of jsonl\n", a, b, b / a
    if (b > a * 1.05) print "--wide is slower than jsonl"
}'

# Many small files: one call over all of them against one call each.
mkdir "$work/many"
bash bench/mem_file.sh "$memgen" 20 "$work/one.mem"
for i in $(seq -w 1 1000); do cp "$work/one.mem" "$work/many/f$i.mem"; done
hyperfine --warmup 1 --runs "$runs" --export-json "$work/many.json" \
    -n one-call "$bin/varonel-export $work/many/*.mem > /dev/null" \
    -n 1000-calls "for f in $work/many/*.mem; do $bin/varonel-export \$f; done > /dev/null"
mapfile -t means < <(awk -F': ' '/"mean"/ { gsub(",", "", $2); print $2 }' "$work/many.json")
awk -v a="${means[0]}" -v b="${means[1]}" 'BEGIN {
    printf "1,000 files: one call %.4f s, 1,000 calls %.3f s: %.0f times as fast\n", a, b, b / a
    if (b < a * 50) print "one call is less than 50 times as fast"
}'

for f in small big; do
    kb=$( { /usr/bin/time -f '%M' "$bin/varonel-export" "$work/$f.mem" >/dev/null; } 2>&1 | tail -1)
    echo "export peak RSS, $f.mem: $kb KB"
done
