"""Each type's Python value, its edge cases, and the header fields of
entries made byte by byte."""

import datetime
import math
import pickle
import struct
import sys

import pytest

import varonel
from conftest import char, date, header, logical, mem, number, timestamp

D = datetime.date
DT = datetime.datetime
JD_2000 = 2451545  # 1 January 2000
# 29 February 1500 exists only in the Julian calendar, in which days before
# 15 October 1582 are dated.
JD_FEB29_1500 = 2268992


def only(data, **options):
    entries = list(varonel.MemFile.from_bytes(mem(data), **options))
    assert len(entries) == 1
    return entries[0]


@pytest.mark.parametrize(
    "data, value",
    [
        (char("S", b"Smith & Sons"), "Smith & Sons"),
        (char("S", b""), ""),
        (char("S", b"a\0b"), "a\0b"),  # a NUL inside the value is data
        (number("X", 1234.56), 1234.56),
        (number("X", -0.0), -0.0),
        (number("X", math.inf), math.inf),
        (number("X", -math.inf), -math.inf),
        (date("D", JD_2000), D(2000, 1, 1)),
        (date("D", JD_2000 + 0.75), D(2000, 1, 1)),  # the day's fraction is dropped
        (date("D", 2299161), D(1582, 10, 15)),  # the first Gregorian day
        (date("D", 2299160), D(1582, 10, 4)),  # ... and the Julian day before it
        (date("D", JD_FEB29_1500 + 1), D(1500, 3, 1)),
        (date("D", 1721424), D(1, 1, 1)),
        (date("D", 5373484), D(9999, 12, 31)),
        (date("D", None), None),  # dBase's empty date, first byte 0x7D
        (date("D", 0.0), None),  # the runtime's empty date
        (date("D", math.nan), None),
        (logical("L", 0), False),
        (logical("L", 1), True),
        (logical("L", ord("T")), True),
        (timestamp("T", JD_2000 + 0.5), DT(2000, 1, 1, 12)),
        (timestamp("T", JD_2000 + (13 * 3600 + 14 * 60 + 15.25) / 86400), DT(2000, 1, 1, 13, 14, 15, 250000)),
        (timestamp("T", JD_2000 + 0.9999999999), DT(2000, 1, 2)),  # rounds up to the next day
        (timestamp("T", 0.0), None),
        (header("X", "X", 5, 2), None),
        (header("M", "M", 10, 0), None),
    ],
)
def test_value(data, value):
    entry = only(data)
    assert entry.value == value or (value != value and entry.value != entry.value)
    assert type(entry.value) is type(value)


def test_nan_is_a_float_marked_special():
    entry = only(number("X", math.nan))
    assert math.isnan(entry.value) and entry.special == "nan"
    assert only(number("X", -math.inf)).special == "-inf"
    assert only(date("D", 0.0)).special == "empty"
    assert only(number("X", 1.5)).special is None


@pytest.mark.parametrize(
    "data, julian_day, calendar, millisecond",
    [
        (date("D", JD_FEB29_1500), JD_FEB29_1500, (1500, 2, 29), None),
        (date("D", 1721423), 1721423, (0, 12, 31), None),  # 1 BC
        (date("D", 1), 1, (-4712, 1, 2), None),
        (date("D", 5373485), 5373485, (10000, 1, 1), None),
        (date("D", 1e12), 10**12, (None, None, None), None),  # no calendar date at all
        (timestamp("T", 5373485.25), 5373485, (10000, 1, 1), 6 * 3600000),
        (timestamp("T", -2000.5), -2001, (None, None, None), None),  # the library's floored day
        (date("D", -2000.5), -2000, (None, None, None), None),  # a date's is truncated
    ],
)
def test_a_day_datetime_cannot_hold_is_a_julian_day(data, julian_day, calendar, millisecond):
    value = only(data).value
    assert isinstance(value, varonel.JulianDay) and isinstance(value, int)
    assert value == julian_day
    assert (value.year, value.month, value.day) == calendar
    assert value.millisecond == millisecond
    assert pickle.loads(pickle.dumps(value)) == value
    assert repr(value).startswith(f"JulianDay({julian_day}")


def test_header_fields():
    data = mem(
        char("NAME", b"x" * 300),
        number("N", 2.5, 12, 2),
        header("X", "X", 7, 3),
        logical("L", 1),
        header("LOWBIT", ord("N")) + struct.pack("<d", 1.0),  # bit 7 clear
        header("ELEVENCHARS", "C", 1) + b"\0",  # no NUL within the name's 11 bytes
        header(b"\x01BAD", "L", 1) + b"\x01",
    )
    e = list(varonel.MemFile.from_bytes(data))
    assert [(x.name, x.type, x.type_byte, x.width, x.decimals, x.offset, x.stored_length) for x in e] == [
        ("NAME", "C", 0xC3, 301 & 0xFF, 1, 0, 301),
        ("N", "N", 0xCE, 12, 2, 333, 8),
        ("X", "X", 0xD8, 7, 3, 373, 0),
        ("L", "L", 0xCC, 1, 0, 405, 1),
        ("LOWBIT", "N", 0x4E, 0, 0, 438, 8),
        ("ELEVENCHARS", "C", 0xC3, 1, 0, 478, 1),
        ("\x01BAD", "L", 0xCC, 1, 0, 511, 1),
    ]
    assert e[0].value == "x" * 300
    assert e[4].value == 1.0
    assert [x.name_valid for x in e[:5]] == [True] * 5 and not e[6].name_valid
    assert e[2].raw == b"" and e[3].raw == b"\x01"


@pytest.mark.parametrize(
    "data, value, raw",
    [
        (char("S", b"0123456789" * 10)[:32 + 10], "0123456789", b"0123456789"),
        (number("N", 1.0)[:32 + 3], None, b"\0\0\0"),
        (date("D", JD_2000)[:32 + 7], None, struct.pack("<d", JD_2000)[:7]),
        (logical("L", 1)[:32], None, b""),
        (timestamp("T", JD_2000)[:32 + 1], None, struct.pack("<d", JD_2000)[:1]),
    ],
)
def test_a_value_cut_off_by_the_end_of_the_file(data, value, raw):
    entries = list(varonel.MemFile.from_bytes(data))
    assert len(entries) == 1
    e = entries[0]
    assert e.truncated and e.value == value and e.raw == raw
    assert e.stored_length > len(raw)


def test_entries_after_a_timestamp_are_read_in_step():
    data = mem(timestamp("T", JD_2000 + 0.5), char("C", b"ok"), number("N", 1.5), date("D", JD_2000), logical("L", 1))
    values = {e.name: e.value for e in varonel.MemFile.from_bytes(data)}
    assert values == {"T": DT(2000, 1, 1, 12), "C": "ok", "N": 1.5, "D": D(2000, 1, 1), "L": True}


def test_entry_is_a_named_tuple():
    e = only(number("N", 2.0))
    assert e._fields[:3] == ("name", "type", "value")
    assert e == varonel.Entry(*e)
    assert e._asdict()["value"] == 2.0
    assert "name='N'" in repr(e)


@pytest.mark.filterwarnings("ignore::varonel.MemWarning")  # type X is not a .MEM type
def test_values_hold_their_references():
    # Each JulianDay, None and shared string handed out must be a reference
    # of its own: one released too often would free None in the end.
    data = mem(*(date(f"D{i}", JD_FEB29_1500) for i in range(500)),
               *(date(f"E{i}", 1e12) for i in range(500)), *(header(f"X{i}", "X") for i in range(500)))
    before = sys.getrefcount(None)
    for _ in range(3):
        for entry in varonel.MemFile.from_bytes(data):
            assert entry.special in (None, "out_of_range")
    assert abs(sys.getrefcount(None) - before) < 50
