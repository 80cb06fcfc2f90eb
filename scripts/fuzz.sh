#!/usr/bin/env bash
# Builds the libFuzzer targets and runs each for a bounded time from its seed
# corpus: the bundled .MEM files for the file and the export targets, a few
# escape sequences for the key decoder. A finding ends with a non-zero status.
# libFuzzer's own output goes to build/fuzz/fuzz.log; one line per target here.
#   scripts/fuzz.sh [SECONDS]   each target SECONDS (default 60; 0 skips)
#   scripts/fuzz.sh --long      each target an hour, before a release
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
[ "$seconds" = --long ] && seconds=3600
[ "$seconds" -gt 0 ] || exit 0

cmake --preset fuzz
cmake --build --preset fuzz

log=build/fuzz/fuzz.log
: >"$log"
targets=0
run() {  # target max_len seed-files...
    local target=$1 max_len=$2
    shift 2
    local corpus=build/fuzz/corpus-$target
    mkdir -p "$corpus"
    for f in "$@"; do cp "$f" "$corpus/$(echo "$f" | tr / _)"; done
    local out=build/fuzz/$target.log rc=0
    "build/fuzz/fuzz/$target" -max_total_time="$seconds" -max_len="$max_len" -timeout=10 \
        -artifact_prefix=build/fuzz/ "$corpus" >"$out" 2>&1 || rc=$?
    { echo "=== $target for ${seconds}s"; cat "$out"; } >>"$log"
    if [ "$rc" -ne 0 ]; then
        tail -n 40 "$out"
        echo "fuzz.sh: $target found a fault (status $rc): the whole output is in $log, the input in build/fuzz/"
        echo "fuzz.sh: $targets passed, 1 failed"
        exit "$rc"
    fi
    targets=$((targets + 1))
    # libFuzzer's last word: "Done N runs in S second(s)".
    local done_line
    done_line=$(grep -E '^Done [0-9]+ runs' "$out" | tail -n 1) || done_line="Done, no count"
    echo "fuzz.sh: $target: ${done_line#Done }, no finding"
}

run fuzz_mem_file 70000 examples/*.mem tests/data/*.mem
run fuzz_key_decode 64 fuzz/seeds/keys/*
run fuzz_dos_file 4096 fuzz/seeds/dos_file/*
run fuzz_console 70000 fuzz/seeds/console/*
run fuzz_libvaronel 70000 examples/*.mem tests/data/*.mem
# The export's output is parsed back, so its inputs are kept to 16 KB (up to
# 512 entries) to keep the runs many.
run fuzz_export 16384 examples/*.mem tests/data/*.mem

echo "fuzz.sh: libFuzzer's output is in $log"
echo "fuzz.sh: $targets passed, 0 failed"
