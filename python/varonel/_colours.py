"""Colour settings (SET COLOR TO): "W+/B,N/W,GR+*/R" as pairs. What parses
as one is the library's rule (docs/format.md, "Saved screens and colour
settings")."""

from __future__ import annotations

from typing import List, NamedTuple, Optional

from ._varonel import _colours

LETTERS = ("N", "B", "G", "BG", "R", "RB", "GR", "W")


class Colour(NamedTuple):
    """One pair of a colour setting: foreground and background 0 to 7
    (N B G BG R RB GR W), bright ('+') and blink ('*')."""

    foreground: int
    background: int
    bright: bool
    blink: bool

    @property
    def attribute(self) -> int:
        """The pair as a text-mode attribute byte, as a saved screen holds it."""
        return self.foreground | self.bright << 3 | self.background << 4 | self.blink << 7

    def __str__(self) -> str:
        marks = ("+" if self.bright else "") + ("*" if self.blink else "")
        return f"{LETTERS[self.foreground]}{marks}/{LETTERS[self.background]}"


def colours(text: str) -> List[Optional[Colour]]:
    """The pairs of a colour setting, in order; None for an empty slot
    ("W/B,,N/W"). ValueError when text is not a colour setting: pairs
    FOREGROUND[/BACKGROUND] separated by commas, at least one with its '/'."""
    if not isinstance(text, str):
        raise TypeError(f"colours() reads a str, not {type(text).__name__}")
    pairs = _colours(text)
    if pairs is None:
        raise ValueError(f"not a colour setting: {text!r}")
    return [None if p[0] < 0 else Colour(*p) for p in pairs]


def is_colours(text: object) -> bool:
    """Whether text parses as a colour setting."""
    return isinstance(text, str) and _colours(text) is not None
