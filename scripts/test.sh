#!/usr/bin/env bash
# Set-up, then every test: the formatting, the browser page, the debug
# build, the sanitizer build, the Windows programs under Wine, the Debian
# package (built, tested unpacked, left in build/package/), the Python
# module, and a bounded fuzzing run. FUZZ_SECONDS sets the fuzzing time (0
# skips it).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh all
bash scripts/format.sh

# The browser page first: the dev build's tests open it in the browsers.
cmake --workflow --preset web

for preset in dev asan; do
  cmake --preset "$preset"
  cmake --build --preset "$preset"
  ctest --preset "$preset"
done

# The Windows programs and the zip, cross-built, then run under Wine beside
# the dev build's (Debian's python3, which has python3-pytest).
cmake --preset windows -DVARONEL_WEB_PAGE="$PWD/build/web/web/varonel.html"
cmake --build --preset windows
VARONEL_WINDOWS_BUILD=build/windows VARONEL_LINUX_BUILD=build/dev /usr/bin/python3 -m pytest -q tests/windows
# varonel.exe and its installer under Wine on Xvfb (77: skipped, not under CI).
VARONEL_DRAG_SOURCE=build/dev/tests/desktop/drag_source \
  bash tests/desktop/windows/test_win32_desktop.sh build/windows tests/data || [ $? -eq 77 ]

cmake --workflow --preset package

bash scripts/python_test.sh

bash scripts/fuzz.sh "${FUZZ_SECONDS:-60}"
