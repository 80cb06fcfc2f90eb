#!/usr/bin/env bash
# The browser page's WebAssembly beside the native export: the same
# generated file of 1,000,000 mixed entries (bench/mem_file.sh) exported as
# JSON Lines to /dev/null, by the module taken out of varonel.html under node
# (web/export_node.js) and by varonel-export, both in one hyperfine run; the
# module must take at most 3 times the native time. Then, in headless
# chromium, how soon the page shows the first rows of a 10,000-entry file
# (bench/web_first_rows.py). ENTRIES sets the large size, RUNS the runs.
set -euo pipefail
cd "$(dirname "$0")/.."
entries=${ENTRIES:-1000000}
runs=${RUNS:-10}

cmake --preset release >/dev/null
cmake --build --preset release >/dev/null
cmake --workflow --preset web >/dev/null
bin=$PWD/build/release/app
memgen=$PWD/build/release/tools/memgen
page=$PWD/build/web/web/varonel.html

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

bash bench/mem_file.sh "$memgen" "$entries" "$work/big.mem"
bash bench/mem_file.sh "$memgen" 10000 "$work/small.mem"
echo "machine: $(nproc) cores; node $(node --version); $entries entries, $(stat -c %s "$work/big.mem") bytes"
cmp <(node web/export_node.js "$page" "$work/big.mem") <("$bin/varonel-export" "$work/big.mem") &&
    echo "the same output, $("$bin/varonel-export" "$work/big.mem" | wc -c) bytes"

hyperfine --warmup 2 --runs "$runs" --export-json "$work/times.json" \
    -n varonel-export "$bin/varonel-export $work/big.mem > /dev/null" \
    -n "page module (node)" "node web/export_node.js $page $work/big.mem > /dev/null" \
    -n "node alone" "node -e 0"
mapfile -t means < <(awk -F': ' '/"mean"/ { gsub(",", "", $2); print $2 }' "$work/times.json")
awk -v a="${means[0]}" -v b="${means[1]}" -v c="${means[2]}" 'BEGIN {
    printf "varonel-export %.3f s, the module under node %.3f s (node itself %.3f s): %.2f times the native time\n", a, b, c, b / a
    if (b > 3 * a) { print "the module takes more than 3 times the native export"; exit 1 }
}'

/usr/bin/python3 bench/web_first_rows.py "$page" "$work/small.mem" "$work/big.mem"
