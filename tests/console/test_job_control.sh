#!/usr/bin/env bash
# Ctrl-Z and fg in a real shell, in tmux: dravell stops with the terminal as
# it found it, and fg brings it back to the page wait, where the next key
# goes on. Usage: test_job_control.sh DRAVELL MEMGEN (77: no tmux).
set -euo pipefail
dravell=$1 memgen=$2
command -v tmux >/dev/null || exit 77
work=$(mktemp -d)
sock=$work/tmux.sock
trap 'tmux -S "$sock" kill-server 2>/dev/null || true; rm -rf "$work"' EXIT

for i in $(seq 1 60); do printf 'N V%04d %d\n' "$i" "$i"; done >"$work/p.txt"
echo eof >>"$work/p.txt"
"$memgen" "$work/p.txt" "$work/p.mem"

tmux -S "$sock" -f /dev/null new-session -d -x 80 -y 25 -c "$work" \
    "env -i PATH=/usr/bin:/bin TERM=xterm bash --norc --noprofile -i"
send() { tmux -S "$sock" send-keys "$@"; }
screen() { tmux -S "$sock" capture-pane -p -S -200; }
wait_for() {  # TEXT: until it is on the screen, at most 10 s
    for _ in $(seq 1 200); do
        screen | grep -qF -- "$1" && return 0
        sleep 0.05
    done
    echo "not on the screen: $1"
    screen
    exit 1
}

send "PS1='$ '" Enter
send "$dravell p.mem" Enter
wait_for "V0025"
send C-z
wait_for "Stopped"
send "stty -a | tr ' ' '\n' | grep -E '^-?(icanon|echo|isig)\$' | tr '\n' ' '; echo =modes" Enter
wait_for "=modes"
modes=$(screen | grep -E '=modes$' | tail -1)
for m in icanon isig echo; do  # each on, none of them "-m"
    case " $modes " in *" $m "*) ;; *) echo "terminal while stopped: $modes"; exit 1 ;; esac
done
send "fg" Enter
sleep 0.3
send x
wait_for "V0050"
send C-c
# The shell's next prompt first: keys typed before the program has ended
# would be read by it.
for _ in $(seq 1 200); do
    [ "$(screen | grep -v '^$' | tail -1)" = '$' ] && break
    sleep 0.05
done
send "echo status=\$?" Enter
wait_for "status=0"
echo "ok"
