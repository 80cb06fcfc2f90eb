#!/usr/bin/env bash
# A file dragged from another program onto the real varonel window over the
# X drag-and-drop protocol, on a virtual display: the window's caption must
# name the file. The pointer is moved with xdotool (XTest). Skips (77)
# without xvfb-run or xdotool.
# Usage: test_real_drop.sh VARONEL DRAG_SOURCE MEMGEN EXAMPLES_DIR
set -euo pipefail
varonel=$1 source=$2 memgen=$3 examples=$4
for tool in xvfb-run xdotool; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed"; exit 77; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/data" "$work/start"
"$memgen" "$examples/basic.txt" "$work/data/CUSTOMER.MEM"

cat > "$work/play.sh" <<'PLAY'
set -euo pipefail
varonel=$1 source=$2 work=$3
cd "$work/start"   # elsewhere than the file, so the drop must name its directory
"$varonel" & pv=$!
trap 'kill $pv 2>/dev/null || true' EXIT
win=$(timeout 20 xdotool search --sync --name '^Varonel Display Mem Files$' | head -1)
xdotool windowmove "$win" 0 0 windowsize "$win" 500 400
"$source" "$work/data/CUSTOMER.MEM" > "$work/source.out" & ps=$!
trap 'kill $pv $ps 2>/dev/null || true' EXIT
timeout 20 xdotool search --sync --name '^varonel-drag-source$' >/dev/null
sleep 0.5
xdotool mousemove 700 150 mousedown 1
for x in 680 640 560 480 400 300 250 200; do xdotool mousemove "$x" 200; sleep 0.1; done
sleep 0.3
xdotool mouseup 1
for _ in $(seq 100); do
  caption=$(xdotool getwindowname "$win")
  [ "$caption" = "Varonel - CUSTOMER.MEM" ] && break
  sleep 0.1
done
action=$(cat "$work/source.out")
echo "caption: $caption; $action"
[ "$caption" = "Varonel - CUSTOMER.MEM" ] && [ "$action" = "drop action 1" ]   # a copy
PLAY

env -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb timeout 120 \
  xvfb-run -a -s "-screen 0 1024x768x24" bash "$work/play.sh" "$varonel" "$source" "$work"
