#!/usr/bin/env bash
# Whole-process benchmarks of the console edition, each side by side with
# what it is compared with, in one hyperfine run:
#   - a cold start on a small file (examples/basic.mem) against a C program
#     that writes the same bytes with one write(2);
#   - the listing of a generated file of 1,000,000 mixed entries to
#     /dev/null, keys fed from a pipe (each page wait takes a '\n'), against
#     the same listing by the program built from BASELINE (a git revision,
#     default the parent of the first commit that split the toolkit off), when
#     BASELINE is not empty;
# then the peak memory by /usr/bin/time on the small file and at 10,000 and
# 1,000,000 entries. The files are made by bench/mem_file.sh and removed
# afterwards. ENTRIES sets the large size, RUNS the number of timed runs.
set -euo pipefail
cd "$(dirname "$0")/.."
entries=${ENTRIES:-1000000}
runs=${RUNS:-10}
baseline=${BASELINE-38106d6}

cmake --preset release >/dev/null
cmake --build --preset release >/dev/null
dravell=$PWD/build/release/app/dravell
memgen=$PWD/build/release/tools/memgen

work=$(mktemp -d)
cleanup() {
    [ -d "$work/baseline" ] && git worktree remove --force "$work/baseline" >/dev/null 2>&1
    rm -rf "$work"
}
trap cleanup EXIT

# The C program: the small file's whole output in one write.
(cd examples && "$dravell" basic.mem </dev/null) >"$work/basic.out"
{
    echo '#include <unistd.h>'
    echo 'static const unsigned char out[] = {'
    od -An -v -tu1 "$work/basic.out" | tr -s ' \n' ',,' | sed 's/^,//; s/,$//'
    echo '};'
    echo 'int main(void) { return write(1, out, sizeof out) != (ssize_t)sizeof out; }'
} >"$work/same_bytes.c"
cc -O2 -o "$work/same_bytes" "$work/same_bytes.c"
cmp <("$work/same_bytes") "$work/basic.out"

echo "machine: $(nproc) cores"
echo "== cold start on examples/basic.mem, against a C program writing the same bytes"
(cd examples && hyperfine -N --warmup 50 --runs $((runs * 50)) \
    "$work/same_bytes" "$dravell basic.mem")

bash bench/mem_file.sh "$memgen" 10000 "$work/10000.mem"
bash bench/mem_file.sh "$memgen" "$entries" "$work/$entries.mem"
echo "== listing $entries entries, $(stat -c %s "$work/$entries.mem") bytes"
commands=("yes '' | $dravell $work/$entries.mem > /dev/null")
if [ -n "$baseline" ]; then
    git worktree add --detach "$work/baseline" "$baseline" >/dev/null 2>&1
    (cd "$work/baseline" && cmake --preset release >/dev/null && cmake --build --preset release \
        --target varonel >/dev/null)
    commands+=("yes '' | $work/baseline/build/release/app/dravell $work/$entries.mem > /dev/null")
    echo "(the second command is the program of $baseline)"
fi
hyperfine --warmup 2 --runs "$runs" --export-json "$work/times.json" "${commands[@]}"
mean=$(awk -F': ' '/"mean"/ { gsub(",", "", $2); print $2; exit }' "$work/times.json")
awk -v n="$entries" -v t="$mean" 'BEGIN { printf "entries per second: %.0f (mean %.3f s)\n", n / t, t }'

echo "== peak resident memory"
kb=$( (cd examples && /usr/bin/time -f '%M' "$dravell" basic.mem </dev/null >/dev/null) 2>&1 | tail -1)
echo "examples/basic.mem: $kb KB"
for n in 10000 "$entries"; do
    kb=$( { { yes '' || true; } | /usr/bin/time -f '%M' "$dravell" "$work/$n.mem" >/dev/null; } 2>&1 | tail -1)
    echo "$n entries: $kb KB"
done
