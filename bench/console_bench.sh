#!/usr/bin/env bash
# Whole-process benchmark of the console edition: lists a generated file of
# 1,000,000 mixed entries to /dev/null with keys fed from a pipe (each page
# wait takes a '\n'), timed by hyperfine; peak memory by /usr/bin/time at
# 10,000 and 1,000,000 entries. The files are made by bench/mem_file.sh and
# removed afterwards. ENTRIES sets the large size, RUNS the number of timed runs.
set -euo pipefail
cd "$(dirname "$0")/.."
entries=${ENTRIES:-1000000}
runs=${RUNS:-10}

cmake --preset release >/dev/null
cmake --build --preset release >/dev/null
dravell=$PWD/build/release/app/dravell
memgen=$PWD/build/release/tools/memgen

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

generate() {   # entries: makes $work/<entries>.mem
    bash bench/mem_file.sh "$memgen" "$1" "$work/$1.mem"
}

generate 10000
generate "$entries"
echo "machine: $(nproc) cores; $entries entries, $(stat -c %s "$work/$entries.mem") bytes"

hyperfine --warmup 2 --runs "$runs" --export-json "$work/times.json" \
    "yes '' | $dravell $work/$entries.mem > /dev/null"
mean=$(awk -F': ' '/"mean"/ { gsub(",", "", $2); print $2; exit }' "$work/times.json")
awk -v n="$entries" -v t="$mean" 'BEGIN { printf "entries per second: %.0f (mean %.3f s)\n", n / t, t }'

for n in 10000 "$entries"; do
    kb=$( { { yes '' || true; } | /usr/bin/time -f '%M' "$dravell" "$work/$n.mem" >/dev/null; } 2>&1 | tail -1)
    echo "peak RSS at $n entries: $kb KB"
done
