"""The real varonel program as a screen reader and a keyboard user meet it:
its accessible tree read over AT-SPI, keys typed with xdotool (XTest), the
screen read back with xwd. Run by test_accessible.sh inside a virtual X
display with a session bus and a window manager.

Usage: accessible_play.py VARONEL WORKDIR   (WORKDIR holds SHORT.MEM and sub/)
"""
import os
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

varonel, work = sys.argv[1], sys.argv[2]
failures = []


def check(ok, what):
    print(("ok    " if ok else "FAIL  ") + what)
    if not ok:
        failures.append(what)


def wait_for(find, what, timeout=20.0):
    end = time.time() + timeout
    while time.time() < end:
        found = find()
        if found:
            return found
        time.sleep(0.1)
    print("FAIL  no " + what)
    dump()
    sys.exit(1)


def key(*keys):
    subprocess.run(["xdotool", "key", "--delay", "60", *keys], check=True)
    time.sleep(0.4)


def typed(text):
    subprocess.run(["xdotool", "type", "--delay", "40", text], check=True)
    time.sleep(0.3)


def app():
    desk = Atspi.get_desktop(0)
    for i in range(desk.get_child_count()):
        a = desk.get_child_at_index(i)
        if a is not None and a.get_name() == "varonel":
            return a
    return None


def walk(node, depth=0):
    if node is None:
        return
    yield node, depth
    if depth > 12:
        return
    for i in range(node.get_child_count()):
        yield from walk(node.get_child_at_index(i), depth + 1)


def nodes(role=None, name=None, under=None):
    out = []
    for n, _ in walk(under or app()):
        try:
            if (role is None or n.get_role_name() == role) and (name is None or n.get_name() == name):
                out.append(n)
        except gi.repository.GLib.Error:
            pass
    return out


def one(role, name, under=None):
    found = nodes(role, name, under)
    return found[0] if found else None


def has(node, state):
    return node.get_state_set().contains(state)


def dump():
    a = app()
    for n, d in walk(a) if a else []:
        print("      " + "  " * d + "%s %r" % (n.get_role_name(), n.get_name()))


def screen(title):
    """The window of that title (a regular expression) as xwd reads it,
    through netpbm, with its place on the screen: pixel() takes screen
    coordinates. (A capture of the root window shows a dialog black.)"""
    win = subprocess.run(["xdotool", "search", "--name", title], check=True,
                         capture_output=True, text=True).stdout.split()[0]
    info = subprocess.run(["xwininfo", "-id", win], check=True, capture_output=True,
                          text=True).stdout
    left = int(info.split("Absolute upper-left X:")[1].split()[0])
    top = int(info.split("Absolute upper-left Y:")[1].split()[0])
    xwd = subprocess.run(["xwd", "-id", win, "-silent"], check=True, capture_output=True).stdout
    ppm = subprocess.run(["xwdtopnm"], input=xwd, check=True, capture_output=True).stdout
    fields, pos = [], 0
    while len(fields) < 4:  # P6, width, height, maxval
        while ppm[pos : pos + 1].isspace():
            pos += 1
        start = pos
        while not ppm[pos : pos + 1].isspace():
            pos += 1
        fields.append(ppm[start:pos])
    width, height = int(fields[1]), int(fields[2])
    size = 2 if int(fields[3]) > 255 else 1  # xwdtopnm may write 16-bit samples
    return width, height, size, ppm[pos + 1 :], left, top


def pixel(shot, x, y):
    width, _, size, data, left, top = shot
    i = 3 * size * ((y - top) * width + x - left)
    return data[i : i + 3 * size]


def extents(node):
    e = node.get_extents(Atspi.CoordType.SCREEN)
    return e.x, e.y, e.width, e.height


def column_starts(shot, x, y, w, h):
    """Where ink starts after a blank run of two spaces or more, along the
    band of one line: the starts of the line's columns. The current line's
    outline, at the band's edges, is left out."""
    background = pixel(shot, x + w - 8, y + h // 2)
    starts, blank = [], 99
    for cx in range(x + 4, x + w - 8):
        ink = any(pixel(shot, cx, cy) != background for cy in range(y + 3, y + h - 3))
        if ink and blank >= 7:
            starts.append(cx)
        blank = 0 if ink else blank + 1
    return starts


os.chdir(work)
env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb")
env.pop("WAYLAND_DISPLAY", None)
program = subprocess.Popen([varonel, "SHORT.MEM"], env=env)
try:
    frame = wait_for(lambda: app() and one("frame", "Varonel - SHORT.MEM"), "main frame")
    listbox = wait_for(lambda: one("list", "Variables", frame), "list named Variables")
    win = subprocess.run(["xdotool", "search", "--sync", "--name", "^Varonel - SHORT.MEM$"],
                         check=True, capture_output=True, text=True).stdout.split()[0]
    subprocess.run(["xdotool", "windowmove", win, "0", "0", "windowsize", win, "640", "420"],
                   check=True)
    subprocess.run(["xdotool", "windowactivate", "--sync", win], check=False)
    time.sleep(0.8)

    # The window, the list and the menus as a reader names them.
    check(frame.get_role_name() == "frame", "the main window is a frame named by its caption")
    items = [listbox.get_child_at_index(i).get_name() for i in range(listbox.get_child_count())]
    check(items[:3] == ["A           \t( L,   1)\t  .T.", "ARR         \t( A,  2.0)  ",
                        "ARR[1]      \t( C,   1)\t  'x'"],
          "the list's lines, an array's elements under it with their indexes: %r" % items[:3])
    names = [n.get_name() for n in nodes("menu item", None, frame)]
    check("Open..." in names and "Undo" in names and not any("\t" in n for n in names),
          "menu items are named without the TAB and the shortcut: %r" % names)
    open_item = one("menu item", "Open...", frame)
    # The item's Action interface: its one action and that action's key.
    binding = open_item.get_key_binding(0) if open_item and open_item.get_n_actions() else ""
    check("Ctrl+O" in binding, "Open... has Ctrl+O as its shortcut: %r" % binding)

    # Columns line up, whatever the width of a name or a value.
    shot = screen("^Varonel - SHORT.MEM$")
    rows = [listbox.get_child_at_index(i) for i in range(listbox.get_child_count())]
    starts = [(r.get_name().split()[0], column_starts(shot, *extents(r))) for r in rows]
    second = {s[1] for _, s in starts if len(s) > 1}
    last = {s[3] for n, s in starts if len(s) == 4}  # the value column, where a line has one
    check(len(starts) == 8 and len(second) == 1 and len(last) == 1,
          "the type column and the value column start at one place in every line: %r" % starts)

    # Left and Right move between the menus of an open menu.
    key("alt+f")
    file_item, edit_item = one("menu item", "File", frame), one("menu item", "Edit", frame)
    check(has(file_item, Atspi.StateType.SELECTED), "Alt+F opens File")
    key("Right")
    check(has(edit_item, Atspi.StateType.SELECTED) and not has(file_item, Atspi.StateType.SELECTED),
          "Right moves to Edit")
    key("Left")
    check(has(file_item, Atspi.StateType.SELECTED), "Left moves back to File")
    key("Escape", "Escape")

    # The Open dialog: its role, its controls named by their labels.
    key("ctrl+o")
    dialog = wait_for(lambda: one("dialog", "Open "), "Open dialog")
    field = one("text", "Open File Name:", dialog)
    files = one("list", "Files in", dialog)
    cancel = one("push button", "Cancel", dialog)
    check(field is not None and files is not None and cancel is not None,
          "the name field and the file list are named by their labels")
    check(field is not None and has(field, Atspi.StateType.FOCUSED), "the name field has the focus")
    if cancel is None:
        raise SystemExit(1)

    # Tab reaches Cancel, and the button shows that it has the focus.
    x, y, w, h = extents(cancel)
    shot = screen("^Open $")
    before = [pixel(shot, cx, cy) for cx in range(x, x + w) for cy in range(y, y + h)]
    key("Tab", "Tab", "Tab")
    check(has(cancel, Atspi.StateType.FOCUSED), "three Tabs put the focus on Cancel")
    time.sleep(0.3)
    shot = screen("^Open $")
    after = [pixel(shot, cx, cy) for cx in range(x, x + w) for cy in range(y, y + h)]
    changed = sum(1 for a, b in zip(before, after) if a != b)
    check(changed > 2 * (w + h), "Cancel is drawn otherwise with the focus (%d pixels)" % changed)

    # A folder typed into the name field is opened, as a pattern would be.
    key("shift+Tab", "shift+Tab", "shift+Tab")
    check(has(field, Atspi.StateType.FOCUSED), "Shift+Tab comes back to the name field")
    typed("sub")
    key("Return")
    time.sleep(0.5)
    listed = wait_for(lambda: [files.get_child_at_index(i).get_name()
                               for i in range(files.get_child_count())
                               if files.get_child_at_index(i).get_name() == "INNER.MEM"]
                      and [files.get_child_at_index(i).get_name()
                           for i in range(files.get_child_count())], "INNER.MEM listed", 10)
    check("SHORT.MEM" not in listed, "the list shows the typed folder: %r" % listed)
    check(one("label", os.path.join(os.path.realpath(work), "sub"), dialog) is not None,
          "the directory text names the folder")
    check(not nodes("alert") and field.get_text(0, -1) == "*.mem",
          "no message, and the name field holds the pattern again")
    key("End", "shift+Home")
    typed("INNER")
    key("Return")
    wait_for(lambda: one("frame", "Varonel - INNER.mem"), "INNER loaded from the folder", 10)
    check(True, "a name typed after it opens the file in that folder")
finally:
    program.terminate()
    program.wait(10)

if failures:
    dump()
    print("%d failed" % len(failures))
    sys.exit(1)
