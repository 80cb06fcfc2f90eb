"""MemFile as an iterator over a file or bytes, and load's dict."""

import io
import os

import pytest

import varonel
from conftest import DATA, char, date, logical, mem, number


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


def test_memfile_is_read_again_has_a_length_and_can_be_closed(tmp_path):
    f = varonel.MemFile(DATA / "basic.mem")
    assert repr(f) == f"<varonel.MemFile {str(DATA / 'basic.mem')!r}>"
    assert len(f) == 24 and f.verdict is None
    it = iter(f)
    assert iter(it) is it and next(it).name == "ZERO"
    first = list(f)
    # Each iteration is a walk of its own from the start, the first one
    # left where it stood.
    assert len(first) == 24 and list(f) == first and next(it).name == "Y2K"
    assert not f.closed

    # A file object is read again from where it stood, if it can seek.
    with open(DATA / "basic.mem", "rb") as raw:
        raw.read(0)
        g = varonel.MemFile(raw)
        assert list(g) == first and list(g) == first and len(g) == 24
        assert g.name == str(DATA / "basic.mem") and "BufferedReader" in repr(g)

    with varonel.MemFile(DATA / "basic.mem", encoding="cp850", errors="strict", raw=True) as g:
        assert (g.encoding, g.errors, g.raw, g.strict) == ("cp850", "strict", True, False)
        next(iter(g))
    assert g.closed
    with pytest.raises(ValueError, match="closed"):
        list(g)
    empty = varonel.MemFile.from_bytes(b"")
    assert empty.path is None and empty.name is None and len(empty) == 0
    assert repr(empty) == "<varonel.MemFile of 0 bytes>"


def test_a_file_object_that_cannot_seek_is_read_once():
    rd, wr = os.pipe()
    os.write(wr, (DATA / "basic.mem").read_bytes())
    os.close(wr)
    with open(rd, "rb", buffering=0) as pipe:
        f = varonel.MemFile(pipe)
        assert len(list(f)) == 24
        with pytest.raises(ValueError, match="read once"):
            list(f)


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
    for thing in (varonel.load, varonel.loads, varonel.MemFile, varonel.MemWarning, varonel.MemFile.from_bytes, varonel.to_dataframe,
                  varonel.Entry, varonel.JulianDay, varonel.MemError):
        assert thing.__doc__ and len(thing.__doc__) > 40, thing
    assert varonel.library_version().count(".") == 2


@pytest.mark.filterwarnings("ignore::varonel.MemWarning")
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
        if verdict is None:
            assert (f.verdict, f.verdict_offset) == (None, None), given
        else:
            why, offset = verdict
            words = f"does not look like a .MEM file from offset {offset} ({why})"
            assert (f.verdict, f.verdict_offset) == (words, offset), given


def test_a_large_file_gives_the_dict_its_entries_give(write_mem):
    # Past a megabyte the walk runs on a thread of its own: the dict, the
    # verdict, the warnings and the errors must be what a walk in step gives.
    entries = []
    for i in range(30000):
        entries += [number(f"N{i}", i + 0.5), char(f"C{i}", b"x" * (i % 50)), logical(f"L{i}", i % 2),
                    date(f"D{i}", None if i % 7 == 0 else 2440000 + i), char(f"N{i}", b"again")]
    data = mem(*entries)
    assert len(data) > 2 << 20
    path = write_mem(data)
    expected = {}
    for e in varonel.MemFile(path):
        expected.setdefault(e.name, e.value)
    assert varonel.load(path) == expected and varonel.loads(data) == expected
    assert list(varonel.load(path)) == list(expected)

    # Junk from offset 2 MB on: warned of once, or raised with strict.
    junk = write_mem(data[:-1] + b"\x01" * 64)
    with pytest.warns(varonel.MemWarning) as said:
        varonel.load(junk)
    assert [str(w.message) for w in said] == [
        f"{junk}: does not look like a .MEM file from offset {len(data) - 1} (not a variable name)"]
    with pytest.raises(varonel.MemError) as info:
        varonel.load(junk, strict=True)
    assert info.value.offset == len(data) - 1

    # A byte that does not decode, deep in the file.
    bad = write_mem(data[:-1] + char("BAD", b"caf\xe9") + b"\x1a")
    with pytest.raises(varonel.MemError) as info:
        varonel.load(bad, encoding="utf-8", errors="strict")
    assert (info.value.name, info.value.offset) == ("BAD", len(data) - 1)
    with pytest.warns(varonel.MemWarning, match="U\\+FFFD"):
        assert varonel.load(bad, encoding="utf-8")["BAD"] == "caf\ufffd"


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


def test_the_type_stubs_say_what_the_module_takes():
    """_varonel.pyi, which editors and type checkers read instead of the
    module: its parameters (names, defaults, keyword-only) are the
    module's, and MemFile has the members it lists."""
    import ast
    import inspect
    import pathlib
    import re

    stub = ast.parse((pathlib.Path(varonel.__file__).parent / "_varonel.pyi").read_text())
    stubs = {node.name: node for node in stub.body if isinstance(node, (ast.FunctionDef, ast.ClassDef))}

    def stub_params(f):
        a = f.args
        positional = a.posonlyargs + a.args
        defaults = [None] * (len(positional) - len(a.defaults)) + [ast.literal_eval(d) for d in a.defaults]
        shown = [(p.arg, d) for p, d in zip(positional, defaults) if p.arg != "self"]
        shown += [("*", None)] if a.kwonlyargs else []
        shown += [(p.arg, ast.literal_eval(d)) for p, d in zip(a.kwonlyargs, a.kw_defaults)]
        return shown

    def module_params(f):
        signature = f.__doc__.splitlines()[0]
        inner = signature[signature.index("(") + 1:signature.rindex(")")]
        shown = []
        for part in re.split(r",\s*", inner):
            if part.startswith("self:"):
                continue
            if part == "*":
                shown.append(("*", None))
                continue
            name, _, default = part.partition(" = ")
            shown.append((name.split(":")[0], ast.literal_eval(default) if default else None))
        return shown

    methods = {n.name: n for n in stubs["MemFile"].body if isinstance(n, ast.FunctionDef)}
    for name, native, given in (("load", varonel.load, stubs["load"]), ("loads", varonel.loads, stubs["loads"]),
                                ("MemFile", varonel.MemFile.__init__, methods["__init__"]),
                                ("MemFile.from_bytes", varonel.MemFile.from_bytes, methods["from_bytes"])):
        assert stub_params(given) == module_params(native), name
    public = {n for n, _ in inspect.getmembers(varonel.MemFile) if not n.startswith("_")}
    assert {n for n in methods if not n.startswith("_")} == public


class CountingFile(io.BytesIO):
    """A seekable binary file that counts the bytes read from it."""

    read_bytes = 0

    def readinto(self, buffer):
        n = super().readinto(buffer)
        self.read_bytes += n
        return n

    def read(self, size=-1):
        data = super().read(size)
        self.read_bytes += len(data)
        return data


def test_list_reads_the_file_once_and_warns_once():
    # A replaced byte and a bad name after it: two warnings a walk.
    data = mem(char("A", b"a\x81b"), number("B", 1.0)) + b"\x011234567890X" + b"\0" * 20
    for make in (lambda: varonel.MemFile(CountingFile(data), encoding="cp1252"),
                 lambda: varonel.MemFile.from_bytes(data, encoding="cp1252")):
        f = make()
        with pytest.warns(varonel.MemWarning) as said:
            entries = list(f)
        assert [e.name for e in entries][:2] == ["A", "B"] and len(f) == len(entries)
        assert len(said) == 2, [str(w.message) for w in said]
    counted = CountingFile(data)
    with pytest.warns(varonel.MemWarning):
        list(varonel.MemFile(counted, encoding="cp1252"))
    assert counted.read_bytes == len(data)
    # The length first, then the entries: the second walk says nothing again.
    g = varonel.MemFile.from_bytes(data, encoding="cp1252")
    with pytest.warns(varonel.MemWarning) as said:
        assert len(g) == len(list(g)) == len(entries)
    assert len(said) == 2
