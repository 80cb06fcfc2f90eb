"""The sample files, written by a Clipper-compatible runtime with SAVE TO:
every value as the runtime stored it, and every header field."""

import datetime

import varonel
from conftest import DATA

# basic.mem in file order: name, type, value, width, decimals, stored length.
BASIC = [
    ("ZERO", "N", 0.0, 10, 0, 8),
    ("Y2K", "D", datetime.date(2000, 1, 1), 1, 0, 8),
    ("VERYLONGNA", "C", "twelve-char name", 17, 0, 17),
    ("TINY5", "N", 1e-05, 16, 5, 8),
    ("TINY4", "N", 1e-04, 15, 4, 8),
    ("S60", "C", "60:" + "ABCDEFGHIJ" * 5 + "ABCDEFG", 61, 0, 61),
    ("S55", "C", "55:" + "abcdefghij" * 5 + "ab", 56, 0, 56),
    ("NODATE", "D", None, 1, 0, 8),  # the runtime's empty date: 0.0
    ("NEGTINY7", "N", -1e-07, 18, 7, 8),
    ("NEG225", "N", -2.25, 13, 2, 8),
    ("N35", "N", 3.5, 12, 1, 8),
    ("N123456", "N", 123456.0, 10, 0, 8),
    ("M_TRUE", "L", True, 1, 0, 1),
    ("MAR1900", "D", datetime.date(1900, 3, 1), 1, 0, 8),
    ("LASTNAME", "C", "Smith", 6, 0, 6),
    ("ISFALSE", "L", False, 1, 0, 1),
    ("GREG1582", "D", datetime.date(1582, 10, 15), 1, 0, 8),
    ("EPOCH70", "D", datetime.date(1970, 1, 1), 1, 0, 8),
    ("E", "C", "", 1, 0, 1),
    ("DOB", "D", datetime.date(1990, 4, 18), 1, 0, 8),
    ("CUSTNUMBER", "N", 1234567.0, 10, 0, 8),
    ("CTRLCHARS", "C", "A\r\nB\0CΘ\x7fD", 10, 0, 10),  # 0xE9 is Θ in cp437
    ("BIG20", "N", 1e20, 22, 0, 8),
    ("ANSWER", "N", 42.0, 10, 0, 8),
]


def test_basic_load_gives_the_runtime_values_in_file_order():
    values = varonel.load(DATA / "basic.mem")
    assert list(values.items()) == [(name, value) for name, _, value, *_ in BASIC]
    assert all(type(values[name]) is type(value) for name, _, value, *_ in BASIC)


def test_basic_entries_carry_the_header_fields():
    entries = list(varonel.MemFile(DATA / "basic.mem"))
    got = [(e.name, e.type, e.value, e.width, e.decimals, e.stored_length) for e in entries]
    assert got == BASIC
    offset = 0
    for e in entries:
        assert e.offset == offset
        assert e.type_byte == ord(e.type) | 0x80
        assert not e.truncated and e.name_valid
        offset += 32 + e.stored_length
    # The last entry is followed by the end-of-file byte alone.
    assert offset == (DATA / "basic.mem").stat().st_size - 1


def test_basic_raw_bytes():
    entries = {e.name: e for e in varonel.MemFile(DATA / "basic.mem", raw=True)}
    assert entries["CTRLCHARS"].value == b"A\r\nB\0C\xe9\x7fD"
    assert entries["CTRLCHARS"].raw == b"A\r\nB\0C\xe9\x7fD"
    assert entries["E"].value == b""
    assert entries["N35"].raw == b"\0\0\0\0\0\0\x0c@"
    assert entries["M_TRUE"].raw == b"\x01"
    assert entries["N35"].value == 3.5  # raw leaves other types typed


def segments_at_their_offsets(raw, letter):
    """long.mem's values are runs of "x@POS:" + two bytes + "text\\r\\n", each
    naming the position it starts at, cut off at the value's length."""
    pos = 0
    while pos < len(raw):
        mark = f"{letter}@{pos}:".encode()
        if not raw.startswith(mark[: len(raw) - pos], pos):
            return False
        end = raw.find(b"text\r\n", pos)
        if end < 0:
            return True
        pos = end + 6
    return True


def test_long_values_are_whole():
    lengths = [("L5_4000", 4000), ("L4_4096", 4096), ("L3_5000", 5000), ("L2_6000", 6000),
               ("L1_40000", 40000)]
    entries = list(varonel.MemFile(DATA / "long.mem"))
    assert [e.name for e in entries] == [n for name, size in lengths for n in (name, f"{name[:2]}_0AFTER")]
    values = varonel.load(DATA / "long.mem")
    for (name, size), letter in zip(lengths, "abcde"):
        entry = next(e for e in entries if e.name == name)
        assert len(entry.raw) == size and entry.stored_length == size + 1
        assert segments_at_their_offsets(entry.raw, letter)
        assert entry.value == entry.raw.decode("cp437")
        assert values[name] == entry.value
        assert values[f"{name[:2]}_0AFTER"] == f"after{size}"
