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
from ._varonel import _mem_files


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
            return _folder(path, recursive)
        if not os.path.lexists(path) and glob.has_magic(path):
            return sorted(glob.glob(path, recursive=recursive))
        if _is_zip(path) and os.path.exists(path):
            archive = self._stack.enter_context(zipfile.ZipFile(path))
            return _zip_members(archive, os.fsdecode(path))
        return [source]


def _folder(path: Union[str, bytes], recursive: bool) -> list:
    """A directory's .mem files as varonel-export -r takes them, by the
    host's one walk: what it skips (a FIFO, a device, a symbolic link) and
    a sub-directory it cannot read are warned of, as the export says them
    (told at to_dataframe's caller by warnings_at_caller)."""
    files, skipped, unreadable = _mem_files(path, recursive)
    for where, err in unreadable:
        if os.fsdecode(where) == os.fsdecode(path):
            raise OSError(err, os.strerror(err), where)
        warnings.warn(f"cannot read {os.fsdecode(where)}: {os.strerror(err)}", MemWarning)
    for where, what in skipped:
        warnings.warn(f"{os.fsdecode(where)}: skipped: {what}", MemWarning)
    return files


def label(source: Any) -> str:
    """What names a source in a frame, as in the module's messages: its
    path as a str, a zip member as ZIP/MEMBER, a file object's name, else
    its type ("<BytesIO>")."""
    if isinstance(source, ZipMember):
        return source.label
    if isinstance(source, (str, bytes, os.PathLike)):
        return os.fsdecode(source)
    name = getattr(source, "name", None)
    if isinstance(name, (str, bytes, os.PathLike)):
        return os.fsdecode(name)
    return f"<{type(source).__name__}>"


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
