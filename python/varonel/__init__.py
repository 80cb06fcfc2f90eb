"""Reading the memory-variable files (.MEM) that dBase III, Clipper, FoxPro,
Visual FoxPro, Harbour and Visual dBase programs write with SAVE TO.

    >>> import varonel
    >>> varonel.load("CUSTOMER.MEM")
    {'CUSTNAME': 'Smith & Sons', 'BALANCE': 1234.56, 'LASTORDER': datetime.date(2024, 1, 1), ...}
    >>> for entry in varonel.MemFile("CUSTOMER.MEM"):
    ...     print(entry.name, entry.type, entry.value)

load() gives a dict of names and values; MemFile streams Entry records
with every field of each variable's header; to_dataframe() puts one or
more files into a pandas DataFrame.

Screen(value) shows a character value that holds a saved text screen
(SAVE SCREEN TO: 4,000 bytes of characters and attributes) as rows of text
and attributes, ANSI for a terminal and a picture in a notebook;
colours(text) parses a colour setting ("W+/B,N/W") into pairs; compare(a,
b) lists what was added, removed and changed between two files.

Values by type letter:

    C  str, decoded through the code page (bytes with raw=True)
    N  float (NaN and the infinities included)
    D  datetime.date; None for an empty date
    L  bool
    T  datetime.datetime, to the millisecond; None for 0.0
    A  (FoxPro's arrays) load() gives a list of the elements, a list of
       rows for two dimensions; MemFile yields the array's entry (its
       shape in Entry.shape) and then each element with Entry.index
    other types: None, with the value's bytes in Entry.raw

Dates before 15 October 1582 are in the Julian calendar, as the viewers
show them. A day that datetime.date cannot hold is a JulianDay (an int,
the Julian day number), never an exception. A value cut off by the end of
the file is None (a character value keeps what is there), with
Entry.truncated set.

A source is a path (str, bytes or os.PathLike, opened as given, or found
as dravell finds it with default_ext=True: ".MEM" added to a name without
a dot, the name matched without regard to case) or a binary file object (an
open file, io.BytesIO, a zipfile member); loads() reads bytes in memory.

Names and character values are decoded from cp437 unless another code page
is named: cp850, cp852, cp866, cp1252, latin1, utf-8 or any name iconv
knows, or "auto": the built-in page the file's text reads best in
(MemFile.decoded_as and decoded_reason say which and why). Which program's
layout a file holds is MemFile.dialect ("dbase", "foxpro", "harbour" or
"unknown", with dialect_reason). With errors="replace" (the default, as the export) a byte that the
code page cannot map becomes U+FFFD and a MemWarning says so once per
file; with errors="strict" it raises MemError, which names the file, the
variable and its offset. A file that does not look like a .MEM file (junk
entries from some offset on) gives a MemWarning with the export's words;
with strict=True it raises MemError, and MemFile.verdict holds the words.
A file that cannot be opened raises the OSError that open() would
(FileNotFoundError, PermissionError, IsADirectoryError). Any bytes at all
are read without harm: a damaged file gives entries as far as its bytes go.
"""

from __future__ import annotations

import os
from typing import Any, Optional, Union

from . import _sources
from ._types import Entry, JulianDay, MemError, MemWarning
from ._varonel import DEFAULT_ENCODING, MemFile, __version__, library_version, load, loads
from ._colours import Colour, colours
from ._compare import Difference, Differences, compare
from ._screen import Screen

__all__ = [
    "Entry",
    "JulianDay",
    "MemError",
    "MemWarning",
    "MemFile",
    "load",
    "loads",
    "to_dataframe",
    "library_version",
    "Screen",
    "Colour",
    "colours",
    "Difference",
    "Differences",
    "compare",
]

PathArg = Union[str, bytes, "os.PathLike[str]", "os.PathLike[bytes]"]

# The wide frame's index: longer than the 11 bytes a variable's name can
# hold, so no column can ever have its name.
WIDE_INDEX = "varonel.file"


def _typed(pd: Any, column: Any) -> Any:
    """A wide column in the narrowest dtype that holds all its values."""
    import datetime

    values = column.dropna()
    if values.empty:
        return column
    kinds = {type(v) for v in values}
    if kinds <= {datetime.date, datetime.datetime}:
        try:
            # Out of datetime64's years (1677 to 2262) the column stays object.
            return pd.to_datetime(column, errors="raise")
        except (ValueError, OverflowError, pd.errors.OutOfBoundsDatetime):
            return column
    if kinds == {float}:
        return column.astype("float64")
    if kinds == {bool}:
        return column.astype("bool" if len(values) == len(column) else "boolean")
    return column


def to_dataframe(
    sources: Any,
    encoding: Optional[str] = None,
    errors: str = "replace",
    *,
    raw: bool = False,
    wide: bool = False,
    strict: bool = False,
    default_ext: bool = False,
    recursive: bool = False,
) -> Any:
    """Puts one or more .MEM files into a pandas DataFrame (pandas must be
    installed).

    sources is one source or an iterable of them: a path, a binary file
    object, a directory (its .mem files in any case, in the order
    varonel-export -r walks them; with recursive=True its sub-directories
    too), a glob pattern (recursive lets "**" match sub-directories), or a
    zip, by its path or as a zipfile.ZipFile: its .mem members in any case,
    in that same order, each named ZIP/MEMBER. A directory, pattern or zip
    that holds no .mem file gives a MemWarning ("SOURCE: no .mem file
    there") and adds no row. Every warning is told at the line that called
    to_dataframe.

    By default there is one row per variable, in file order: the column
    "file" (the path as a str, or a file object's name), then every field
    of Entry, with beside "value" the typed columns "number" (float64; a
    currency's too, whose exact decimal.Decimal stays in "value"),
    "date" (datetime64; NaT for a day it cannot hold, which "value" keeps),
    "text" (str, H's too) and "logical" (nullable boolean), each empty where the
    entry is of another type.

    With wide=True there is one row per file, indexed by "varonel.file"
    (a name no variable can have: it is longer than a name's 11 bytes), and
    one column per variable name, in the order the names first occur; a
    name that occurs twice in a file keeps its first value, as in load(),
    and a file without the name has NaN there. A column of dates or
    timestamps is datetime64 where every value fits, numbers float64,
    logicals bool (nullable boolean where a file lacks the name), and
    object only where the values are mixed; an array (FoxPro's) is a
    list in its cell, a list of rows for two dimensions, as load() gives
    it. The long form has an array's entry (its "shape") and then each
    element with its "index", (i,) or (row, column). encoding, errors,
    raw, strict and default_ext are MemFile's.

    Each file's dialect and the code page it was read with (the one
    "auto" chose): in the long form the last two columns, "dialect" and
    "encoding"; in the wide form frame.attrs["dialect"] and
    frame.attrs["encoding"], Series on the frame's index, so that the
    columns stay the variables' names (frame[frame.attrs["dialect"] ==
    "foxpro"] picks FoxPro's files).

    frame.to_sql("wide", sqlite3.connect("vars.db")) stores a wide frame
    typed by its dtypes (float64 REAL, text TEXT, datetime64 TIMESTAMP
    text); varonel-export --format=sqlite writes a fuller database of its
    own (docs/database.md).
    """
    try:
        import pandas as pd
    except ImportError as e:
        raise ImportError("varonel.to_dataframe needs pandas (python3-pandas)") from e
    options = dict(raw=raw, strict=strict, default_ext=default_ext)
    rows, records, facts = [], [], []  # facts: each file's (dialect, code page)
    # The folder walk's notes are the caller's too: the warnings first.
    with _sources.warnings_at_caller(2), _sources.Sources(sources, recursive) as found:
        files = found.files
        for source in files:
            label = _sources.label(source)
            with _sources.opened(source) as s, MemFile(s, encoding, errors, **options) as f:
                if wide:
                    rows.append(f._values())
                else:
                    records.extend((label, *entry) for entry in f)
                facts.append((f.dialect, f.decoded_as or f.encoding))
    _sources.warn_nothing(found.nothing, 2)
    labels = [_sources.label(s) for s in files]
    if wide:
        index = pd.Index(labels, name=WIDE_INDEX)
        # Built as objects, then typed column by column: left to itself pandas
        # would make a column of JulianDay plain int64.
        frame = pd.DataFrame(rows, index=index, dtype=object)
        if len(frame.columns):
            frame = frame.apply(lambda c: _typed(pd, c))
        # Beside the columns, which are the variables' names alone.
        frame.attrs["dialect"] = pd.Series([d for d, _ in facts], index=index, dtype=object)
        frame.attrs["encoding"] = pd.Series([e for _, e in facts], index=index, dtype=object)
        return frame
    columns = ["file", *Entry._fields]
    frame = pd.DataFrame.from_records(records, columns=columns)
    by_file = dict(zip(labels, facts))
    frame["dialect"] = frame["file"].map(lambda f: by_file[f][0]).astype(object)
    frame["encoding"] = frame["file"].map(lambda f: by_file[f][1]).astype(object)
    kind, value = frame["type"], frame["value"]
    typed = {
        # Currency too, as float64: one numeric column to compute with; its
        # exact Decimal stays in "value".
        "number": pd.to_numeric(
            value.where(kind.isin(["N", "Y"])).map(lambda v: v if v is None else float(v)),
            errors="coerce",
        ).astype("float64"),
        "date": pd.to_datetime(
            value.where(kind.isin(["D", "T"]) & value.map(_fits_datetime64)), errors="coerce"
        ),
        "text": value.where(kind.isin(["C", "H"])).astype("object"),
        "logical": value.where(kind == "L").astype("boolean"),
    }
    at = frame.columns.get_loc("value") + 1
    for offset, (name, column) in enumerate(typed.items()):
        frame.insert(at + offset, name, column)
    return frame


def _fits_datetime64(value: Any) -> bool:
    import datetime

    return isinstance(value, datetime.date) and 1678 <= value.year <= 2261
