# The native reader's types, for type checkers and editors.
import os
from types import TracebackType
from typing import Iterator, Optional, Union

from ._types import Entry

_Path = Union[str, bytes, os.PathLike[str], os.PathLike[bytes]]
_Buffer = Union[bytes, bytearray, memoryview]

def load(path: _Path, encoding: str = "cp437", errors: str = "strict") -> dict[str, object]:
    """Reads a whole .MEM file into a dict of each name and its value, in
    file order; a name that occurs twice keeps its first value."""

def library_version() -> str:
    """The C library's version, "MAJOR.MINOR.PATCH"."""

class MemFile(Iterator[Entry]):
    """A .MEM file read one Entry at a time, in file order, duplicates
    included; read once, as a file object is."""

    def __init__(
        self, path: _Path, encoding: str = "cp437", errors: str = "strict", raw: bool = False
    ) -> None: ...
    @staticmethod
    def from_bytes(
        data: _Buffer, encoding: str = "cp437", errors: str = "strict", raw: bool = False
    ) -> MemFile:
        """A MemFile over bytes in memory."""
    def __iter__(self) -> MemFile: ...
    def __next__(self) -> Entry: ...
    def close(self) -> None:
        """Lets the file go; iterating then ends at once."""
    def __enter__(self) -> MemFile: ...
    def __exit__(
        self,
        exc_type: Optional[type[BaseException]],
        exc: Optional[BaseException],
        tb: Optional[TracebackType],
    ) -> None: ...
    @property
    def closed(self) -> bool: ...
    @property
    def path(self) -> Optional[_Path]: ...
    @property
    def encoding(self) -> str: ...
    @property
    def errors(self) -> str: ...
    @property
    def raw(self) -> bool: ...
    @property
    def verdict(self) -> Optional[tuple[str, int]]:
        """None while the file looks like a .MEM file, else (reason, offset)."""
