#!/usr/bin/env bash
# Whole-process time of the window layer's smallest program, from process
# start to the end after its first paint, offscreen. Run from the top of the
# tree after `cmake --preset release && cmake --build --preset release`.
set -euo pipefail
probe=${1:-build/release/bench/platform/win/win_startup_probe}
[ -x "$probe" ] || { echo "no $probe: build the release preset first" >&2; exit 1; }
export QT_QPA_PLATFORM=offscreen
echo "cores: $(nproc)"
if command -v hyperfine >/dev/null; then
  hyperfine --warmup 3 --runs 30 -N "$probe"
else
  for i in 1 2 3 4 5; do /usr/bin/time -f "%e s" "$probe"; done
fi
