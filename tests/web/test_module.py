"""The page's WebAssembly under node (web/export_node.js, the module taken
out of varonel.html) against the native varonel-export: the same bytes for
every format and code page, on the samples and on files made to be hard."""
import os
import random
import shutil
import struct
import subprocess

import pytest

from test_page import EXPORT, PAGE, SAMPLES, SOURCE, hostile_files, native, need

NODE_EXPORT = os.path.join(SOURCE, "web", "export_node.js")


@pytest.fixture(scope="module")
def files(tmp_path_factory):
    if not os.path.isfile(PAGE):
        need("varonel.html", "build it with cmake --workflow --preset web (looked for %s)" % PAGE)
    if not os.access(EXPORT, os.X_OK):
        need("varonel-export", "not built at %s" % EXPORT)
    if not shutil.which("node"):
        need("node", "install nodejs (scripts/deps.sh web)")
    work = str(tmp_path_factory.mktemp("module"))
    # Numbers of every size and form: the shortest digits, the exponent
    # form against the fixed one, integers past 2^53, subnormals, the
    # specials; dates and timestamps at their edges.
    rnd = random.Random(2022)
    path = os.path.join(work, "numbers.mem")
    with open(path, "wb") as f:
        for i in range(3000):
            kind = i % 4
            if kind == 0:
                v = struct.unpack("<d", rnd.getrandbits(64).to_bytes(8, "little"))[0]
            elif kind == 1:
                v = rnd.randrange(-10**9, 10**9) / 10 ** rnd.randrange(0, 8)
            elif kind == 2:
                v = float(rnd.getrandbits(rnd.randrange(1, 70))) * 10 ** rnd.randrange(-5, 25)
            else:
                v = rnd.choice([0.0, -0.0, 1e16, 1e21, 5e-324, 2.0**53 + 2, 1e-7, 123456789012345678.0,
                                float("inf"), float("nan"), 1.7976931348623157e308])
            letter = "NDT"[i % 3] if kind == 3 else "N"
            type_byte = 0xD4 if letter == "T" else ord(letter) | 0x80
            f.write(("V%d" % i).encode().ljust(11, b"\0") + bytes([type_byte]) + b"\0" * 4
                    + bytes([10, 2]) + b"\0" * 14 + struct.pack("<d", v))
    return SAMPLES + hostile_files(work) + [path]


@pytest.mark.parametrize("fmt", ["jsonl", "json", "csv"])
@pytest.mark.parametrize("encoding", ["cp437", "cp1252", "utf-8"])
def test_the_module_writes_the_native_bytes(files, fmt, encoding):
    for path in files:
        got = subprocess.run(["node", NODE_EXPORT, PAGE, path, fmt, encoding, os.path.basename(path)],
                             capture_output=True, check=True).stdout
        assert got == native(path, fmt, encoding), "%s as %s in %s" % (path, fmt, encoding)


def _char(name, value):
    stored = value + b"\0"
    return name.ljust(11, b"\0") + b"\xc3" + b"\0" * 4 + bytes([len(stored) & 0xFF, len(stored) >> 8]) + b"\0" * 14 + stored


def _number(name, value):
    return name.ljust(11, b"\0") + b"\xce" + b"\0" * 4 + bytes([10, 0]) + b"\0" * 14 + struct.pack("<d", value)


# The code-page guess at its look-ahead's edge: a UTF-8 character that
# straddles offset 65,536; text only after 80,000 bytes of numbers; cp866
# after 80,000 bytes of ASCII text. The page holds the whole file, so it
# reads each as the export reads the file (not as a stream read once).
LOOK_AHEAD = [
    ("cut", [_char(b"T", b"a" * 65503 + "é".encode()), _char(b"U", "Größe".encode())], "Größe"),
    ("late", [_number(b"N%d" % i, i) for i in range(2000)] + [_char(b"U", "Привет".encode("cp866"))], "Привет"),
    ("deep", [_char(b"A", b"a" * 40000), _char(b"B", b"b" * 40000), _char(b"U", "Привет".encode("cp866"))], "Привет"),
]


@pytest.mark.parametrize("name,entries,last", LOOK_AHEAD, ids=[c[0] for c in LOOK_AHEAD])
def test_auto_encoding_at_the_look_aheads_edge(files, tmp_path, name, entries, last):
    path = tmp_path / (name + ".mem")
    path.write_bytes(b"".join(entries) + b"\x1a")
    got = subprocess.run(["node", NODE_EXPORT, PAGE, str(path), "jsonl", "auto", path.name],
                         capture_output=True, check=True).stdout
    assert got == native(str(path), "jsonl", "auto")
    assert got.decode().splitlines()[-1].count('"value":"%s"' % last) == 1
