"""Saved screens, colour settings and two files compared, in the page in
headless chromium: a generated screen's picture checked pixel by pixel at
known cells, and its text; swatches beside colour settings and none
beside other values; the comparison table for pairs of files, the same
differences as varonel-export --compare gives."""
import json
import os
import subprocess

import pytest

from test_page import EXPORT, MEMGEN, chrome, give, need, open_page, wait, work  # noqa: F401
from test_page_a11y import RUN_AXE, axe  # noqa: F401

# (row, column) -> (byte, attribute); every other cell a blank in grey on
# black. The first four are tests/python/test_screen.py's.
CELLS = {
    (0, 0): (ord("A"), 0x1F),  # bright white on blue
    (0, 79): (0x01, 0x4E),  # a control byte's glyph, yellow on red
    (12, 40): (0xDB, 0xCE),  # a full block, yellow on red, blinking: a bright red background
    (24, 79): (0x9B, 0x70),  # cp437's cent sign, black on grey
    (12, 41): (0x20, 0xC0),  # a blinking blank: bright red
    (5, 10): (0xDF, 0x2E),  # the upper half block: yellow over green
}
PALETTE = ["#000000", "#0000aa", "#00aa00", "#00aaaa", "#aa0000", "#aa00aa", "#aa5500", "#aaaaaa",
           "#555555", "#5555ff", "#55ff55", "#55ffff", "#ff5555", "#ff55ff", "#ffff55", "#ffffff"]
CONTROLS = " ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼"


def screen_bytes():
    data = bytearray(b" \x07" * 2000)
    for (r, c), (byte, attr) in CELLS.items():
        data[2 * (r * 80 + c):2 * (r * 80 + c) + 2] = bytes([byte, attr])
    return bytes(data)


def memgen(path, lines):
    """A .MEM file from memgen's description lines."""
    if not os.access(MEMGEN, os.X_OK):
        need("memgen", "not built at %s" % MEMGEN)
    desc = path + ".txt"
    with open(desc, "w") as f:
        f.write("\n".join(lines) + "\neof\n")
    subprocess.run([MEMGEN, desc, path], check=True)
    return path


def quoted(data):
    return '"' + "".join("\\x%02X" % b for b in data) + '"'


def rgb(colour):
    return [int(colour[i:i + 2], 16) for i in (1, 3, 5)]


PIXEL = """
const g = document.getElementById('screen-canvas').getContext('2d');
return arguments[0].map(([x, y]) => Array.from(g.getImageData(x, y, 1, 1).data.slice(0, 3)));
"""


def test_a_saved_screen_drawn_cell_by_cell(chrome, work):
    prose = ("The quick brown fox jumps over the lazy dog. " * 90)[:4000].encode()
    path = memgen(os.path.join(work, "screens.mem"), [
        "C CSCREEN " + quoted(screen_bytes()),
        "C CPROSE " + quoted(prose),  # 4,000 bytes of text: no screen
        "C CBLANK repeat=4000 \" \"",
    ])
    open_page(chrome)
    give(chrome, path)
    buttons = chrome.find_elements("css selector", "section.file button.show-screen")
    assert [b.get_attribute("aria-label") for b in buttons] == ["Show CSCREEN as the screen it saved"]
    buttons[0].click()
    wait(chrome, "document.getElementById('screen-dialog').open")
    size = chrome.execute_script("const c = document.getElementById('screen-canvas'); return [c.width, c.height]")
    assert size == [720, 400]  # 80 x 25 cells of 9 x 16

    # Backgrounds at a cell's top left corner, which no glyph reaches; the
    # blocks' own pixels.
    def corner(r, c):
        return [c * 9, r * 16]
    probes = {
        "A's background": (corner(0, 0), PALETTE[1]),
        "the glyph's background": (corner(0, 79), PALETTE[4]),
        "a blank": (corner(7, 7), PALETTE[0]),
        "black on grey": (corner(24, 79), PALETTE[7]),
        "blink as a bright background": (corner(12, 41), PALETTE[12]),
        "the full block": ([40 * 9 + 4, 12 * 16 + 8], PALETTE[14]),
        "the half block's top": ([10 * 9 + 4, 5 * 16 + 3], PALETTE[14]),
        "the half block's bottom": ([10 * 9 + 4, 5 * 16 + 12], PALETTE[2]),
    }
    got = chrome.execute_script(PIXEL, [p for p, _ in probes.values()])
    assert dict(zip(probes, got)) == {k: rgb(v) for k, (_, v) in probes.items()}
    # A letter is drawn in its colour: some pixel of A's cell is bright white.
    cell = chrome.execute_script(
        "return Array.from(document.getElementById('screen-canvas').getContext('2d')"
        ".getImageData(0, 0, 9, 16).data)")
    assert [255, 255, 255] in [cell[i:i + 3] for i in range(0, len(cell), 4)]

    # Its text, cp437's glyphs, as Python's varonel.Screen gives it.
    text = chrome.execute_script("return document.querySelector('#screen-dialog .screen-text').textContent")
    rows = text.split("\n")
    assert len(rows) == 25
    assert rows[0] == "A" + " " * 78 + "☺" and rows[24][79] == "¢" and rows[12][40] == "█"
    chrome.save_screenshot(os.path.join(work, "saved-screen.png"))
    chrome.find_element("css selector", "#screen-dialog button").click()
    wait(chrome, "!document.getElementById('screen-dialog').open")
    assert chrome.switch_to.active_element == buttons[0]  # focus back where it was
    # The key opens it as well.
    buttons[0].send_keys("\n")
    wait(chrome, "document.getElementById('screen-dialog').open")
    chrome.find_element("css selector", "#screen-dialog button").click()


SWATCHES = """
return Array.from(document.querySelectorAll('section.file tbody tr:not(.spacer)'), tr => [
  tr.cells[0].textContent,
  Array.from(tr.querySelectorAll('.swatch'), s => [s.getAttribute('aria-label'),
    getComputedStyle(s).color, getComputedStyle(s).backgroundColor])]);
"""


def css(colour):
    return "rgb(%d, %d, %d)" % tuple(rgb(colour))


def test_swatches_beside_colour_settings(chrome, work):
    path = memgen(os.path.join(work, "colours.mem"), [
        'C CCOLOR "W+/B,N/W,,GR+*/R"',
        'C CPLAIN "N/A"',
        'C CFLAG "N"',
        'C CDATE "12/31/1999"',
    ])
    open_page(chrome)
    give(chrome, path)
    rows = dict(chrome.execute_script(SWATCHES))
    assert rows["CPLAIN"] == rows["CFLAG"] == rows["CDATE"] == []
    assert rows["CCOLOR"] == [
        ["W+/B: white on blue", css(PALETTE[15]), css(PALETTE[1])],
        ["N/W: black on light grey", css(PALETTE[0]), css(PALETTE[7])],
        ["an empty slot", "rgb(74, 74, 74)", "rgba(0, 0, 0, 0)"],
        ["GR+*/R: yellow on bright red (blinking)", css(PALETTE[14]), css(PALETTE[12])],
    ]


BASE = ['C CNAME "Smith"', "N NTOTAL 12.5", "L LOK T"]
PAIRS = {
    "identical": (BASE, BASE),
    "added": (BASE, BASE + ['C CNEW "x"']),
    "removed": (BASE, BASE[1:]),
    "changed-value": (BASE, ['C CNAME "Smyth"'] + BASE[1:]),
    "changed-type": (BASE, [BASE[0], 'C NTOTAL "12.5"', BASE[2]]),
    "arrays": (["bit7 off", "A AGRID 1x2", 'C AGRID "a"', "N AGRID 1"],
               ["bit7 off", "A AGRID 2x2", 'C AGRID "a"', "N AGRID 2", 'C AGRID "c"', "L AGRID F"]),
}

COMPARED = """
return [document.getElementById('compare-status').textContent,
        document.getElementById('compare-table').hidden,
        Array.from(document.querySelectorAll('#compare-rows tr'), tr => Array.from(tr.cells, td => td.textContent))];
"""


def shown(value, kind):
    if value is None:
        return ""
    if kind == "L":
        return ".T." if value else ".F."
    if kind == "A" and isinstance(value, dict):
        return "array of %d" % value["rows"] + (" × %d" % value["columns"] if value["columns"] else "")
    return value if isinstance(value, str) else json.dumps(value)


@pytest.mark.parametrize("case", PAIRS)
def test_two_files_compared_in_a_table(chrome, work, case):
    old, new = PAIRS[case]
    a = memgen(os.path.join(work, case + "-a.mem"), old)
    b = memgen(os.path.join(work, case + "-b.mem"), new)
    records = [json.loads(line) for line in subprocess.run(
        [EXPORT, "--compare", "--format=jsonl", a, b], capture_output=True, check=False).stdout.splitlines()]
    open_page(chrome)
    give(chrome, a, b)
    wait(chrome, "!document.getElementById('compare').hidden")
    chrome.find_element("id", "compare-run").click()
    wait(chrome, "/[.]$/.test(document.getElementById('compare-status').textContent)")
    status, hidden, rows = chrome.execute_script(COMPARED)
    expected = [[r["change"], r["name"] + ("[%s]" % ",".join(map(str, r["index"])) if r["index"] else ""),
                 r["old_type"] or "", shown(r["old"], r["old_type"]), r["new_type"] or "",
                 shown(r["new"], r["new_type"])] for r in records]
    assert rows == expected
    assert (case == "identical") == (rows == []) == hidden
    if case == "identical":
        assert status.endswith("hold the same variables with the same values.")
    else:
        assert "added" in status and "removed" in status


@pytest.mark.parametrize("scheme", ["light", "dark"])
@pytest.mark.parametrize("size", [(1280, 900), (390, 844)], ids=["wide", "phone"])
def test_screens_swatches_and_compare_pass_axe(chrome, work, axe, scheme, size):
    """axe-core over the page with what this file's features add on view:
    a saved screen's button and its dialog open, swatches of every colour
    (black on black among them), the comparison's controls and table."""
    path = memgen(os.path.join(work, "reach.mem"), [
        "C CSCREEN " + quoted(screen_bytes()),
        'C CCOLOR "N/N,W+/B,GR+*/R,,B/B"',
    ])
    other = memgen(os.path.join(work, "reach2.mem"), ['C CCOLOR "W/N"', "N NTOTAL 12.5"])
    chrome.execute_cdp_cmd("Emulation.setEmulatedMedia", {"features": [{"name": "prefers-color-scheme", "value": scheme}]})
    chrome.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                           {"width": size[0], "height": size[1], "deviceScaleFactor": 1, "mobile": size[0] < 600})
    try:
        open_page(chrome)
        give(chrome, path, other)
        wait(chrome, "!document.getElementById('compare').hidden")
        chrome.execute_script("document.getElementById('compare-run').click()")
        wait(chrome, "/[.]$/.test(document.getElementById('compare-status').textContent)")
        chrome.execute_script(axe)
        assert chrome.execute_async_script(RUN_AXE) == []
        chrome.execute_script("document.querySelector('section.file button.show-screen').click()")
        wait(chrome, "document.getElementById('screen-dialog').open")
        assert chrome.execute_async_script(RUN_AXE) == []
    finally:
        chrome.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})
        chrome.execute_cdp_cmd("Emulation.setEmulatedMedia", {"features": []})
