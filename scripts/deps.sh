#!/usr/bin/env bash
# Installs the Debian/Ubuntu packages of the groups asked for, but only the
# ones that are missing, so a machine that has them all is left alone.
#   scripts/deps.sh [GROUP...]   build (the default), console, test, package, windows, web, all
# console: the console edition, the export and the library alone (a compiler
# and CMake); build: all the programs, the library and the Python module;
# test: run every test;
# package: make the Debian packages and check them; windows: the
# cross-build and Wine; web: the browser page and a browser to test it.
set -euo pipefail

CONSOLE=(
  cmake make g++
)
BUILD=(
  "${CONSOLE[@]}" pkg-config
  qt6-base-dev libgl-dev libxkbcommon-dev  # the window layer (XKB: Qt's, else configure warns)
  python3 python3-dev python3-pybind11 python3-setuptools python3-pip  # the Python module
  libsqlite3-dev                      # the export's --format=sqlite (without it, --format=sql only)
)
TEST=(
  git clang-format                    # the formatting check
  clang libclang-rt-14-dev            # libFuzzer and the sanitizer runtimes
  libgtest-dev libgmock-dev libbenchmark-dev
  nlohmann-json3-dev                  # the export's JSON read back
  sqlite3 jq                          # the README's recipes, run by a test (tests/docs)
  python3-pytest python3-pandas python3-venv python3-build python3-wheel  # the Python module's tests, its wheel
  twine python3-yaml                  # the release's metadata checked; the winget manifests read back
  xvfb xauth xdotool                  # real-window tests, a real drop, screenshots
  x11-apps x11-utils netpbm           # screenshots of the Windows program under Wine (xwd, xwininfo)
  openbox                             # a window manager on Xvfb for the program tests
  dbus-x11                            # the session bus autolaunch the desktop program must not start
  at-spi2-core gir1.2-atspi-2.0 python3-gi  # the desktop edition's accessible tree read over AT-SPI
  weston qt6-wayland                  # a real compositor, and the program on it natively
  tmux                                # Ctrl-Z and fg in a real shell
  hyperfine time                      # whole-process benchmarks; /usr/bin/time also for a memory test
  abigail-tools                       # the library's ABI against its baseline (abidw, abidiff)
)
PACKAGE=(
  dpkg-dev desktop-file-utils lintian # the Debian packages and their checks:
  shared-mime-info groff-base man-db  # dpkg-shlibdeps, the desktop entry, MIME, man pages
  fakeroot
  python3-build                       # the Python sdist
)
WINDOWS=(
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64  # the cross-build
  wine wine64                         # the Windows programs run under it
  nsis zip unzip                      # the installer and the portable zip
)
WEB=(
  emscripten nodejs                   # the page's WebAssembly, and node for its benchmark
  npm node-typescript                 # the npm package packed and installed, its types checked
  libfmt-dev                          # the shortest digits of a double, which its C++ library lacks
  chromium chromium-driver python3-selenium firefox-esr  # the page in real browsers
)

groups=("$@")
[ ${#groups[@]} -gt 0 ] || groups=(build)
wanted=()
for g in "${groups[@]}"; do
  case "$g" in
    console) wanted+=("${CONSOLE[@]}") ;;
    build) wanted+=("${BUILD[@]}") ;;
    test) wanted+=("${TEST[@]}") ;;
    package) wanted+=("${PACKAGE[@]}") ;;
    windows) wanted+=("${WINDOWS[@]}") ;;
    web) wanted+=("${WEB[@]}") ;;
    all) wanted+=("${BUILD[@]}" "${TEST[@]}" "${PACKAGE[@]}" "${WINDOWS[@]}" "${WEB[@]}") ;;
    *) echo "deps.sh: unknown group '$g' (build, console, test, package, windows, web, all)" >&2; exit 2 ;;
  esac
done

# A package named by two groups is counted once.
mapfile -t wanted < <(printf '%s\n' "${wanted[@]}" | awk '!seen[$0]++')
missing=()
# What the installed packages provide counts too (a nodejs that carries its
# own npm conflicts with Debian's npm).
provided=$(dpkg-query -W -f='${db:Status-Abbrev}${Provides}\n' 2>/dev/null | sed -n 's/^ii *//p' | tr ',' '\n' \
  | sed 's/ *(.*//; s/^ *//')
for p in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' \
    || grep -qxF "$p" <<<"$provided" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  echo "deps.sh: all ${#wanted[@]} packages of ${groups[*]} are installed already"
  exit 0
fi

echo "deps.sh: installing ${#missing[@]} of the ${#wanted[@]} packages of ${groups[*]}: ${missing[*]}"
SUDO=
[ "$(id -u)" -eq 0 ] || SUDO=sudo
export DEBIAN_FRONTEND=noninteractive
# Another apt at work (an unattended upgrade, say) is waited for, not failed on.
APT=(apt-get -o DPkg::Lock::Timeout=300)
$SUDO "${APT[@]}" update
$SUDO "${APT[@]}" install -y --no-install-recommends "${missing[@]}"
