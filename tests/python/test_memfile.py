"""MemFile as an iterator over a file or bytes, and load's dict."""

import varonel
from conftest import DATA, char, logical, mem, number


def test_a_name_that_occurs_twice(write_mem):
    data = mem(number("A", 1.0), char("B", b"b"), number("A", 2.0), logical("A", 1))
    path = write_mem(data)
    assert varonel.load(path) == {"A": 1.0, "B": "b"}
    assert list(varonel.load(path)) == ["A", "B"]
    assert [(e.name, e.value) for e in varonel.MemFile(path)] == [("A", 1.0), ("B", "b"), ("A", 2.0), ("A", True)]


def test_from_bytes_reads_as_the_file_is_read():
    data = (DATA / "basic.mem").read_bytes()
    from_file = list(varonel.MemFile(DATA / "basic.mem"))
    for given in (data, bytearray(data), memoryview(data)):
        assert list(varonel.MemFile.from_bytes(given)) == from_file
    # A buffer changed after the call does not change what is read.
    changing = bytearray(data)
    f = varonel.MemFile.from_bytes(changing)
    changing[:] = b"\0" * len(changing)
    assert list(f) == from_file


def test_memfile_is_read_once_and_can_be_closed():
    f = varonel.MemFile(DATA / "basic.mem")
    assert iter(f) is f and not f.closed
    assert next(f).name == "ZERO"
    assert len(list(f)) == 23
    assert f.closed and list(f) == []

    with varonel.MemFile(DATA / "basic.mem", encoding="cp850", errors="replace", raw=True) as g:
        assert (g.encoding, g.errors, g.raw) == ("cp850", "replace", True)
        next(g)
    assert g.closed and list(g) == []
    assert varonel.MemFile.from_bytes(b"").path is None


def test_files_too_short_for_an_entry():
    for data in (b"", b"\x1a", b"x" * 31):
        assert list(varonel.MemFile.from_bytes(data)) == []


def test_a_large_file_streams_in_order(write_mem):
    count = 20000
    path = write_mem(b"".join(number(f"V{i}", float(i)) for i in range(count)))
    n = 0
    for n, entry in enumerate(varonel.MemFile(path)):
        assert entry.value == float(n) and entry.offset == 40 * n
    assert n == count - 1
    assert len(varonel.load(path)) == count


def test_help_reads_well():
    assert "load(" in varonel.__doc__ and "JulianDay" in varonel.__doc__
    for thing in (varonel.load, varonel.MemFile, varonel.MemFile.from_bytes, varonel.to_dataframe,
                  varonel.Entry, varonel.JulianDay, varonel.MemError):
        assert thing.__doc__ and len(thing.__doc__) > 40, thing
    assert varonel.library_version().count(".") == 2


def test_the_verdict_is_the_librarys():
    bad_type = mem(logical("A", 1), eof=False) + b"BAD" + b"\0" * 8 + b"\xc5" + b"\0" * 20
    cases = [
        (DATA / "basic.mem", None),
        (b"\x1a", None),  # no variables, only the end mark
        (b"", ("the file is empty", 0)),
        (bad_type, ("an unknown type", 33)),
    ]
    for given, verdict in cases:
        f = varonel.MemFile(given) if not isinstance(given, bytes) else varonel.MemFile.from_bytes(given)
        list(f)
        assert f.verdict == verdict, given


def test_versions_come_from_their_one_place():
    import importlib.metadata
    import re

    root = DATA.parent.parent
    program = re.search(r"project\(\s*varonel\s+VERSION\s+([0-9.]+)", (root / "CMakeLists.txt").read_text())
    assert varonel.__version__ == program.group(1)
    header = (root / "libvaronel" / "include" / "varonel.h").read_text()
    parts = [re.search(rf"#define VARONEL_VERSION_{p} (\d+)", header).group(1) for p in ("MAJOR", "MINOR", "PATCH")]
    assert varonel.library_version() == ".".join(parts) and parts[0] == "1"
    try:  # installed by pip or from the Debian package: its metadata says the same
        assert importlib.metadata.version("varonel") == varonel.__version__
    except importlib.metadata.PackageNotFoundError:
        pass
