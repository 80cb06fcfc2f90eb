#!/usr/bin/env bash
# What the X display probe costs varonel where it decides on the console
# edition, side by side in one hyperfine run: dravell (no probe) against
# varonel with DISPLAY naming a display number no server has (the probe's
# child process and its failed connection). Then one run against a server
# that accepts and never answers, which the probe gives up on after 2 s.
# RUNS sets the number of timed runs.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${RUNS:-200}

cmake --preset release >/dev/null
cmake --build --preset release >/dev/null
app=$PWD/build/release/app

# A display number with no server and no socket of one, and a second one
# for the silent server (its socket in the abstract namespace).
free_display() {
    local n=$1
    while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] ||
        grep -q "@/tmp/.X11-unix/X$n\$" /proc/net/unix; do n=$((n + 1)); done
    echo "$n"
}
dead=$(free_display 5900)
silent=$(free_display $((dead + 1)))

env="env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=:$dead"
hyperfine -N -w 5 -r "$runs" \
    "$env $app/dravell examples/basic.mem" \
    "$env $app/varonel examples/basic.mem"

python3 - "$silent" "$app/varonel" <<'PY'
import os, socket, subprocess, sys, time
s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
s.bind("\0/tmp/.X11-unix/X" + sys.argv[1])
s.listen(16)
env = {k: v for k, v in os.environ.items() if k not in ("WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
env["DISPLAY"] = ":" + sys.argv[1]
start = time.monotonic()
subprocess.run([sys.argv[2], "examples/basic.mem"], env=env, stdout=subprocess.DEVNULL, check=True)
print(f"varonel with a silent X server: {time.monotonic() - start:.3f} s to the console listing")
PY
