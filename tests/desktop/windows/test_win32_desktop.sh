#!/usr/bin/env bash
# varonel.exe under Wine on Xvfb with openbox, used by keys as a user would,
# its windows read back through the system's own messages by win_probe.exe;
# then the installer, silently, and its uninstaller:
#   test_win32_desktop.sh BUILD_DIR DATA_DIR [SHOTS_DIR]
# BUILD_DIR is the windows preset's build, DATA_DIR holds basic.mem,
# basic.lines and long.mem. With SHOTS_DIR, the main window, the Open dialog
# and the About box are also saved there as PNG files. With
# VARONEL_DRAG_SOURCE (the Linux build's tests/desktop/drag_source), a file
# is also dropped onto the window from that X program. Exit 77 (skipped)
# when a tool is missing, unless CI is set: then that is a failure.
set -euo pipefail

build=$(cd "$1" && pwd)
data=$(cd "$2" && pwd)
shots=${3:+$(mkdir -p "$3" && cd "$3" && pwd)}
exe=$build/app/varonel.exe
probe_exe=$build/tests/desktop/windows/win_probe.exe
drag=${VARONEL_DRAG_SOURCE:+$(realpath "$VARONEL_DRAG_SOURCE")}
setup=$(ls "$build"/varonel-*-windows-x64-setup.exe)

tools=(wine wineboot Xvfb openbox xdotool python3)
[ -n "$shots" ] && tools+=(xwd xwininfo xwdtopnm pnmpaste pnmtopng)
for t in "${tools[@]}"; do
  if ! command -v "$t" >/dev/null; then
    echo "test_win32_desktop: $t is not installed" >&2
    [ -n "${CI:-}" ] && exit 1
    exit 77
  fi
done

work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  WINEPREFIX=$work/prefix wineserver -k 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

# A display of our own, the first free one from 90.
n=90
while [ -e /tmp/.X11-unix/X$n ] || [ -e /tmp/.X$n-lock ]; do n=$((n + 1)); done
export DISPLAY=:$n
Xvfb "$DISPLAY" -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do [ -e /tmp/.X11-unix/X$n ] && break; sleep 0.1; done
openbox >"$work/openbox.log" 2>&1 &
pids+=($!)

export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wineboot -i >"$work/wineboot.log" 2>&1

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
probe() { wine "$probe_exe" "$@" 2>>"$work/probe.log" | tr -d '\r'; }

# Keys go to the window with that caption, activated first.
keys() {
  local caption=$1
  shift
  local w
  w=$(timeout 20 xdotool search --sync --name "^${caption}\$" | head -1) || true
  [ -n "$w" ] || {
    fail "no window \"$caption\" for keys $*"
    return
  }
  xdotool windowactivate --sync "$w" >/dev/null 2>&1 || true
  sleep 0.3
  xdotool key --delay 80 "$@"
  sleep 0.5
}
typed() {
  xdotool type --delay 60 "$1"
  sleep 0.3
}

# A top-level window's picture, by its id (the root window's picture does
# not show every window Wine draws).
shoot() {
  [ -n "$shots" ] || return 0
  local w
  w=$(timeout 20 xdotool search --sync --name "^$1\$" | head -1) || true
  [ -n "$w" ] || return 0
  sleep 0.5
  # The window manager's frame around it: the frame's picture, with the
  # window's own pasted in where it lies (the frame's shows it black).
  local frame x y
  frame=$(xwininfo -tree -id "$w" | sed -n 's/^ *Parent window id: \(0x[0-9a-f]*\).*/\1/p')
  x=$(xwininfo -id "$w" | sed -n 's/^ *Relative upper-left X: *//p')
  y=$(xwininfo -id "$w" | sed -n 's/^ *Relative upper-left Y: *//p')
  xwd -id "$w" -silent | xwdtopnm >"$work/client.pnm" 2>/dev/null
  if [ -n "$frame" ] && xwd -id "$frame" -silent | xwdtopnm >"$work/frame.pnm" 2>/dev/null; then
    pnmpaste "$work/client.pnm" "$x" "$y" "$work/frame.pnm" | pnmtopng >"$shots/$2" 2>/dev/null
  else
    pnmtopng "$work/client.pnm" >"$shots/$2" 2>/dev/null
  fi
}

# The lines the Linux build shows for basic.mem, in the list box's order.
python3 - "$data/basic.lines" >"$work/expected" <<'EOF'
import sys
lines = [l[5:].rstrip("\n").replace("\\t", "\t").encode("latin-1")
         for l in open(sys.argv[1], encoding="latin-1") if l.startswith("win: ")]
fold = lambda b: [c + 32 if 65 <= c <= 90 else c for c in b]
lines.sort(key=lambda b: (fold(b), b))
sys.stdout.buffer.write(b"".join(l + b"\n" for l in lines))
EOF

# The files on a drive of their own, so that the Open dialog shows "m:\".
mkdir "$work/files"
cp "$data/basic.mem" "$work/files/BASIC.MEM"
cp "$data/long.mem" "$work/files/LONG.MEM"
cp "$data/basic.mem" "$work/files/OTHER.DAT"
ln -s "$work/files" "$WINEPREFIX/dosdevices/m:"
cd "$work/files"

# 1. A file named on the command line.
wine "$exe" BASIC.MEM >"$work/run1.log" 2>&1 &
run=$!
if probe list "Varonel - BASIC.MEM" >"$work/lines"; then
  cmp -s "$work/lines" "$work/expected" || fail "the list's lines differ: $(diff "$work/expected" "$work/lines" | head -5)"
else
  fail "no window captioned \"Varonel - BASIC.MEM\""
fi
shoot "Varonel - BASIC.MEM" windows-main-window.png
# The list fills the client area, with no strip of a scroll bar or band
# under it; its columns line up whatever the width of a name or a value:
# where ink starts after a blank of two spaces or so, the second such start
# (the type) and the last (the value) are at one x in every line, give or
# take a glyph's side bearing (lines whose name or value holds a blank or
# an underscore, which may split them, are left out).
probe fill "Varonel - BASIC.MEM" >"$work/fill" || true
[ "$(sed -n 's/^list //p' "$work/fill")" = "$(sed -n 's/^client //p' "$work/fill")" ] &&
  grep -qx "hscroll 0" "$work/fill" || fail "the list does not fill the window: $(tr '\n' ' ' <"$work/fill")"
probe rows "Varonel - BASIC.MEM" >"$work/rows" || true
w=$(xdotool search --name '^Varonel - BASIC.MEM$' | head -1)
xwd -id "$w" -silent | xwdtopnm 2>/dev/null >"$work/main.pnm"
left=$(xwininfo -id "$w" | sed -n 's/^ *Absolute upper-left X: *//p')
top=$(xwininfo -id "$w" | sed -n 's/^ *Absolute upper-left Y: *//p')
python3 - "$work/main.pnm" "$left" "$top" "$work/rows" "$work/lines" <<'EOF' ||
import sys
data = open(sys.argv[1], "rb").read()
fields, pos = [], 0
while len(fields) < 4:  # P6, width, height, maxval
    while data[pos:pos + 1].isspace():
        pos += 1
    start = pos
    while not data[pos:pos + 1].isspace():
        pos += 1
    fields.append(data[start:pos])
width, size = int(fields[1]), 2 if int(fields[3]) > 255 else 1
pixels, left, top = data[pos + 1:], int(sys.argv[2]), int(sys.argv[3])
def pixel(x, y):
    i = 3 * size * ((y - top) * width + x - left)
    return pixels[i:i + 3 * size]
rows = [list(map(int, l.split())) for l in open(sys.argv[4])]
texts = open(sys.argv[5], "rb").read().split(b"\n")
types, values = [], []
for (x, y, w, h), text in zip(rows, texts):
    background = pixel(x + w - 8, y + h // 2)
    starts, blank = [], 99
    for cx in range(x + 4, x + w - 8):
        ink = any(pixel(cx, cy) != background for cy in range(y + 3, y + h - 3))
        if ink and blank >= 7:
            starts.append(cx)
        blank = 0 if ink else blank + 1
    name, value = text.split(b"\t")[0].strip(), text.split(b"\t")[-1].strip()
    if len(starts) > 2 and b"_" not in name:
        types.append(starts[1])
    if len(starts) > 2 and b" " not in value:
        values.append(starts[-1])
print("rows %d, type column at %s, value column at %s" % (len(rows), sorted(set(types)), sorted(set(values))))
spread = lambda xs: max(xs) - min(xs) if len(xs) > 10 else 99
sys.exit(0 if spread(types) <= 2 and spread(values) <= 2 else 1)
EOF
  fail "the list's columns do not line up"
keys "Varonel - BASIC.MEM" alt+f x
wait "$run" || fail "File/Exit ended with status $?"

# 2. Started without a file: File/Open by keys, a file over the size limit,
# then the file; the About box; File/Exit.
wine "$exe" >"$work/run2.log" 2>&1 &
run=$!
main="Varonel Display Mem Files"
probe texts "$main" >/dev/null || fail "no main window \"$main\""
keys "$main" ctrl+o
probe texts "Open " >"$work/open" || fail "Ctrl+O opened no Open dialog"
grep -qx "Static: Open File &Name:" "$work/open" || fail "the Open dialog lacks its name field's label"
probe list "Open " >"$work/listed" || true
grep -qx "BASIC.MEM" "$work/listed" && grep -qx "LONG.MEM" "$work/listed" && ! grep -q "OTHER" "$work/listed" ||
  fail "the Open dialog lists for *.mem: $(tr '\n' ' ' <"$work/listed")"
shoot "Open " windows-open-dialog.png
typed "LONG"
keys "Open " Return
probe texts "Error" >"$work/box" || fail "no message box for a file over the size limit"
grep -q "LONG.MEM exceeds 32767 bytes." "$work/box" || fail "the size message: $(cat "$work/box")"
keys "Error" Return
probe gone "Error" || fail "the message box stayed"
keys "Open " Home shift+End
typed "BASIC"
keys "Open " Return
probe gone "Open " || fail "the Open dialog stayed after Open"
probe list "Varonel - BASIC.MEM" >"$work/lines2" || fail "File/Open loaded no file"
cmp -s "$work/lines2" "$work/expected" || fail "the lines after File/Open differ"

# Another pattern lists other files and gives the default extension.
keys "Varonel - BASIC.MEM" ctrl+o
typed "*.dat"
keys "Open " Return
probe list "Open " >"$work/listed" || true
grep -qx "OTHER.DAT" "$work/listed" && ! grep -q "MEM" "$work/listed" ||
  fail "the Open dialog lists for *.dat: $(tr '\n' ' ' <"$work/listed")"
keys "Open " Home shift+End
typed "OTHER"
keys "Open " Return
probe list "Varonel - OTHER.dat" >"$work/lines3" || fail "OTHER was not opened as OTHER.dat"
cmp -s "$work/lines3" "$work/expected" || fail "the lines of OTHER.dat differ"
main_open="Varonel - OTHER.dat"

# A folder typed into the name field is listed with the pattern, as the
# system's dialog does, and a name typed after it opens the file there.
mkdir "$work/files/inner"
cp "$data/basic.mem" "$work/files/inner/INSIDE.DAT"
keys "$main_open" ctrl+o
typed "inner"
keys "Open " Return
probe list "Open " >"$work/listed" || true
grep -qx "INSIDE.DAT" "$work/listed" && ! grep -q "OTHER" "$work/listed" ||
  fail "a typed folder is not listed: $(tr '\n' ' ' <"$work/listed")"
keys "Open " Home shift+End
typed "INSIDE"
keys "Open " Return
probe list "Varonel - INSIDE.dat" >/dev/null || fail "INSIDE was not opened from the typed folder"
main_open="Varonel - INSIDE.dat"

# The grayed items' accelerators (Cut, Copy, Paste, Undo) do nothing: their
# commands, not grayed, would say "Command not implemented".
keys "$main_open" shift+Delete ctrl+Insert shift+Insert alt+BackSpace
sleep 1
if xdotool search --name "^Varonel - Display MEM files\$" >/dev/null; then
  fail "a grayed item's accelerator ran its command"
  keys "Varonel - Display MEM files" Return
fi

keys "$main_open" alt+f Up Return
probe texts "About Varonel" >"$work/about" || fail "File/About opened no About box"
grep -qx "Static: Version 2.0" "$work/about" || fail "the About box: $(cat "$work/about")"
shoot "About Varonel" windows-about-box.png
keys "About Varonel" Return
probe gone "About Varonel" || fail "the About box stayed"

keys "$main_open" alt+f x
wait "$run" || fail "File/Exit ended with status $?"

# 2b. A file dropped from another program (over XDND, which Wine hands to
# the window as WM_DROPFILES), from elsewhere than the file's directory.
if [ -n "$drag" ]; then
  mkdir "$work/dropped" "$work/elsewhere"
  cp "$data/basic.mem" "$work/dropped/CUSTOMER.MEM"
  (cd "$work/elsewhere" && exec wine "$exe") >"$work/run3.log" 2>&1 &
  run=$!
  win=$(timeout 20 xdotool search --sync --name "^$main\$" | head -1) || true
  xdotool windowmove "$win" 0 0 windowsize "$win" 500 400
  QT_QPA_PLATFORM=xcb "$drag" "$work/dropped/CUSTOMER.MEM" >"$work/source.out" 2>&1 &
  pids+=($!)
  timeout 20 xdotool search --sync --name '^varonel-drag-source$' >/dev/null || fail "no drag source"
  sleep 0.5
  xdotool mousemove 700 150 mousedown 1
  for x in 680 640 560 480 400 300 250 200; do xdotool mousemove "$x" 200; sleep 0.1; done
  sleep 0.3
  xdotool mouseup 1
  probe list "Varonel - CUSTOMER.MEM" >"$work/lines3" || fail "the dropped file was not opened"
  cmp -s "$work/lines3" "$work/expected" || fail "the dropped file's lines differ"
  keys "Varonel - CUSTOMER.MEM" alt+f x
  wait "$run" || fail "File/Exit after a drop ended with status $?"
else
  echo "test_win32_desktop: no VARONEL_DRAG_SOURCE, no drop" >&2
  [ -z "${CI:-}" ] || fail "VARONEL_DRAG_SOURCE is needed under CI"
fi

# 3. The installer, silently, for this user, with the console programs on
# PATH, twice; .MEM files then offer "Open with Varonel". The user's PATH is
# longer than NSIS's strings hold and has entries that begin with the
# install folder or lie within it: only the folder is added, once, and the
# uninstaller gives the value back byte for byte.
reg_value() {  # KEY [VALUE]: the value's data, or nothing
  local args=(/ve)
  [ $# -gt 1 ] && args=(/v "$2")
  wine reg query "$1" "${args[@]}" 2>/dev/null | tr -d '\r' | sed -n 's/^ *[^ ].*REG_[A-Z_]* *//p'
}
# A shortcut's working folder, from its StringData (MS-SHLLINK).
link_workdir() {
  python3 - "$1" <<'EOF2'
import struct, sys
d = open(sys.argv[1], "rb").read()
flags = struct.unpack_from("<I", d, 20)[0]
pos = 76
if flags & 1:  # the item id list
    pos += 2 + struct.unpack_from("<H", d, pos)[0]
if flags & 2:  # the link info
    pos += struct.unpack_from("<I", d, pos)[0]
wide = 2 if flags & 0x80 else 1
for bit in (4, 8, 0x10):  # name, relative path, working folder
    if flags & bit:
        n = struct.unpack_from("<H", d, pos)[0]
        text = d[pos + 2:pos + 2 + n * wide].decode("utf-16-le" if wide == 2 else "latin-1")
        pos += 2 + n * wide
        if bit == 0x10:
            print(text.rstrip("\0"))
EOF2
}
classes='HKCU\Software\Classes'
menu=$(find "$WINEPREFIX/drive_c/users" -maxdepth 1 -mindepth 1 -type d ! -name Public | head -1)
programs="$menu/AppData/Roaming/Microsoft/Windows/Start Menu/Programs"
link="$programs/Varonel.lnk"
page_link="$programs/Varonel page.lnk"
instdir="C:\\users\\$(basename "$menu")\\AppData\\Local\\Programs\\Varonel"
old_path='C:\Windows\tools'
for i in $(seq 45); do old_path+=";C:\\Tools\\package-$i\\bin"; done
old_path+=";${instdir}-tools;%USERPROFILE%\\bin;${instdir}\\sub;C:\\last"
[ ${#old_path} -gt 1100 ] || fail "the test's PATH is only ${#old_path} characters"
wine reg add 'HKCU\Environment' /v Path /t REG_EXPAND_SZ /d "$old_path" /f >/dev/null 2>&1
wine reg export 'HKCU\Environment' "$work/env-before.reg" /y >/dev/null 2>&1
wine "$setup" /S /PATH || fail "the installer ended with status $?"
wine "$setup" /S /PATH || fail "the installer, run again, ended with status $?"
[ "$(reg_value 'HKCU\Environment' Path)" = "$old_path;$instdir" ] ||
  fail "PATH after two installs is not the old value and the folder once: $(reg_value 'HKCU\Environment' Path | tail -c 200)"
wine reg query 'HKCU\Environment' /v Path 2>/dev/null | grep -q REG_EXPAND_SZ || fail "PATH is no longer REG_EXPAND_SZ"
[ -f "$link" ] || fail "no Start-menu entry"
[ "$(link_workdir "$link")" = "C:\\users\\$(basename "$menu")\\Documents" ] ||
  fail "the Start-menu entry starts in \"$(link_workdir "$link")\", not Documents"
installed="$menu/AppData/Local/Programs/Varonel"
page=$(sed -n 's/^VARONEL_WEB_PAGE:[A-Z]*=//p' "$build/CMakeCache.txt")
if [ -n "$page" ]; then
  cmp -s "$installed/varonel.html" "$page" || fail "varonel.html is not installed"
  [ -f "$page_link" ] || fail "no Start-menu entry \"Varonel page\""
else
  echo "test_win32_desktop: the build has no page (VARONEL_WEB_PAGE), none installed" >&2
  [ -z "${CI:-}" ] || fail "VARONEL_WEB_PAGE is needed under CI"
fi
[ "$(reg_value "$classes\.mem")" = "Varonel.MemFile" ] || fail ".MEM, owned by nobody, is not ours"
wine reg query "$classes\.mem\OpenWithProgids" /v Varonel.MemFile >/dev/null 2>&1 ||
  fail "Varonel.MemFile is not among .MEM's OpenWithProgids"
[ "$(reg_value "$classes\Varonel.MemFile\shell\open")" = "Open with Varonel" ] ||
  fail "the type's verb is not \"Open with Varonel\""
# (Wine's HKEY_CLASSES_ROOT does not show the user's own classes, so its
# shell cannot open a file through them: the registry is checked instead.)

# Its uninstaller (it finishes in a copy of itself: waited for).
uninstaller=$(find "$WINEPREFIX/drive_c/users" -path '*Programs/Varonel/uninstall.exe' | head -1)
wine "$uninstaller" /S
for _ in $(seq 100); do [ -e "$link" ] || [ -e "$(dirname "$uninstaller")" ] || break; sleep 0.2; done
[ ! -e "$link" ] || fail "the uninstaller left the Start-menu entry"
[ ! -e "$page_link" ] || fail "the uninstaller left the page's Start-menu entry"
[ ! -e "$(dirname "$uninstaller")" ] || fail "the uninstaller left the program folder"
wine reg query "$classes\.mem" >/dev/null 2>&1 && fail "the uninstaller left .MEM's key"
wine reg query "$classes\Varonel.MemFile" >/dev/null 2>&1 && fail "the uninstaller left the type"
wine reg export 'HKCU\Environment' "$work/env-after.reg" /y >/dev/null 2>&1
cmp -s "$work/env-before.reg" "$work/env-after.reg" ||
  fail "the uninstaller did not give PATH back: $(diff "$work/env-before.reg" "$work/env-after.reg" | head -4)"
wine reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Varonel' >/dev/null 2>&1 &&
  fail "the uninstaller left its entry"

# The folder on the user's PATH before the install is theirs: it is there,
# byte for byte, after the install and after the uninstall. An empty REG_SZ
# Path comes back empty, not deleted. A folder holding ';' is refused.
path_round() {  # TYPE DATA: install and uninstall with PATH so; its export unchanged
  wine reg add 'HKCU\Environment' /v Path /t "$1" /d "$2" /f >/dev/null 2>&1
  wine reg export 'HKCU\Environment' "$work/env-before.reg" /y >/dev/null 2>&1
  wine "$setup" /S /PATH || fail "the installer ended with status $? (Path $1 \"$2\")"
  [ "$(reg_value 'HKCU\Environment' Path)" = "${3-$2}" ] ||
    fail "PATH after the install is \"$(reg_value 'HKCU\Environment' Path | tail -c 120)\", not \"${3-$2}\""
  wine "$uninstaller" /S
  for _ in $(seq 100); do [ -e "$link" ] || [ -e "$(dirname "$uninstaller")" ] || break; sleep 0.2; done
  wine reg export 'HKCU\Environment' "$work/env-after.reg" /y >/dev/null 2>&1
  cmp -s "$work/env-before.reg" "$work/env-after.reg" ||
    fail "PATH ($1 \"$2\") not given back: $(diff "$work/env-before.reg" "$work/env-after.reg" | head -4)"
}
path_round REG_EXPAND_SZ "C:\\first;$instdir;C:\\last"
path_round REG_SZ "" "$instdir"
wine reg query 'HKCU\Environment' /v Path 2>/dev/null | grep -q REG_SZ || fail "the empty REG_SZ Path was deleted"
wine reg add 'HKCU\Environment' /v Path /t REG_EXPAND_SZ /d 'C:\first' /f >/dev/null 2>&1
wine "$setup" /S /PATH '/D=C:\Var;onel' && fail "the installer took the folder C:\Var;onel"
[ ! -e "$WINEPREFIX/drive_c/Var;onel" ] || fail "the refused install made C:\Var;onel"
[ "$(reg_value 'HKCU\Environment' Path)" = 'C:\first' ] || fail "the refused install changed PATH"

# 4. Where another program owns .MEM, it keeps it, through both.
wine reg add "$classes\.mem" /ve /d Other.MemFile /f >/dev/null 2>&1
wine "$setup" /S || fail "the installer ended with status $?"
[ "$(reg_value "$classes\.mem")" = "Other.MemFile" ] || fail "the installer took .MEM from its owner"
wine "$uninstaller" /S
for _ in $(seq 100); do [ -e "$link" ] || break; sleep 0.2; done
[ "$(reg_value "$classes\.mem")" = "Other.MemFile" ] || fail "the uninstaller took .MEM from its owner"

# 5. The installer as a user runs it, by keys: the welcome page, the
# licence, the components, the folder, then the end, whose "Run Varonel"
# (ticked) starts the desktop edition.
version=$(basename "$setup" | sed 's/^varonel-\(.*\)-windows-x64-setup.exe$/\1/')
setup_title="Varonel $version Setup"
# Its caption (the title, and on some pages more after it).
setup_page() {
  local w
  w=$(timeout 20 xdotool search --sync --name "^$setup_title" | head -1) || true
  [ -n "$w" ] && xdotool getwindowname "$w"
}
# The texts of the page that shows $1, once it is there (up to 10 seconds).
page_with() {
  for _ in $(seq 50); do
    probe texts "$(setup_page)" >"$work/page" 2>/dev/null || true
    grep -qF "$1" "$work/page" && return 0
    sleep 0.2
  done
  fail "no installer page with \"$1\": $(head -8 "$work/page" | tr '\n' '|')"
  return 1
}
wine "$setup" >"$work/setup.log" 2>&1 &
run=$!
page_with "Welcome to" && ! grep -q "licence" "$work/page" && fail "the welcome says nothing of the licence"
keys "$(setup_page)" Return
page_with "I &Agree" # the licence
keys "$(setup_page)" Return
page_with "SysTreeView32" # the components
keys "$(setup_page)" Return
page_with "&Install" # the folder
keys "$(setup_page)" Return
page_with "Run Varonel" && ! grep -qx "Button: Run Varonel" "$work/page" && fail "\"Run Varonel\" is no check box"
keys "$(setup_page)" Return  # Finish, Run Varonel ticked
probe texts "$main" >/dev/null || fail "\"Run Varonel\" started no Varonel"
keys "$main" alt+f x
wait "$run" || fail "the installer ended with status $?"
wine "$uninstaller" /S
for _ in $(seq 100); do [ -e "$link" ] || break; sleep 0.2; done

if [ "$failures" -gt 0 ]; then
  echo "test_win32_desktop: $failures failed" >&2
  exit 1
fi
echo "test_win32_desktop: all passed"
