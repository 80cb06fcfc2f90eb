"""What to_dataframe reads: a source expanded into files (a folder's or a
zip's .mem members, a glob's matches), each with the label it has in a
frame, and the warnings of reading them told at the caller's line."""

from __future__ import annotations

import contextlib
import os
import warnings
import zipfile
from typing import Any, Iterator, List, Tuple, Union

from ._types import MemWarning


def is_mem(name: Union[str, bytes]) -> bool:
    return os.path.splitext(os.fsdecode(name))[1].lower() == ".mem"


def walk_key(path: str) -> list:
    """The export's -r order: each folder's names in byte order, a
    sub-folder where its name sorts."""
    return [os.fsencode(part) for part in path.replace(os.sep, "/").split("/")]


class ZipMember:
    """One .mem member of a zip, opened when its turn comes."""

    def __init__(self, archive: zipfile.ZipFile, name: str, label: str):
        self.archive, self.member, self.label = archive, name, label

    @contextlib.contextmanager
    def opened(self) -> Iterator[Any]:
        with self.archive.open(self.member) as f:
            yield f


def _is_zip(path: Any) -> bool:
    if is_mem(path):
        return False
    if os.fsdecode(path).lower().endswith(".zip"):
        return True
    return os.path.isfile(path) and zipfile.is_zipfile(path)


def _zip_members(archive: zipfile.ZipFile, label: str) -> List[ZipMember]:
    names = [i.filename for i in archive.infolist() if not i.is_dir() and is_mem(i.filename)]
    return [ZipMember(archive, n, label + "/" + n) for n in sorted(names, key=walk_key)]


class Sources:
    """The files of one call, the zips it opened closed at the end."""

    def __init__(self, sources: Any, recursive: bool):
        self._stack = contextlib.ExitStack()
        self.nothing: List[str] = []  # sources that named no file, for the warning
        if isinstance(sources, (str, bytes, os.PathLike, zipfile.ZipFile)) or hasattr(
            sources, "read"
        ):
            sources = [sources]
        self.files: List[Any] = []
        for s in sources:
            found = self._expand(s, recursive)
            if not found:
                path_like = isinstance(s, (str, bytes, os.PathLike))
                self.nothing.append(os.fsdecode(s) if path_like else repr(s))
            self.files.extend(found)

    def __enter__(self) -> "Sources":
        return self

    def __exit__(self, *exc: Any) -> None:
        self._stack.close()

    def _expand(self, source: Any, recursive: bool) -> list:
        import glob

        if isinstance(source, zipfile.ZipFile):
            return _zip_members(source, os.fsdecode(source.filename or repr(source)))
        if not isinstance(source, (str, bytes, os.PathLike)):
            return [source]
        path = os.fspath(source)
        if os.path.isdir(path):
            if recursive:
                found = [os.path.join(d, f) for d, _, files in os.walk(path) for f in files]
            else:
                found = [os.path.join(path, f) for f in os.listdir(path)]
            mems = [f for f in found if is_mem(f) and not os.path.isdir(f)]
            return sorted(mems, key=lambda f: walk_key(os.fsdecode(f)))
        if not os.path.lexists(path) and glob.has_magic(path):
            return sorted(glob.glob(path, recursive=recursive))
        if _is_zip(path) and os.path.exists(path):
            archive = self._stack.enter_context(zipfile.ZipFile(path))
            return _zip_members(archive, os.fsdecode(path))
        return [source]


def label(source: Any) -> str:
    """What names a source in a frame: its path as a str, a zip member as
    ZIP/MEMBER, or a file object's name."""
    if isinstance(source, ZipMember):
        return source.label
    if isinstance(source, (str, bytes, os.PathLike)):
        return os.fsdecode(source)
    name = getattr(source, "name", None)
    return os.fsdecode(name) if isinstance(name, (str, bytes, os.PathLike)) else repr(source)


@contextlib.contextmanager
def opened(source: Any) -> Iterator[Any]:
    """A source as MemFile takes it: a zip member opened for its turn."""
    if isinstance(source, ZipMember):
        with source.opened() as f:
            yield f
    else:
        yield source


@contextlib.contextmanager
def warnings_at_caller(stacklevel: int) -> Iterator[None]:
    """The warnings raised inside, told again as from the caller's line
    (stacklevel as warnings.warn counts it from the function using this),
    also when the body ends in an exception."""
    pending: List[Tuple[Any, Any]] = []
    try:
        with warnings.catch_warnings(record=True) as caught:
            warnings.simplefilter("always")
            try:
                yield
            finally:
                pending = [(w.message, w.category) for w in caught]
    finally:
        for message, category in pending:
            # +2: this generator's frame and contextlib's.
            warnings.warn(message, category, stacklevel=stacklevel + 2)


def warn_nothing(nothing: List[str], stacklevel: int) -> None:
    for s in nothing:
        warnings.warn(f"{s}: no .mem file there", MemWarning, stacklevel=stacklevel + 1)
