#!/usr/bin/env bash
# Set-up, then every test: the formatting, the debug build, the sanitizer
# build, the Debian package (built, tested unpacked, left in build/package/),
# the Python module installed by pip into a venv and tested there, and a
# bounded fuzzing run. FUZZ_SECONDS sets the fuzzing time (0 skips it).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh all
bash scripts/format.sh

for preset in dev asan; do
  cmake --preset "$preset"
  cmake --build --preset "$preset"
  ctest --preset "$preset"
done

cmake --workflow --preset package

bash scripts/python_test.sh

bash scripts/fuzz.sh "${FUZZ_SECONDS:-60}"
