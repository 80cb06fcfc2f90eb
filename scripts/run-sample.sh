#!/usr/bin/env bash
# Set-up (the build group of scripts/deps.sh only), an optimised build of the
# programs without tests or benchmarks, then the console edition on a
# bundled sample.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh build
cmake --preset programs
cmake --build --preset programs
exec build/programs/app/dravell examples/basic.mem
