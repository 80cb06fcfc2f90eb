"""The value types the native reader hands out: Entry, JulianDay, MemError,
MemWarning.

They live in a module of their own so that the native part can build them
directly, without importing the package that imports it.
"""


import os
from typing import Any, NamedTuple, Optional, Tuple


def shown(name: str) -> str:
    """A name for a terminal: each byte of it that is not printable ASCII as
    <HH>, as the programs show names, so that no control byte of a file's
    name reaches the terminal."""
    return "".join(chr(b) if 0x20 <= b < 0x7F else f"<{b:02X}>" for b in os.fsencode(name))


class Entry(NamedTuple):
    """One variable of a .MEM file, with the fields of its 32-byte header.

    name
        the name, decoded through the code page (its bytes up to the first
        NUL of its 11)
    type
        the type letter: the type byte with bit 7 cleared ("C", "N", "D",
        "L", "T", or any other character)
    value
        the typed value: str (bytes with raw=True) for C and H, float for
        N, decimal.Decimal for Y (exact, four decimals), datetime.date or
        None for D, bool for L, datetime.datetime or None for T, None for
        a null ('0') and any other type; a day that datetime cannot hold
        is a JulianDay
    type_byte
        the type byte as stored (0 to 255)
    width, decimals
        header bytes 16 and 17 as stored (a number's declared width and
        decimals; for C the low and high byte of the stored length)
    offset
        where the entry's header starts in the file
    stored_length
        the value bytes the entry takes in the file
    truncated
        the file ends inside the value (the value is then None, or the
        characters that are there)
    name_valid
        the name is a well-formed variable name
    raw
        the value's bytes as stored (for C without the terminator)
    special
        why a value is missing or not a plain number: None, "empty",
        "nan", "inf", "-inf", "out_of_range" or "truncated"
    shape
        an array's entry (type "A", as FoxPro writes one): (rows, columns),
        columns 0 for one dimension; None for any other entry
    index
        an array's element (the entries behind its array's entry, with its
        name): (i,) for one dimension, (row, column) for two, from 1; None
        for any other entry
    """

    name: str
    type: str
    value: Any
    type_byte: int
    width: int
    decimals: int
    offset: int
    stored_length: int
    truncated: bool
    name_valid: bool
    raw: bytes
    special: Optional[str]
    shape: Optional[Tuple[int, int]] = None
    index: Optional[Tuple[int, ...]] = None


class JulianDay(int):
    """A day that datetime.date cannot hold, as its Julian day number.

    A D or T value is a JulianDay instead of a date when its calendar date
    lies outside years 1 to 9999, when it is 29 February of a year that is
    a leap year only in the Julian calendar (1500, 1300, ... : days before
    15 October 1582 are dated in the Julian calendar, as the viewers and
    the export date them), or when the day number has no calendar date at
    all. It is the int of the day number (day 0 is 1 January 4713 BC), with
    the calendar date the viewers show in year, month and day (None when
    there is none) and, for a timestamp, the millisecond of the day.
    """

    year: Optional[int]
    month: Optional[int]
    day: Optional[int]
    millisecond: Optional[int]

    def __new__(
        cls,
        julian_day: int,
        year: Optional[int] = None,
        month: Optional[int] = None,
        day: Optional[int] = None,
        millisecond: Optional[int] = None,
    ) -> "JulianDay":
        self = super().__new__(cls, julian_day)
        self.year = year
        self.month = month
        self.day = day
        self.millisecond = millisecond
        return self

    def __repr__(self) -> str:
        parts = [str(int(self))]
        if self.year is not None:
            parts += [str(self.year), str(self.month), str(self.day)]
        if self.millisecond is not None:
            parts.append(f"millisecond={self.millisecond}")
        return f"JulianDay({', '.join(parts)})"

    def __reduce__(self):
        return (JulianDay, (int(self), self.year, self.month, self.day, self.millisecond))


class MemError(ValueError):
    """A .MEM file's bytes could not be read as asked: with errors="strict",
    a name or character value with bytes the code page cannot map; with
    strict=True, a file that does not look like a .MEM file.

    filename is the file's path as given (None for bytes in memory), name
    the variable's name (with U+FFFD for the bytes that did not decode;
    None for a file that does not look like a .MEM file) and offset where
    the entry's header starts in the file. str() shows each byte of the
    file name that is not printable ASCII as <HH>.
    """

    def __init__(
        self,
        message: str,
        filename: Optional[str] = None,
        name: Optional[str] = None,
        offset: Optional[int] = None,
    ) -> None:
        super().__init__(message)
        self.message = message
        self.filename = filename
        self.name = name
        self.offset = offset

    def __str__(self) -> str:
        if self.filename is None:
            return self.message
        return f"{shown(self.filename)}: {self.message}"


class MemWarning(UserWarning):
    """What the export warns of: a file that does not look like a .MEM file
    (from an offset, and why), or bytes written as U+FFFD."""
