"""Saved screens (varonel.Screen) and colour settings (varonel.colours):
a generated screen's cells as text, attributes, ANSI and HTML; the long
sample's 4,000 characters of text not taken for a screen; colour settings
and strings that are not."""

import pytest

import varonel
from conftest import DATA, char, mem

# Known cells: (row, column) -> (byte, attribute); every other cell is a
# blank in grey on black. The page's test draws the same.
CELLS = {
    (0, 0): (ord("A"), 0x1F),  # bright white on blue
    (0, 79): (0x01, 0x4E),  # a control byte's glyph, yellow on red
    (12, 40): (0xDB, 0xCE),  # a full block, yellow on red, blinking
    (24, 79): (0x9B, 0x70),  # cp437's cent sign, cp850's o with a stroke; black on grey
}


def screen_bytes(rows=25):
    data = bytearray(b" \x07" * (80 * rows))
    for (r, c), (byte, attr) in CELLS.items():
        data[2 * (r * 80 + c)] = byte
        data[2 * (r * 80 + c) + 1] = attr
    return bytes(data)


def test_a_generated_screen_cell_by_cell():
    file = mem(char("CSCREEN", screen_bytes()))
    entry = next(iter(varonel.MemFile.from_bytes(file)))
    # The same picture from the Entry, from raw bytes and from load()'s str.
    for value in (entry, entry.raw, varonel.loads(file)["CSCREEN"]):
        s = varonel.Screen(value)
        assert (s.rows, s.columns) == (25, 80)
        assert s.cell(0, 0) == ("A", 0x1F)
        assert s.cell(0, 79) == ("☺", 0x4E)
        assert s.cell(12, 40) == ("█", 0xCE)
        assert s.cell(24, 79) == ("¢", 0x70)
        assert s.cell(5, 5) == (" ", 0x07)
        assert s.text[0] == "A" + " " * 78 + "☺"
        assert s.attributes[12][39:42] == bytes([0x07, 0xCE, 0x07])
    assert str(s).count("\n") == 24
    assert varonel.Screen(entry.raw, encoding="cp850").cell(24, 79) == ("ø", 0x70)
    assert varonel.Screen(screen_bytes(43)).rows == 43


def test_the_screen_for_a_terminal_and_a_notebook():
    s = varonel.Screen(screen_bytes())
    rows = s.ansi().split("\n")
    assert len(rows) == 25
    assert rows[0].startswith("\x1b[0;97;44mA\x1b[0;37;40m ")  # bright white on blue
    assert rows[0].endswith("\x1b[0;93;41m☺\x1b[0m")  # yellow on red
    assert "\x1b[0;93;101m█" in rows[12]  # blink as a bright background
    assert "\x1b[0;93;41;5m█" in s.ansi(blink="blink").split("\n")[12]
    with pytest.raises(ValueError):
        s.ansi(blink="no")
    html = s._repr_html_()
    assert '<span style="color:#ffffff;background:#0000aa">A</span>' in html
    assert '<span style="color:#ffff55;background:#ff5555">█</span>' in html
    # Text from the value is escaped.
    data = bytearray(screen_bytes())
    data[2 * 100] = ord("<")
    assert "&lt;" in varonel.Screen(bytes(data))._repr_html_()


def test_what_is_not_a_screen():
    text_4000 = next(e for e in varonel.MemFile(DATA / "long.mem", raw=True) if len(e.raw) == 4000)
    assert varonel.Screen.shape(text_4000) is None
    for value in (text_4000.raw, b" \x07" * 1999, b" " * 4000, b"\0" * 4000, "ab" * 2000):
        assert varonel.Screen.shape(value) is None
        with pytest.raises(ValueError, match="do not read as a saved screen"):
            varonel.Screen(value)
    with pytest.raises(TypeError):
        varonel.Screen(4000)


@pytest.mark.parametrize(
    "text, pairs",
    [
        ("W+/B", [(7, 1, True, False)]),
        ("N/W,GR+*/R", [(0, 7, False, False), (6, 4, True, True)]),
        ("w/b,,n/bg*", [(7, 1, False, False), None, (0, 3, False, True)]),
        ("15/1", [(7, 1, True, False)]),
    ],
)
def test_colour_settings(text, pairs):
    got = varonel.colours(text)
    assert [None if p is None else tuple(p) for p in got] == pairs


def test_a_colour_as_an_attribute_and_text():
    pair = varonel.colours("GR+*/R")[0]
    assert pair.attribute == 0xCE  # the blinking block of the screen above
    assert str(pair) == "GR+*/R"


@pytest.mark.parametrize("text", ["", "N", "W+", "Y/N", "W/B/G", "N/A", "12/31/1999", "W/B;N/W"])
def test_strings_that_are_not_colour_settings(text):
    with pytest.raises(ValueError, match="not a colour setting"):
        varonel.colours(text)
