# The native reader's types, for type checkers and editors.
import os
from types import TracebackType
from typing import IO, Any, Iterator, Optional, Protocol, Union

from ._types import Entry

_Path = Union[str, bytes, os.PathLike[str], os.PathLike[bytes]]
_Buffer = Union[bytes, bytearray, memoryview]

class _BinaryReader(Protocol):
    def read(self, size: int = ..., /) -> bytes: ...

# A path, or a binary file object (an open file, io.BytesIO, a zipfile member).
_Source = Union[_Path, IO[bytes], _BinaryReader]

def load(
    source: _Source,
    encoding: Optional[str] = None,
    errors: str = "replace",
    *,
    strict: bool = False,
    default_ext: bool = False,
) -> dict[str, Any]:
    """Reads a whole .MEM file into a dict of each name and its value, in
    file order; a name that occurs twice keeps its first value."""

def loads(
    data: _Buffer, encoding: Optional[str] = None, errors: str = "replace", *, strict: bool = False
) -> dict[str, Any]:
    """load() of a .MEM file's bytes in memory."""

def library_version() -> str:
    """The C library's version, "MAJOR.MINOR.PATCH"."""

def _mem_files(
    folder: _Path, recursive: bool
) -> tuple[list[Any], list[tuple[Any, str]], list[tuple[Any, int]]]: ...

class MemFileIterator(Iterator[Entry]):
    def __iter__(self) -> MemFileIterator: ...
    def __next__(self) -> Entry: ...

class MemFile:
    """A .MEM file as an iterable of Entry, in file order, duplicates
    included; each iteration reads it again from its start."""

    def __init__(
        self,
        source: _Source,
        encoding: Optional[str] = None,
        errors: str = "replace",
        raw: bool = False,
        *,
        strict: bool = False,
        default_ext: bool = False,
    ) -> None: ...
    @staticmethod
    def from_bytes(
        data: _Buffer,
        encoding: Optional[str] = None,
        errors: str = "replace",
        raw: bool = False,
        *,
        strict: bool = False,
    ) -> MemFile:
        """A MemFile over bytes in memory."""
    def __iter__(self) -> MemFileIterator: ...
    def __len__(self) -> int: ...
    def close(self) -> None:
        """Lets the file go; iterating then raises ValueError."""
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
    def path(self) -> Optional[Union[_Path, IO[bytes], _BinaryReader]]: ...
    @property
    def name(self) -> Optional[str]: ...
    @property
    def verdict(self) -> Optional[str]: ...
    @property
    def verdict_offset(self) -> Optional[int]: ...
    @property
    def dialect(self) -> Optional[str]: ...
    @property
    def dialect_reason(self) -> Optional[str]: ...
    @property
    def decoded_as(self) -> Optional[str]: ...
    @property
    def decoded_reason(self) -> Optional[str]: ...
    @property
    def encoding(self) -> Optional[str]: ...
    @property
    def errors(self) -> str: ...
    @property
    def raw(self) -> bool: ...
    @property
    def strict(self) -> bool: ...

def _screen_shape(value: bytes) -> Optional[tuple[int, int]]: ...
def _colours(text: str) -> Optional[list[tuple[int, int, bool, bool]]]: ...
