"""A .MEM reader written from docs/format.md alone, run over the corpus the
page names (examples/ and tests/data/): every entry it finds (offset, name,
type, stored length, value, array shape, element index) and each file's
dialect must be what varonel-export writes.

    format_doc_reader.py VARONEL_EXPORT SOURCE_DIR
"""

import json
import math
import struct
import subprocess
import sys
from pathlib import Path

VALUE_SIZE = {"N": 8, "D": 8, "T": 8, "L": 1, "A": 4, "Y": 8, "0": 1}
SCALARS = "CNDLTYH0"
MARKS = {0x01: "cp437", 0x02: "cp850", 0x03: "cp1252", 0x64: "cp852", 0x65: "cp866",
         0xC8: "cp1250", 0xC9: "cp1251"}


VDB_SIZE = {0xC4: 10, 0xCC: 1, 0xC6: 2}


def read_visual_dbase(data):
    """Visual dBase's layout: behind the 12-byte file header, entries of a
    name's length, the name, a NUL, the type byte, 20 bytes and the value."""
    entries, pos = [], 12
    while pos < len(data) and data[pos] != 0x1A:
        n = data[pos]
        name = data[pos + 1:pos + 1 + n]
        tb = data[pos + 2 + n]
        if tb not in VDB_SIZE:
            break
        size = VDB_SIZE[tb]
        value = data[pos + 23 + n:pos + 23 + n + size]
        e = {"offset": pos, "name": name.decode("cp437"), "type": chr(tb & 0x7F),
             "stored_length": size}
        if tb == 0xC4:
            mantissa, exponent = struct.unpack("<QH", value)
            e["julian_day"] = math.trunc(math.ldexp(mantissa, exponent - 16383 - 63))
        elif tb == 0xCC:
            e["value"] = value[0] != 0
        entries.append(e)
        pos += 23 + n + size
    return entries, "visual-dbase"


def read(data):
    """The entries, as the page's walk gives them, and the dialect."""
    if data[:12] == b"DBASE\x01\x00\x00\x00\x40\x28\xff":
        return read_visual_dbase(data)
    entries, pos = [], 0
    array = None  # [name, count, seen, columns, offset]
    high = low = arrays = stamps = visual = 0
    page = "cp437"
    if len(data) >= 32 and data[11] < 0x80 and data[25] in MARKS:
        page = MARKS[data[25]]
    while len(data) - pos >= 32:
        h = data[pos:pos + 32]
        name = h[:11].split(b"\0")[0]
        tb = h[11]
        letter = chr(tb & 0x7F)
        high += tb >= 0x80
        low += tb < 0x80
        start = pos + 32
        if 0x61 <= tb <= 0x7A:
            if any(h[:11]):  # a lower-case letter with a name: the walk stops
                break
            letter = letter.upper()  # a long name behind the header
            n = int.from_bytes(data[start:start + 2], "little")
            name = data[start + 2:start + 2 + n]
            start += 2 + n
            visual += 1
        if tb < 0x80 and (letter in "Y0H" or letter == "T" or h[25]):
            visual += 1
        if letter == "C":
            size = h[16] + 256 * h[17]
        elif letter == "H":
            size = int.from_bytes(h[12:16], "little")
        else:
            size = VALUE_SIZE.get(letter, 0)
        value = data[start:start + size]
        shown = chr(value[0] & 0x7F) if letter == "0" and value else letter
        e = {"offset": pos, "name": name.decode(page), "type": shown, "stored_length": size}
        if array and array[2] < array[1]:
            if letter in SCALARS and name == array[0]:
                k, cols = array[2], array[3]
                e["index"] = [k // cols + 1, k % cols + 1] if cols else [k + 1]
                array[2] += 1
            else:
                array = None
        whole = len(value) == size
        if letter in "CH" and whole:
            e["value"] = value[:-1].decode(page)
        elif letter == "0" and whole:
            e["value"] = None
        elif letter == "N" and whole:
            e["value"] = struct.unpack("<d", value)[0]
        elif letter == "L" and whole:
            e["value"] = value[0] != 0
        elif letter == "D" and whole:
            day = struct.unpack("<d", value)[0]
            empty = value[0] == 0x7D or day == 0.0
            e["julian_day"] = None if empty else math.trunc(day)
        elif letter == "A" and whole:
            rows, cols = struct.unpack("<HH", value)
            e["array"] = {"rows": rows, "columns": cols}
            array = [name, rows * max(cols, 1), 0, cols, pos]
            arrays += 1
        if letter == "T" and tb == 0xD4:
            stamps += 1
        entries.append(e)
        pos = start + size
    if not entries:
        dialect = "unknown"
    elif high and low:
        dialect = "unknown"
    elif arrays and stamps:
        dialect = "unknown"
    elif stamps:
        dialect = "harbour"
    elif visual:
        dialect = "visual-foxpro"
    elif arrays or low:
        dialect = "foxpro"
    else:
        dialect = "dbase"
    return entries, dialect


def export(program, path, *options):
    out = subprocess.run([program, *options, str(path)], check=True, capture_output=True).stdout
    return [json.loads(line) for line in out.decode("utf-8").splitlines()]


def main():
    program, source = sys.argv[1], Path(sys.argv[2])
    files = sorted((source / "examples").glob("*.mem")) + sorted((source / "tests/data").glob("*.mem"))
    assert len(files) >= 8, files
    failures = 0
    for path in files:
        mine, dialect = read(path.read_bytes())
        theirs = export(program, path)
        (wide,) = export(program, path, "--wide")
        problems = []
        if len(mine) != len(theirs):
            problems.append(f"{len(mine)} entries here, {len(theirs)} exported")
        for m, t in zip(mine, theirs):
            for key, want in m.items():
                got = t.get(key)
                if key == "julian_day" and want is None:
                    got = None if t.get("value") is None else got
                if got != want:
                    problems.append(f"offset {m['offset']}: {key} {want!r} here, {got!r} exported")
            if "index" not in m and "index" in t:
                problems.append(f"offset {m['offset']}: an index exported, none here")
        if wide.get("dialect") != dialect:
            problems.append(f"dialect {dialect} here, {wide.get('dialect')} exported")
        print(f"{path.relative_to(source)}: {len(mine)} entries, {dialect}"
              + ("" if not problems else ": " + "; ".join(problems[:5])))
        failures += bool(problems)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
