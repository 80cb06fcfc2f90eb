#!/usr/bin/env bash
# Regenerates docs/console.png: dravell run from a shell in a tmux session,
# seen through an xterm on a virtual X display. Needs tmux, xvfb, xterm,
# x11-apps (xwd) and imagemagick.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

cmake --preset dev >/dev/null
cmake --build --preset dev --target varonel memgen >/dev/null

work=$(mktemp -d)
sock=varonel-shot-$$
trap 'tmux -L "$sock" kill-server 2>/dev/null || true; rm -rf "$work"' EXIT
build/dev/tools/memgen examples/basic.txt "$work/CUSTOMER.MEM"

# A plain shell with a short prompt, dravell on its path, an 80x25 window.
tmux -L "$sock" -f /dev/null new-session -d -s shot -x 80 -y 25 -c "$work" \
  "env PATH='$root/build/dev/app:$PATH' PS1='\$ ' bash --norc --noprofile -i"
tmux -L "$sock" set -g status off
tmux -L "$sock" send-keys -t shot 'dravell CUSTOMER' Enter
for _ in $(seq 50); do
  tmux -L "$sock" capture-pane -p -t shot | grep -q '^ORDERS' && break
  sleep 0.1
done

xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  xterm -T console-shot -geometry 80x25 -fa "DejaVu Sans Mono" -fs 12 \
        -bg black -fg gray85 -b 8 -e tmux -L "$1" attach -t shot &
  sleep 2
  xwd -name console-shot -silent | convert xwd:- "$2"
  kill %1' _ "$sock" "$root/docs/console.png"
ls -l docs/console.png
