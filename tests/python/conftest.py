"""Fixtures for the varonel module's tests: the sample files, and .MEM bytes
made entry by entry with struct, as a runtime lays them out."""

import os
import struct
from pathlib import Path

import pytest

DATA = Path(__file__).resolve().parent.parent / "data"


def need(module_name):
    """Imports an optional module, or skips the test; under CI (CI set) a
    missing module fails instead, since CI installs all of them."""
    if os.environ.get("CI"):
        return __import__(module_name)
    return pytest.importorskip(module_name)


def header(name, type_byte, width=0, decimals=0):
    """A 32-byte entry header: the name in 11 NUL-padded bytes, the type
    byte, then width and decimals at bytes 16 and 17."""
    if isinstance(name, str):
        name = name.encode("ascii")
    if isinstance(type_byte, str):
        type_byte = ord(type_byte) | 0x80
    return (name + b"\0" * 11)[:11] + bytes([type_byte]) + b"\0" * 4 + bytes([width, decimals]) + b"\0" * 14


def char(name, value, type_byte="C"):
    """A character entry: the value with its terminator, its stored length
    in width (low byte) and decimals (high byte)."""
    stored = value + b"\0"
    return header(name, type_byte, len(stored) & 0xFF, len(stored) >> 8) + stored


def number(name, value, width=10, decimals=0):
    return header(name, "N", width, decimals) + struct.pack("<d", value)


def date(name, julian_day):
    """A date: the Julian day number as a double; None is dBase's empty date
    (1.0E+100, whose first byte is 0x7D)."""
    return header(name, "D", 1) + struct.pack("<d", 1.0e100 if julian_day is None else julian_day)


def logical(name, value):
    return header(name, "L", 1) + bytes([value])


def timestamp(name, value):
    """A timestamp (type byte 0xD4): the day number plus the fraction of the day."""
    return header(name, 0xD4, 8) + struct.pack("<d", value)


def mem(*entries, eof=True):
    return b"".join(entries) + (b"\x1a" if eof else b"")


@pytest.fixture
def write_mem(tmp_path):
    """Writes bytes to a fresh .mem file and gives its path."""
    count = 0

    def write(data, name=None):
        nonlocal count
        count += 1
        path = tmp_path / (name or f"f{count}.mem")
        path.write_bytes(data)
        return path

    return write
