#!/usr/bin/env bash
# Set-up, then every test: the formatting, the browser page, the debug
# build, the sanitizer build, the Windows programs under Wine, the Debian
# package (built, tested unpacked, left in build/package/), the Python
# module, and a bounded fuzzing run. FUZZ_SECONDS sets the fuzzing time (0
# skips it). It stops at the first failure; either way it ends with each
# suite's counts and time (scripts/test_summary.py), the last line
# "test.sh: N passed, N failed[, N skipped]". Logs: build/test-logs/.
set -euo pipefail
cd "$(dirname "$0")/.."
# As many build and test jobs as the machine has processors, or JOBS=N:
# cmake --build and ctest (and the workflows) read these when no -j is given.
export CMAKE_BUILD_PARALLEL_LEVEL=${JOBS:-$(nproc)} CTEST_PARALLEL_LEVEL=${JOBS:-$(nproc)}
logs=$PWD/build/test-logs
records=$logs/suites.jsonl
mkdir -p "$logs"
rm -f "$records" "$logs"/*.xml "$logs"/*.log

# One suite at a time: begin NAME [JUNIT], its commands, then finish with
# how to count it. A command that fails ends the script (set -e) through the
# trap, which counts the suite as failed and prints the summary.
suite='' junit='' started=0
begin() { suite=$1 junit=${2:-} started=$SECONDS; }
finish() {
  python3 scripts/test_summary.py add "$records" "$suite" $((SECONDS - started)) 0 \
    ${junit:+--junit "$junit"} "$@"
  suite=
}
summary() {
  local rc=$?
  if [ -n "$suite" ]; then
    python3 scripts/test_summary.py add "$records" "$suite" $((SECONDS - started)) "$rc" \
      ${junit:+--junit "$junit"} || true
  fi
  # A failure counted in a suite's results fails the run, even where its
  # command ended with 0.
  python3 scripts/test_summary.py report "$records" | tee "$logs/summary.txt" || [ "$rc" -ne 0 ] || rc=1
  exit "$rc"
}
trap summary EXIT

begin "install (deps.sh all)"
bash scripts/deps.sh all
finish --may-be-empty --note "not a test"

begin "formatting"
bash scripts/format.sh
finish --passed 1 --note "$(git ls-files '*.cpp' '*.h' | wc -l) files as .clang-format says"

# The browser page first: the dev build's tests open it in the browsers.
begin "browser page build"
cmake --workflow --preset web
finish --may-be-empty --note "a build, no test"

for preset in dev asan; do
  begin "$preset build and ctest" "$logs/$preset.xml"
  cmake --preset "$preset"
  cmake --build --preset "$preset"
  ctest --preset "$preset" --output-junit "$logs/$preset.xml"
  finish
done

# The Windows programs and the zip, cross-built, then run under Wine beside
# the dev build's (Debian's python3, which has python3-pytest).
begin "windows programs under Wine" "$logs/windows.xml"
cmake --preset windows -DVARONEL_WEB_PAGE="$PWD/build/web/web/varonel.html"
cmake --build --preset windows
VARONEL_WINDOWS_BUILD=build/windows VARONEL_LINUX_BUILD=build/dev /usr/bin/python3 -m pytest -q tests/windows \
  --junitxml="$logs/windows.xml"
finish

# varonel.exe and its installer under Wine on Xvfb (77: skipped, not under CI).
begin "varonel.exe and installer under Wine"
rc=0
VARONEL_DRAG_SOURCE=build/dev/tests/desktop/drag_source \
  bash tests/desktop/windows/test_win32_desktop.sh build/windows tests/data || rc=$?
[ "$rc" -eq 0 ] || [ "$rc" -eq 77 ] || exit "$rc"
if [ "$rc" -eq 77 ]; then finish --skipped 1; else finish --passed 1; fi

# The package workflow's steps, so that its tests' results are written.
begin "package build and ctest" "$logs/package.xml"
cmake --preset package
cmake --build --preset package
ctest --preset package --output-junit "$logs/package.xml"
cpack --preset package
finish

# python_test.sh keeps pytest's JUnit results in build/python-test/.
begin "python module (pip install, pytest)" "$PWD/build/python-test/results.xml"
bash scripts/python_test.sh
finish

begin "fuzzing (${FUZZ_SECONDS:-60} s a target)"
bash scripts/fuzz.sh "${FUZZ_SECONDS:-60}" | tee "$logs/fuzz.log"
if [ "${FUZZ_SECONDS:-60}" = 0 ]; then
  finish --may-be-empty --note "skipped: FUZZ_SECONDS=0"
else
  finish --lines '^fuzz\.sh: fuzz_[a-z_]+: .*no finding$' "$logs/fuzz.log" \
    --note "libFuzzer's output: build/fuzz/fuzz.log"
fi
