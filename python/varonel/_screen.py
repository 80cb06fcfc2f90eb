"""Saved screens: a character value that holds a text screen (SAVE SCREEN
TO), as rows of text and attributes, HTML for notebooks and ANSI for
terminals. Whether a value is a screen is the library's rule
(docs/format.md, "Saved screens")."""

from __future__ import annotations

import html
from typing import Any, List, Optional, Tuple, Union

from ._types import Entry
from ._varonel import _screen_shape

# The 16 colours of the text modes' attributes, as VGA shows them; the page
# draws with the same.
PALETTE = (
    "#000000", "#0000aa", "#00aa00", "#00aaaa", "#aa0000", "#aa00aa", "#aa5500", "#aaaaaa",
    "#555555", "#5555ff", "#55ff55", "#55ffff", "#ff5555", "#ff55ff", "#ffff55", "#ffffff",
)

# What the display's font draws for the bytes below 0x20 and 0x7F, which a
# code page leaves as controls.
CONTROL_GLYPHS = " ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼"
DEL_GLYPH = "⌂"

# The ANSI colour order (red is 1) from the attribute's (blue is 1).
_ANSI = (0, 4, 2, 6, 1, 5, 3, 7)


def _bytes_of(value: Any, encoding: str) -> bytes:
    if isinstance(value, Entry):
        return bytes(value.raw)
    if isinstance(value, str):
        # A value decoded through a code page goes back through the same one.
        return value.encode("cp437" if encoding == "auto" else encoding)
    if isinstance(value, (bytes, bytearray, memoryview)):
        return bytes(value)
    raise TypeError(f"a screen is made of bytes, a str or an Entry, not {type(value).__name__}")


def _glyph(byte: int, encoding: str) -> str:
    if byte < 0x20:
        return CONTROL_GLYPHS[byte]
    if byte == 0x7F:
        return DEL_GLYPH
    try:
        return bytes([byte]).decode(encoding)
    except (UnicodeDecodeError, LookupError):
        return "\ufffd"


class Screen:
    """A saved text screen: Screen(value, encoding="cp437").

    value is a character value's bytes (load() with raw=True, or
    Entry.raw), the str load() gives (encoded back through encoding), or an
    Entry. ValueError when it does not read as a screen: 2 x 80 x 25, 43 or
    50 bytes of character and attribute pairs (Screen.shape(value) asks
    without raising).

    rows, columns: its size; text: the rows as str, each byte a glyph of the
    code page (the display's glyphs for the controls); attributes: the rows'
    attribute bytes (bits 0-3 foreground, 4-6 background, 7 blink);
    cell(row, column): (character, attribute). str() is the text; ansi() a
    form for terminals; in a notebook it shows as the picture.
    """

    def __init__(self, value: Union[bytes, bytearray, memoryview, str, Entry], encoding: str = "cp437"):
        data = _bytes_of(value, encoding)
        shape = _screen_shape(data)
        if shape is None:
            raise ValueError(
                f"{len(data)} bytes that do not read as a saved screen "
                "(2 x 80 x 25, 43 or 50 bytes of characters and attributes in a few colours)"
            )
        self.rows, self.columns = shape
        self.encoding = "cp437" if encoding == "auto" else encoding
        self.data = data
        width = 2 * self.columns
        lines = [data[r * width:(r + 1) * width] for r in range(self.rows)]
        self.attributes: List[bytes] = [line[1::2] for line in lines]
        self.text: List[str] = ["".join(_glyph(b, self.encoding) for b in line[0::2]) for line in lines]

    @staticmethod
    def shape(value: Any, encoding: str = "cp437") -> Optional[Tuple[int, int]]:
        """(rows, columns) when value reads as a saved screen, else None."""
        try:
            return _screen_shape(_bytes_of(value, encoding))
        except (TypeError, UnicodeEncodeError, LookupError):
            return None

    def cell(self, row: int, column: int) -> Tuple[str, int]:
        return self.text[row][column], self.attributes[row][column]

    def __str__(self) -> str:
        return "\n".join(self.text)

    def __repr__(self) -> str:
        return f"<varonel.Screen {self.columns}x{self.rows}>"

    def _runs(self, row: int):
        """The row's runs of one attribute: (attribute, text)."""
        attrs, text = self.attributes[row], self.text[row]
        start = 0
        for c in range(1, self.columns + 1):
            if c == self.columns or attrs[c] != attrs[start]:
                yield attrs[start], text[start:c]
                start = c

    def ansi(self, blink: str = "bright") -> str:
        """The screen for a terminal of 16 colours: SGR codes, each row reset
        at its end. blink="bright" shows bit 7 as a bright background (as
        most displays were set), "blink" as blinking."""
        if blink not in ("bright", "blink"):
            raise ValueError('blink is "bright" or "blink"')
        out = []
        for r in range(self.rows):
            line = []
            for a, text in self._runs(r):
                fg, bg, bit7 = a & 0x0F, (a >> 4) & 7, a >> 7
                codes = [(90 if fg & 8 else 30) + _ANSI[fg & 7]]
                if bit7 and blink == "bright":
                    codes.append(100 + _ANSI[bg])
                else:
                    codes.append(40 + _ANSI[bg])
                    if bit7:
                        codes.append(5)
                line.append(f"\x1b[0;{';'.join(map(str, codes))}m{text}")
            out.append("".join(line) + "\x1b[0m")
        return "\n".join(out)

    def _repr_html_(self) -> str:
        """The picture for notebooks: a <pre> of coloured runs, blink shown
        as a bright background."""
        rows = []
        for r in range(self.rows):
            spans = []
            for a, text in self._runs(r):
                bg = ((a >> 4) & 7) | (8 if a & 0x80 else 0)
                spans.append(
                    f'<span style="color:{PALETTE[a & 0x0F]};background:{PALETTE[bg]}">'
                    f"{html.escape(text)}</span>"
                )
            rows.append("".join(spans))
        return (
            '<pre class="varonel-screen" style="font-family:monospace;line-height:1;'
            'display:inline-block;background:#000;padding:0;margin:0">' + "\n".join(rows) + "</pre>"
        )
