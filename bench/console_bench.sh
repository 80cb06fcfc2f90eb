#!/usr/bin/env bash
# Whole-process benchmark of the console edition: lists a generated file of
# 1,000,000 mixed entries to /dev/null with keys fed from a pipe (each page
# wait takes a '\n'), timed by hyperfine; peak memory by /usr/bin/time at
# 10,000 and 1,000,000 entries. The files are made by memgen and removed
# afterwards. ENTRIES sets the large size, RUNS the number of timed runs.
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

# A mix of every type: short and long character values (some with bytes
# shown as <HH>), numbers in both %G forms, dates (some empty), logical
# values and headers of another type.
generate() {
    awk -v n="$1" 'BEGIN {
        for (i = 1; i <= n; i++) {
            name = sprintf("V%07d", i)
            k = i % 10
            if (k == 0)      printf "C %s \"customer %d\"\n", name, i
            else if (k == 1) printf "N %s %d.25\n", name, i
            else if (k == 2) printf "D %s %d\n", name, 2440000 + i % 100000
            else if (k == 3) printf "L %s %s\n", name, (i % 2 ? "T" : "F")
            else if (k == 4) printf "C %s repeat=200 \"text\\r\\n\"\n", name
            else if (k == 5) printf "N %s %d\n", name, i * 12345
            else if (k == 6) printf "D %s empty\n", name
            else if (k == 7) printf "X %s len=5 dec=2\n", name
            else if (k == 8) printf "C %s \"\"\n", name
            else             printf "N %s 0.000%d\n", name, i
        }
        print "eof"
    }' >"$work/$1.txt"
    "$memgen" "$work/$1.txt" "$work/$1.mem"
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
