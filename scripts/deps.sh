#!/usr/bin/env bash
# Installs the Debian/Ubuntu packages the build and the tests need, but only
# the ones that are missing, so a machine that has them all is left alone.
set -euo pipefail

PACKAGES=(
  cmake make g++ pkg-config git
  clang-format                        # the formatting check
  clang libclang-rt-14-dev            # libFuzzer and the sanitizer runtimes
  libgtest-dev libgmock-dev libbenchmark-dev
  nlohmann-json3-dev python3          # the export's JSON checks; its CSV read back by Python's csv
  qt6-base-dev libgl-dev              # the window layer
  xvfb xauth xdotool                  # real-window tests, a real drop, screenshots
  openbox                             # a window manager on Xvfb for the program tests
  weston qt6-wayland                  # a real compositor, and the program on it natively
  tmux                                # Ctrl-Z and fg in a real shell
  hyperfine time                      # whole-process benchmarks; /usr/bin/time also for a memory test
  dpkg-dev desktop-file-utils lintian # the Debian packages and their checks:
  shared-mime-info groff-base man-db  # dpkg-shlibdeps, the desktop entry, MIME, man pages
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=
[ "$(id -u)" -eq 0 ] || SUDO=sudo
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
$SUDO apt-get install -y --no-install-recommends "${missing[@]}"
