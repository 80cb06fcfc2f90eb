"""Bytes that no runtime wrote: random files, huge declared lengths, files
cut at every byte. None may crash the interpreter or read past the data;
every entry must still add up."""

import decimal
import random

import pytest

import varonel
from conftest import DATA, header, mem

# Such bytes do not look like a .MEM file: each walk warns so.
pytestmark = pytest.mark.filterwarnings("ignore::varonel.MemWarning")

ENTRY_TYPES = (str, float, bool, bytes, type(None), int, decimal.Decimal)


def long_name_bytes(data, offset):
    """The bytes a long name takes behind the header (its length and
    itself), 0 for an entry without one."""
    if not (0x61 <= data[offset + 11] <= 0x7A) or any(data[offset:offset + 11]):
        return 0
    if len(data) - offset < 34:
        return 2
    return 2 + int.from_bytes(data[offset + 32:offset + 34], "little")


def unread(data, offset):
    """A header no rule reads: a lower-case type letter without bit 7 and
    a name in its header, or a long string over 16 MiB."""
    h = data[offset:offset + 32]
    if 0x61 <= h[11] <= 0x7A and any(h[:11]):
        return True
    return h[11] & 0x7F == 0x48 and int.from_bytes(h[12:16], "little") > 16 << 20


def check_walk(entries, data):
    """Entries follow one another; only the last may be cut off. The walk
    ends when no header is left, or at one no rule reads."""
    size = len(data)
    offset = 0
    for i, e in enumerate(entries):
        assert e.offset == offset
        assert isinstance(e.value, ENTRY_TYPES) or hasattr(e.value, "year")
        assert len(e.raw) <= e.stored_length
        step = 32 + long_name_bytes(data, offset) + e.stored_length
        assert e.truncated == (i == len(entries) - 1 and offset + step > size)
        offset += step
    if entries and entries[-1].truncated:
        assert offset > size
    else:
        assert 0 <= size - offset < 32 or unread(data, offset)


def read_all(data, **options):
    entries, f = [], iter(varonel.MemFile.from_bytes(data, errors="strict", **options))
    while True:
        try:
            entries.append(next(f))
        except StopIteration:
            return entries
        except varonel.MemError:
            pass


@pytest.mark.parametrize("seed", range(8))
def test_random_bytes(seed, write_mem):
    rng = random.Random(seed)
    for _ in range(50):
        data = rng.randbytes(rng.randrange(0, 3000))
        for encoding in ("cp437", "utf-8"):
            entries = list(varonel.MemFile.from_bytes(data, encoding=encoding, errors="replace"))
            check_walk(entries, data)
            strict = read_all(data, encoding=encoding)
            assert len(strict) <= len(entries)
        path = write_mem(data)
        try:
            varonel.load(path, encoding="utf-8", errors="strict")
        except varonel.MemError:
            pass
        assert isinstance(varonel.load(path, errors="replace"), dict)


def test_random_headers_of_every_type():
    # Real-looking headers with random type bytes and lengths, value bytes
    # of any kind behind them.
    rng = random.Random(17)
    parts = []
    for i in range(2000):
        parts.append(header(f"V{i}", rng.choice(b"CNDLT\xc3\xce\xc4\xcc\xd4\x00\xff"), rng.randrange(256),
                            rng.randrange(4)))
        parts.append(rng.randbytes(rng.choice((0, 1, 8, rng.randrange(600)))))
    data = b"".join(parts)
    entries = list(varonel.MemFile.from_bytes(data, errors="replace"))
    check_walk(entries, data)


def test_huge_declared_lengths():
    data = header("BIG", "C", 0xFF, 0xFF) + b"only this"
    (e,) = varonel.MemFile.from_bytes(data)
    assert e.stored_length == 0xFFFF and e.truncated and e.value == "only this"
    data = mem(header("BIG", "C", 0xFF, 0xFF) + b"x" * 0xFFFF, header("NEXT", "L", 1) + b"\x01")
    assert [e.name for e in varonel.MemFile.from_bytes(data)] == ["BIG", "NEXT"]


@pytest.mark.parametrize("sample", ["basic.mem", "long.mem"])
def test_every_cut_of_a_sample(sample):
    data = (DATA / sample).read_bytes()
    whole = list(varonel.MemFile.from_bytes(data))
    step = 1 if len(data) < 2000 else 97
    for cut in range(0, len(data), step):
        entries = list(varonel.MemFile.from_bytes(data[:cut]))
        check_walk(entries, data[:cut])
        for got, full in zip(entries, whole):
            assert got.name == full.name and got.offset == full.offset
            if not got.truncated:
                assert got == full
