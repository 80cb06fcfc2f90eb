#!/usr/bin/env bash
# Set-up, an optimised build, then the console edition on a bundled sample.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh build
cmake --preset release
cmake --build --preset release
exec build/release/app/dravell examples/basic.mem
