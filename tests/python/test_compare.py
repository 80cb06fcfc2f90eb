"""varonel.compare: two files' variables added, removed and changed, an
array element by element, a change of type a change; identical files give
nothing."""

import math
import struct

import pytest

import varonel
from conftest import char, date, header, logical, mem, number


def array(name, rows, columns=0):
    return header(name, 0x41) + struct.pack("<HH", rows, columns)


BASE = [char("CNAME", b"Smith"), number("NTOTAL", 12.5), logical("LOK", 1)]

CASES = {
    "identical": (BASE, BASE, []),
    "added": (BASE, BASE + [char("CNEW", b"x")], [("added", "CNEW", None, None, None, "C", "x")]),
    "removed": (BASE, BASE[1:], [("removed", "CNAME", None, "C", "Smith", None, None)]),
    "changed value": (
        BASE,
        [char("CNAME", b"Smyth")] + BASE[1:],
        [("changed", "CNAME", None, "C", "Smith", "C", "Smyth")],
    ),
    "changed type": (
        BASE,
        [BASE[0], char("NTOTAL", b"12.5"), BASE[2]],
        [("changed", "NTOTAL", None, "N", 12.5, "C", "12.5")],
    ),
    "arrays": (
        [array("AGRID", 1, 2), char("AGRID", b"a"), number("AGRID", 1)],
        [array("AGRID", 2, 2), char("AGRID", b"a"), number("AGRID", 2), char("AGRID", b"c"),
         logical("AGRID", 0)],
        [
            ("changed", "AGRID", None, "A", (1, 2), "A", (2, 2)),
            ("changed", "AGRID", (1, 2), "N", 1.0, "N", 2.0),
            ("added", "AGRID", (2, 1), None, None, "C", "c"),
            ("added", "AGRID", (2, 2), None, None, "L", False),
        ],
    ),
    "array to scalar": (
        [array("AONE", 1), number("AONE", 3)],
        [number("AONE", 3)],
        [("changed", "AONE", None, "A", [3.0], "N", 3.0)],
    ),
    "two dimensions whole": (
        [array("AG", 2, 1), number("AG", 1), number("AG", 2)],
        [],
        [("removed", "AG", None, "A", [[1.0], [2.0]], None, None)],
    ),
}


@pytest.mark.parametrize("case", CASES)
def test_pairs_of_files(case, tmp_path):
    old, new, expected = CASES[case]
    a, b = tmp_path / "a.mem", tmp_path / "b.mem"
    a.write_bytes(mem(*old))
    b.write_bytes(mem(*new))
    got = varonel.compare(a, b)
    assert [tuple(d) for d in got] == expected
    # Bytes compare as files do; the lists by kind are the whole split.
    assert [tuple(d) for d in varonel.compare(mem(*old), mem(*new))] == expected
    assert len(got.added) + len(got.removed) + len(got.changed) == len(got)


def test_nan_equals_nan_empty_dates_alike_and_the_first_of_a_name_counts():
    nan = mem(number("NX", math.nan), date("DE", None), number("NX", 1))
    assert varonel.compare(nan, mem(number("NX", math.nan), date("DE", 0), number("NX", 2))) == []
    assert varonel.compare(nan, mem(number("NX", 0.0)))[0].kind == "changed"


def test_a_files_code_page_mark_decides_as_load_reads_it():
    # examples/visual.mem marks its text as Windows 1252: what compare says
    # was there is what load() reads, not the default code page's reading.
    from pathlib import Path

    visual = Path(__file__).resolve().parents[2] / "examples" / "visual.mem"
    values = varonel.load(visual)
    removed = {d.name: d.old for d in varonel.compare(visual, mem()) if d.index is None}
    texts = [n for n, v in values.items() if isinstance(v, str) and not v.isascii()]
    assert texts, "visual.mem holds no text beyond ASCII"
    for name in texts:
        assert removed[name] == values[name]
