#!/usr/bin/env bash
# What Visual FoxPro's long names and currency cost: varonel-export (JSON
# Lines) and Python's load() over three generated files of ENTRIES entries
# (1,000,000 by default) that differ only in names and values: short names
# with numbers (N), short names with currency (Y), and names of 17
# characters (long-name entries, as Visual FoxPro writes them) with
# currency. Every name is distinct, so that load() keeps every entry. RUNS
# sets the number of timed runs.
set -euo pipefail
cd "$(dirname "$0")/.."
entries=${ENTRIES:-1000000}
runs=${RUNS:-5}
python=${PYTHON:-$(command -v /usr/bin/python3 || command -v python3)}

cmake --preset release >/dev/null
cmake --build --preset release >/dev/null
build=$PWD/build/release
bin=$build/app

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
make_file() {  # NAME-FORMAT TYPE-LINE-TAIL OUT
    awk -v n="$entries" -v fmt="$1" -v tail="$2" 'BEGIN {
        print "bit7 off"
        print "mark 0x03"
        for (i = 0; i < n; ++i) printf "%s " fmt " %s\n", substr(tail, 1, 1), i, substr(tail, 3)
    }' >"$work/$3.txt"
    "$build/tools/memgen" "$work/$3.txt" "$work/$3.mem"
}
make_file "V%07d" "N 1234.5 len=10 dec=2" short_n
make_file "V%07d" "Y 1234.5678" short_y
make_file "PALONGNAME%07d" "Y 1234.5678" long_y
for f in short_n short_y long_y; do
    echo "$f: $(stat -c %s "$work/$f.mem") bytes"
done
echo "machine: $(nproc) cores; $entries entries; $("$python" --version)"

hyperfine --warmup 1 --runs "$runs" \
    -n "export short N" "$bin/varonel-export $work/short_n.mem > /dev/null" \
    -n "export short Y" "$bin/varonel-export $work/short_y.mem > /dev/null" \
    -n "export long Y" "$bin/varonel-export $work/long_y.mem > /dev/null"

load() { echo "PYTHONPATH=$build/python $python -c 'import varonel; varonel.load(\"$work/$1.mem\")'"; }
hyperfine --warmup 1 --runs "$runs" \
    -n "load() short N" "$(load short_n)" \
    -n "load() short Y" "$(load short_y)" \
    -n "load() long Y" "$(load long_y)"
