#!/usr/bin/env bash
# The desktop edition read by a screen reader and used from the keyboard:
# the real varonel program on a virtual X display with a session bus (where
# the accessibility bus starts) and a window manager, played by
# accessible_play.py with real key events. Exit 77 (skipped) when a tool is
# missing, unless CI is set: then that is a failure.
# Usage: test_accessible.sh VARONEL MEMGEN
set -euo pipefail
varonel=$1 memgen=$2
here=$(cd "$(dirname "$0")" && pwd)
missing() {
  echo "test_accessible: $1 is not installed" >&2
  [ -n "${CI:-}" ] && exit 1
  exit 77
}
for tool in xvfb-run xdotool dbus-run-session openbox xwd xwininfo xwdtopnm; do
  command -v "$tool" >/dev/null || missing "$tool"
done
# Debian's python, where python3-gi and the AT-SPI typelib are.
/usr/bin/python3 -c "import gi; gi.require_version('Atspi', '2.0')" 2>/dev/null ||
  missing "gir1.2-atspi-2.0 (with python3-gi)"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Names of one, two and ten characters, an array, and values short and long.
printf '%s\n' 'L A T' 'N ZZ 3.5' 'C LONGNAME10 "hello"' 'A ARR 2' 'C ARR "x"' 'L ARR F' \
  'D TENCHARSXX 2448000' 'N B 1234567' > "$work/short.txt"
"$memgen" "$work/short.txt" "$work/SHORT.MEM"
mkdir "$work/sub"
printf '%s\n' 'C INSIDE "sub"' > "$work/inner.txt"
"$memgen" "$work/inner.txt" "$work/sub/INNER.MEM"

cat > "$work/play.sh" <<'PLAY'
set -euo pipefail
openbox >/dev/null 2>&1 & wm=$!
trap 'kill $wm 2>/dev/null || true' EXIT
sleep 0.5
/usr/bin/python3 "$@"
PLAY
env -u WAYLAND_DISPLAY -u DBUS_SESSION_BUS_ADDRESS timeout 150 \
  xvfb-run -a -s "-screen 0 1024x768x24" \
  dbus-run-session -- bash "$work/play.sh" "$here/accessible_play.py" "$varonel" "$work" 2>&1 |
  grep -v -e '^dbus-daemon' -e 'fd limit' -e 'SpiRegistry daemon'
exit "${PIPESTATUS[0]}"
