"""Two .MEM files compared: the variables added, removed and changed, an
array element by element, a change of type a change. The same rule as
`varonel-export --compare`: the first variable of a name counts (as in
load()), and two values are the same when their type letters are and their
values are equal (NaN equal to NaN, an empty date to an empty date)."""

from __future__ import annotations

import math
from typing import Any, Dict, List, NamedTuple, Optional, Tuple

from ._types import Entry
from ._varonel import MemFile


class Difference(NamedTuple):
    """One difference: kind "added", "removed" or "changed"; the variable's
    name; index, an array element's index ((i,) or (row, column)) or None
    for the variable itself; the type letters and values before (old) and
    after (new), None on the side that lacks it. An array's own line holds
    its shape (rows, columns) as its value."""

    kind: str
    name: str
    index: Optional[Tuple[int, ...]]
    old_type: Optional[str]
    old: Any
    new_type: Optional[str]
    new: Any


class Differences(list):
    """compare()'s list of Difference, in the first file's order (then the
    added, in the second's); empty when the files hold the same."""

    @property
    def added(self) -> List[Difference]:
        return [d for d in self if d.kind == "added"]

    @property
    def removed(self) -> List[Difference]:
        return [d for d in self if d.kind == "removed"]

    @property
    def changed(self) -> List[Difference]:
        return [d for d in self if d.kind == "changed"]


class _Variable:
    __slots__ = ("type", "value", "elements")
    value: Any

    def __init__(self, entry: Entry) -> None:
        self.type = entry.type
        self.value = entry.shape if entry.shape is not None else entry.value
        # index -> (type, value), for an array
        self.elements: Optional[Dict[Tuple[int, ...], Tuple[str, Any]]] = (
            {} if entry.shape is not None else None
        )

    def whole(self) -> Any:
        """The value whole: an array as the list of its elements, a list of
        rows for two dimensions (as load() gives it)."""
        if self.elements is None:
            return self.value
        if not self.value[1]:
            return [v for _, v in self.elements.values()]
        rows: Dict[int, list] = {}
        for (row, _), (_, v) in self.elements.items():
            rows.setdefault(row, []).append(v)
        return list(rows.values())


def _variables(source: Any, encoding: Optional[str], errors: str) -> Dict[str, _Variable]:
    if isinstance(source, (bytes, bytearray, memoryview)):
        f = MemFile.from_bytes(source, encoding, errors)
    else:
        f = MemFile(source, encoding, errors)
    found: Dict[str, _Variable] = {}
    array: Optional[_Variable] = None
    with f:
        for e in f:
            if e.index is not None:
                if array is not None:
                    array.elements[e.index] = (e.type, e.value)
                continue
            array = None
            if e.name in found:
                continue
            found[e.name] = v = _Variable(e)
            if v.elements is not None:
                array = v
    return found


def _same(a_type: str, a: Any, b_type: str, b: Any) -> bool:
    if a_type != b_type:
        return False
    if isinstance(a, float) and isinstance(b, float) and math.isnan(a) and math.isnan(b):
        return True
    return type(a) is type(b) and a == b


def compare(
    a: Any, b: Any, encoding: Optional[str] = None, errors: str = "replace"
) -> Differences:
    """Compares two .MEM files (each a path, a binary file object or bytes):
    a Differences list of what is added in b, removed from a and changed
    between them. Arrays that are arrays on both sides compare element by
    element (by index: a shape that changed is a change of its own); any
    other change of type is a change of the whole value. Without an
    encoding each file is read in the code page its mark names, else in
    DEFAULT_ENCODING, as load() reads it."""
    old, new = _variables(a, encoding, errors), _variables(b, encoding, errors)
    out = Differences()
    for name, o in old.items():
        n = new.get(name)
        if n is None:
            out.append(Difference("removed", name, None, o.type, o.whole(), None, None))
        elif o.elements is not None and n.elements is not None:
            if o.value != n.value:
                out.append(Difference("changed", name, None, "A", o.value, "A", n.value))
            for index, (t, v) in o.elements.items():
                if index not in n.elements:
                    out.append(Difference("removed", name, index, t, v, None, None))
                elif not _same(t, v, *n.elements[index]):
                    out.append(Difference("changed", name, index, t, v, *n.elements[index]))
            for index, (t, v) in n.elements.items():
                if index not in o.elements:
                    out.append(Difference("added", name, index, None, None, t, v))
        elif not _same(o.type, o.whole(), n.type, n.whole()):
            out.append(Difference("changed", name, None, o.type, o.whole(), n.type, n.whole()))
    for name, n in new.items():
        if name not in old:
            out.append(Difference("added", name, None, None, None, n.type, n.whole()))
    return out
