"""Two .MEM readers in pure Python with struct, what varonel.load is measured
against. Both give the same dict as varonel.load(path) with its defaults
(cp437; the first value of a name that occurs twice) for any file whose
bytes all decode, walking the file as the library does: a 32-byte header,
then its value bytes, until fewer than 32 bytes are left.

load() reads the whole file into memory first and walks it with unpack_from
(the fastest form found); load_stream() reads entry by entry from the file,
in constant memory, as the library itself reads."""

import datetime
import math
import struct

HEADER = struct.Struct("<11sB4xBB14x")
DOUBLE = struct.Struct("<d")
GREGORIAN_START = 2299161  # 15 October 1582
ORDINAL_OFFSET = 1721425  # date.fromordinal(1) is Julian day 1721426
DAY_MAX = 9000000


def julian_calendar(jd):
    """The Julian calendar's year, month and day of a day number."""
    c = jd + 32082
    d = (4 * c + 3) // 1461
    e = c - 1461 * d // 4
    m = (5 * e + 2) // 153
    return d - 4800 + m // 10, m + 3 - 12 * (m // 10), e - (153 * m + 2) // 5 + 1


def day_value(v):
    """A date's value: a datetime.date, or the int of its day number where
    datetime cannot hold it (varonel gives a JulianDay there)."""
    if math.isnan(v) or math.isinf(v):
        return None
    jd = int(v)
    if not -2147483648 <= jd <= DAY_MAX:
        return jd
    if jd >= GREGORIAN_START:
        try:
            return datetime.date.fromordinal(jd - ORDINAL_OFFSET)
        except (ValueError, OverflowError):
            return jd
    y, m, d = julian_calendar(jd)
    try:
        return datetime.date(y, m, d)
    except ValueError:
        return jd


def load(path, encoding="cp437"):
    with open(path, "rb") as f:
        data = f.read()
    out = {}
    pos, size = 0, len(data)
    header, double = HEADER.unpack_from, DOUBLE.unpack_from
    while size - pos >= 32:
        name, type_byte, width, decimals = header(data, pos)
        name = name.split(b"\0", 1)[0].decode(encoding)
        pos += 32
        t = type_byte & 0x7F
        if t == 0x43:  # C
            length = width + 256 * decimals
            value = data[pos : pos + max(length - 1, 0)].decode(encoding)
        elif t in (0x4E, 0x44, 0x54):  # N, D, T
            length = 8
            if size - pos < 8:
                value = None
            elif t == 0x4E:
                value = double(data, pos)[0]
            elif t == 0x44:
                v = double(data, pos)[0]
                value = None if data[pos] == 0x7D or v == 0.0 else day_value(v)
            else:
                v = double(data, pos)[0]
                value = None if v == 0.0 else timestamp_value(v)
        elif t == 0x4C:  # L
            length = 1
            value = data[pos] != 0 if pos < size else None
        else:
            length = 0
            value = None
        pos += length
        if name not in out:
            out[name] = value
    return out


def timestamp_value(v):
    if math.isnan(v) or math.isinf(v):
        return None
    day = math.floor(v)
    ms = round((v - day) * 86400000.0)
    if ms >= 86400000:
        day, ms = day + 1, ms - 86400000
    date = day_value(day)
    if not isinstance(date, datetime.date):
        return date
    return datetime.datetime(date.year, date.month, date.day) + datetime.timedelta(milliseconds=ms)


def load_stream(path, encoding="cp437"):
    out = {}
    header, double = HEADER.unpack, DOUBLE.unpack
    with open(path, "rb") as f:
        read = f.read
        while True:
            head = read(32)
            if len(head) < 32:
                break
            name, type_byte, width, decimals = header(head)
            name = name.split(b"\0", 1)[0].decode(encoding)
            t = type_byte & 0x7F
            if t == 0x43:  # C
                stored = read(width + 256 * decimals)
                value = stored[: max(width + 256 * decimals - 1, 0)].decode(encoding)
            elif t in (0x4E, 0x44, 0x54):  # N, D, T
                stored = read(8)
                if len(stored) < 8:
                    value = None
                elif t == 0x4E:
                    value = double(stored)[0]
                elif t == 0x44:
                    v = double(stored)[0]
                    value = None if stored[0] == 0x7D or v == 0.0 else day_value(v)
                else:
                    v = double(stored)[0]
                    value = None if v == 0.0 else timestamp_value(v)
            elif t == 0x4C:  # L
                stored = read(1)
                value = stored[0] != 0 if stored else None
            else:
                value = None
            if name not in out:
                out[name] = value
    return out
