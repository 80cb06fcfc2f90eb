"""Reading the memory-variable files (.MEM) that dBase and Clipper programs
write with SAVE TO.

    >>> import varonel
    >>> varonel.load("CUSTOMER.MEM")
    {'CUSTNAME': 'Smith & Sons', 'BALANCE': 1234.56, 'LASTORDER': datetime.date(2024, 1, 1), ...}
    >>> for entry in varonel.MemFile("CUSTOMER.MEM"):
    ...     print(entry.name, entry.type, entry.value)

load() gives a dict of names and values; MemFile streams Entry records
with every field of each variable's header; to_dataframe() puts one or
more files into a pandas DataFrame.

Values by type letter:

    C  str, decoded through the code page (bytes with raw=True)
    N  float (NaN and the infinities included)
    D  datetime.date; None for an empty date
    L  bool
    T  datetime.datetime, to the millisecond; None for 0.0
    other types: None, with the value's bytes in Entry.raw

Dates before 15 October 1582 are in the Julian calendar, as the viewers
show them. A day that datetime.date cannot hold is a JulianDay (an int,
the Julian day number), never an exception. A value cut off by the end of
the file is None (a character value keeps what is there), with
Entry.truncated set.

Names and character values are decoded from cp437 unless another code page
is named: cp850, cp852, cp866, cp1252, latin1, utf-8 or any name iconv
knows. With errors="strict" (the default) a byte that the code page cannot
map raises MemError, which names the file, the variable and its offset;
with errors="replace" it becomes U+FFFD. A file that cannot be opened
raises the OSError that open() would (FileNotFoundError, PermissionError,
IsADirectoryError). Any bytes at all are read without harm: a damaged file
gives entries as far as its bytes go.
"""

from __future__ import annotations

import os
from typing import Any, Iterable, Union

from ._types import Entry, JulianDay, MemError
from ._varonel import MemFile, __version__, library_version, load

__all__ = ["Entry", "JulianDay", "MemError", "MemFile", "load", "to_dataframe", "library_version"]

PathArg = Union[str, bytes, "os.PathLike[str]", "os.PathLike[bytes]"]


def _paths(paths: Union[PathArg, Iterable[PathArg]]) -> list:
    if isinstance(paths, (str, bytes, os.PathLike)):
        return [paths]
    return list(paths)


def to_dataframe(
    paths: Union[PathArg, Iterable[PathArg]],
    encoding: str = "cp437",
    errors: str = "strict",
    *,
    raw: bool = False,
    wide: bool = False,
) -> Any:
    """Puts one or more .MEM files into a pandas DataFrame (pandas must be
    installed).

    paths is one path or an iterable of them. By default there is one row
    per variable, in file order, with the column "file" (the path as
    given, as a str) and then every field of Entry. With wide=True there
    is one row per file, indexed by "file", and one column per variable
    name, in the order the names first occur; a name that occurs twice in
    a file keeps its first value, as in load(), and a file without the
    name has NaN there. encoding, errors and raw are MemFile's.
    """
    try:
        import pandas as pd
    except ImportError as e:
        raise ImportError("varonel.to_dataframe needs pandas (python3-pandas)") from e
    files = _paths(paths)
    if wide:
        rows = []
        for p in files:
            row: dict = {}
            with MemFile(p, encoding, errors, raw) as f:
                for entry in f:
                    row.setdefault(entry.name, entry.value)
            rows.append(row)
        index = pd.Index([os.fsdecode(p) for p in files], name="file")
        return pd.DataFrame(rows, index=index)
    columns = ["file", *Entry._fields]
    records = []
    for p in files:
        name = os.fsdecode(p)
        with MemFile(p, encoding, errors, raw) as f:
            records.extend((name, *entry) for entry in f)
    return pd.DataFrame.from_records(records, columns=columns)
