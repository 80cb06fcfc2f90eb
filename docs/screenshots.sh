#!/usr/bin/env bash
# Regenerates the desktop edition's pictures in docs/: the real varonel
# program on a virtual X display, played by the toolkit input plugin that
# the tests use (tests/desktop/driver). Needs xvfb (xvfb-run).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

cmake --preset dev >/dev/null
cmake --build --preset dev --target varonel varonel_driver memgen >/dev/null

# The dialog shows its directory: a neutral one where it can be made.
work=/srv/mem-files
if [ -e "$work" ] || ! mkdir -p "$work" 2>/dev/null; then work=$(mktemp -d); fi
trap 'rm -rf "$work"' EXIT
# A directory as a user might have one: a few files and a subdirectory.
for name in types basic pages; do
  build/dev/tools/memgen "examples/$name.txt" "$work/$(echo "$name" | tr a-z A-Z).MEM"
done
mkdir "$work/archive"

script="dialog;shot=$root/docs/open-dialog.png;key=Escape"
script+=";open=TYPES;shot=$root/docs/main-window.png"
script+=";about;shot=$root/docs/about-box.png;key=Return;exit"

cd "$work"
env -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb \
  QT_PLUGIN_PATH="$root/build/dev/tests/desktop/plugins" \
  QT_QPA_GENERIC_PLUGINS="varonel_driver:$script" \
  xvfb-run -a -s "-screen 0 1024x768x24" "$root/build/dev/app/varonel"
ls -l "$root"/docs/*.png

# The same three under Wine: varonel.exe of the windows preset, taken by the
# Windows tests while they run (tests/desktop/windows).
if [ -e "$root/build/windows/app/varonel.exe" ]; then
  bash "$root/tests/desktop/windows/test_win32_desktop.sh" "$root/build/windows" \
    "$root/tests/data" "$root/docs" >/dev/null
fi
