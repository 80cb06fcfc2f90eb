#!/usr/bin/env bash
# Builds the libFuzzer targets and runs each for a bounded time from a seed
# corpus of the bundled examples. A finding ends with a non-zero status.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
[ "$seconds" -gt 0 ] || exit 0

cmake --preset fuzz
cmake --build --preset fuzz

work=build/fuzz/corpus
mkdir -p "$work"
for f in examples/*.mem tests/data/*.mem; do
  cp "$f" "$work/$(echo "$f" | tr / _)"
done
for target in build/fuzz/fuzz/fuzz_*; do
  [ -x "$target" ] || continue
  echo "fuzzing $(basename "$target") for ${seconds}s"
  "$target" -max_total_time="$seconds" -max_len=70000 -timeout=10 \
    -artifact_prefix=build/fuzz/ "$work"
done
