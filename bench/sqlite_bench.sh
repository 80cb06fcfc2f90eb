#!/usr/bin/env bash
# The typed database beside sqlite3's own CSV import: the same generated
# file of 1,000,000 mixed entries (bench/mem_file.sh) written by
# `varonel-export --format=sqlite` into a new database, and, as its CSV
# export, loaded by `sqlite3 DB '.import --csv'` into an empty one (every
# column TEXT, no key): one hyperfine run, each database removed before
# each run. Also --format=sql piped into sqlite3, and the export alone of
# each format into /dev/null. ENTRIES sets the size, RUNS the timed runs.
set -euo pipefail
cd "$(dirname "$0")/.."
entries=${ENTRIES:-1000000}
runs=${RUNS:-10}
jobs=${JOBS:-$(nproc)}

cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs" --target varonel memgen >/dev/null
bin=$PWD/build/release/app
memgen=$PWD/build/release/tools/memgen

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

bash bench/mem_file.sh "$memgen" "$entries" "$work/big.mem"
"$bin/varonel-export" --format=csv -o "$work/big.csv" "$work/big.mem"
echo "machine: $(nproc) cores; sqlite3 $(sqlite3 --version | cut -d' ' -f1); $entries entries," \
     "$(stat -c %s "$work/big.mem") bytes; the CSV $(stat -c %s "$work/big.csv") bytes"

hyperfine --warmup 1 --runs "$runs" --export-json "$work/times.json" \
    --prepare "rm -f $work/typed.db $work/import.db $work/sql.db" \
    -n "varonel-export --format=sqlite" \
    "$bin/varonel-export --format=sqlite -o $work/typed.db $work/big.mem 2>/dev/null" \
    -n "sqlite3 .import --csv" \
    "sqlite3 $work/import.db '.import --csv $work/big.csv vars'" \
    -n "varonel-export --format=sql | sqlite3" \
    "$bin/varonel-export --format=sql $work/big.mem 2>/dev/null | sqlite3 $work/sql.db"
mapfile -t means < <(awk -F': ' '/"mean"/ { gsub(",", "", $2); print $2 }' "$work/times.json")
awk -v a="${means[0]}" -v b="${means[1]}" -v n="$entries" 'BEGIN {
    printf "--format=sqlite %.3f s, .import %.3f s: the typed export takes %.2f times the import'"'"'s time\n", a, b, a / b
    printf "--format=sqlite: %.0f entries per second\n", n / a
    if (a > b) print "the typed export is slower than the untyped import"
}'
rm -f "$work/typed.db" "$work/import.db"
"$bin/varonel-export" --format=sqlite -o "$work/typed.db" "$work/big.mem" 2>/dev/null
sqlite3 "$work/import.db" ".import --csv $work/big.csv vars"
echo "database: typed $(stat -c %s "$work/typed.db") bytes, imported $(stat -c %s "$work/import.db") bytes"

hyperfine --warmup 1 --runs "$runs" \
    -n csv "$bin/varonel-export --format=csv $work/big.mem > /dev/null" \
    -n sql "$bin/varonel-export --format=sql $work/big.mem 2>/dev/null > /dev/null"
