"""FoxPro's arrays: load() gives lists, MemFile the array's entry and its
elements with their index, to_dataframe a list per cell and an index
column."""

import datetime
import struct
import warnings

import pytest

import varonel
from conftest import DATA, char, header, logical, mem, need, number

FOXPRO = DATA.parent.parent / "examples" / "foxpro.mem"


def array(name, rows, columns=0):
    """An array's entry as FoxPro writes it: type 'A' without bit 7, the
    rows and columns as two little-endian u16."""
    return header(name, 0x41) + struct.pack("<HH", rows, columns)


def test_the_foxpro_example():
    values = varonel.load(FOXPRO, encoding="cp866")
    assert values["MONTHS"] == ["Январь", 31.0, datetime.date(2022, 2, 1)]
    assert values["STAFF"] == [["Иванов", 1250.5, False], ["Петрова", 980.0, True]]
    assert values["CITY"] == "Москва"  # in step after both arrays
    entries = [(e.name, e.type, e.shape, e.index) for e in varonel.MemFile(FOXPRO)]
    assert entries[5:] == [
        ("MONTHS", "A", (3, 0), None),
        ("MONTHS", "C", None, (1,)), ("MONTHS", "N", None, (2,)), ("MONTHS", "D", None, (3,)),
        ("STAFF", "A", (2, 3), None),
        ("STAFF", "C", None, (1, 1)), ("STAFF", "N", None, (1, 2)), ("STAFF", "L", None, (1, 3)),
        ("STAFF", "C", None, (2, 1)), ("STAFF", "N", None, (2, 2)), ("STAFF", "L", None, (2, 3)),
        ("CITY", "C", None, None),
    ]
    assert all(e.shape is None and e.index is None for e in varonel.MemFile(DATA / "basic.mem"))
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        assert varonel.MemFile(FOXPRO).verdict is None


def test_frames_of_arrays():
    pd = need("pandas")
    wide = varonel.to_dataframe(FOXPRO, encoding="cp866", wide=True)
    row = wide.iloc[0]
    assert row["STAFF"] == [["Иванов", 1250.5, False], ["Петрова", 980.0, True]]
    assert row["MONTHS"][1] == 31.0 and str(wide["PI"].dtype) == "float64"
    long = varonel.to_dataframe(FOXPRO, encoding="cp866")
    staff = long[long["name"] == "STAFF"]
    assert list(staff["index"]) == [None, (1, 1), (1, 2), (1, 3), (2, 1), (2, 2), (2, 3)]
    assert staff["shape"].iloc[0] == (2, 3)
    assert list(staff["number"].dropna()) == [1250.5, 980.0]
    assert pd.isna(long.set_index("name").loc["CITY", "index"])


def test_arrays_cut_short_repeated_or_of_a_hostile_shape(write_mem):
    data = mem(array("A", 3), char("A", b"one", 0x43),  # two of its three elements missing
               number("B", 1.0),
               array("C", 1), number("C", 1.0),
               array("C", 2, 1), number("C", 8.0), number("C", 9.0),  # a name that comes again
               array("HUGE", 65535, 65535), logical("HUGE", 1))
    with pytest.warns(varonel.MemWarning, match="does not look like a .MEM file from offset 0"):
        values = varonel.load(write_mem(data))
    assert values == {"A": ["one"], "B": 1.0, "C": [1.0], "HUGE": [[True]]}
    # The lists come from the elements that came, never from the shape.
    assert varonel.MemFile(write_mem(data))._values() == values


@pytest.mark.filterwarnings("ignore::varonel.MemWarning")
def test_arrays_in_a_large_file(write_mem):
    # Past a megabyte load() walks on a thread of its own: its dict must be
    # the one the entries give.
    parts = []
    for i in range(12000):
        parts += [array(f"A{i}", 2, 2), number(f"A{i}", 1.0), char(f"A{i}", b"x" * (i % 9), 0x43),
                  number(f"A{i}", 3.0), number(f"A{i}", 4.0), array(f"V{i}", 1), number(f"V{i}", i)]
    data = mem(*parts)
    assert len(data) > 2 << 20
    path = write_mem(data)
    loaded = varonel.load(path)
    assert loaded["A7"] == [[1.0, "x" * 7], [3.0, 4.0]] and loaded["V11999"] == [11999.0]
    assert loaded == varonel.MemFile(path)._values()  # the walk without the thread


@pytest.mark.filterwarnings("ignore::varonel.MemWarning")
@pytest.mark.parametrize("name, dialect", [("basic", "dbase"), ("broken", "dbase"), ("foxpro", "foxpro"),
                                           ("pages", "dbase"), ("timestamp", "harbour"), ("types", "dbase")])
def test_the_dialect_of_each_example(name, dialect):
    f = varonel.MemFile(FOXPRO.parent / f"{name}.mem")
    assert f.dialect == dialect and f.dialect_reason
    assert varonel.MemFile.from_bytes(b"\x1a").dialect == "unknown"


def test_the_code_page_picked_for_auto():
    f = varonel.MemFile(FOXPRO, encoding="auto")
    assert f.decoded_as == "cp866" and "cp866" in f.decoded_reason
    assert [e.value for e in f][-1] == "Москва"
    assert varonel.load(FOXPRO, encoding="auto") == varonel.load(FOXPRO, encoding="cp866")
    named = varonel.MemFile(DATA / "basic.mem", encoding="cp850")
    assert (named.decoded_as, named.decoded_reason) == ("cp850", None)
