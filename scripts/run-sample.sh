#!/usr/bin/env bash
# Set-up (the build group of scripts/deps.sh only), an optimised build of the
# programs without tests or benchmarks, then the console edition on a
# bundled sample.
#   scripts/run-sample.sh             the programs, the desktop edition too
#   scripts/run-sample.sh --console   the console edition, the export and the
#                                     library alone: a compiler and CMake, no
#                                     Qt, no Python headers
set -euo pipefail
cd "$(dirname "$0")/.."
# As many build and test jobs as the machine has processors, or JOBS=N:
# cmake --build and ctest (and the workflows) read these when no -j is given.
export CMAKE_BUILD_PARALLEL_LEVEL=${JOBS:-$(nproc)} CTEST_PARALLEL_LEVEL=${JOBS:-$(nproc)}
case "${1:-}" in
  "") group=build preset=programs ;;
  --console) group=console preset=console ;;
  *) echo "usage: scripts/run-sample.sh [--console]" >&2; exit 2 ;;
esac
bash scripts/deps.sh "$group"
cmake --preset "$preset"
cmake --build --preset "$preset"
bin=build/$preset/app
rc=0
"$bin/dravell" examples/basic.mem || rc=$?
[ "$rc" -eq 0 ] || exit "$rc"

next() { printf '  %-65s  %s\n' "$1" "$2"; }
echo
echo "run-sample.sh: built into build/$preset/, then listed examples/basic.mem. To try next:"
next "$bin/dravell examples/pages.mem" "a longer file: a key for each page, PgUp goes back"
next "$bin/varonel-export examples/types.mem" "every variable whole, as JSON Lines"
next "$bin/varonel-export --format=csv examples/basic.mem" "the same as CSV (RFC 4180)"
if [ "$preset" = programs ]; then
  next "$bin/varonel examples/basic.mem" "the desktop edition, in a window"
fi
next "bash scripts/test.sh" "build and run every test"
