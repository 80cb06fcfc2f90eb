"""Every way a file reaches the reader gives what load(path) gives; the
verdict on a file that does not look like a .MEM file; names found as
dravell finds them."""

import io
import os
import pathlib
import warnings
import zipfile

import pytest

import varonel
from conftest import DATA, char, mem, number

ROOT = DATA.parent.parent
SAMPLES = sorted([*ROOT.glob("examples/*.mem"), *DATA.glob("*.mem")])


def zip_member(data):
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("SAVED/CUSTOMER.MEM", data)
    return zipfile.ZipFile(buffer).open("SAVED/CUSTOMER.MEM")


SOURCES = {
    "str": lambda path, data: str(path),
    "bytes path": lambda path, data: os.fsencode(path),
    "PathLike": lambda path, data: pathlib.PurePath(path),
    "open file": lambda path, data: open(path, "rb"),
    "unbuffered file": lambda path, data: open(path, "rb", buffering=0),
    "BytesIO": lambda path, data: io.BytesIO(data),
    "zip member": lambda path, data: zip_member(data),
}


@pytest.mark.filterwarnings("ignore::varonel.MemWarning")
@pytest.mark.parametrize("sample", SAMPLES, ids=lambda p: p.name)
def test_every_source_reads_as_the_path_does(sample):
    data = sample.read_bytes()
    expected = varonel.load(sample)
    entries = list(varonel.MemFile(sample))
    assert expected and entries
    for kind, make in SOURCES.items():
        assert varonel.load(make(sample, data)) == expected, kind
        assert list(varonel.MemFile(make(sample, data))) == entries, kind
    for given in (data, bytearray(data), memoryview(data)):
        assert varonel.loads(given) == expected


def test_sources_that_are_refused(tmp_path):
    path = tmp_path / "a.mem"
    path.write_bytes(mem(char("V", b"x")))
    with open(path) as text, pytest.raises(TypeError, match="binary"):
        varonel.load(text)
    # The bytes of a file are not a path: the error says where they go.
    with pytest.raises(ValueError, match="loads"):
        varonel.load(path.read_bytes())
    with pytest.raises(TypeError, match="loads"):
        varonel.load(bytearray(b"x"))
    with pytest.raises(TypeError):
        varonel.loads(str(path))


def test_a_file_objects_failure_comes_through():
    class Broken(io.RawIOBase):
        def readable(self):
            return True

        def readinto(self, b):
            raise OSError(5, "the disk went away")

    with pytest.raises(OSError, match="went away"):
        varonel.load(Broken())


JUNK = b"root:x:0:0:root:/root:/bin/bash\n" * 4


def test_the_verdict_on_a_file_that_is_not_a_mem_file(write_mem):
    path = write_mem(JUNK, "shadow")
    f = varonel.MemFile(path)
    assert f.verdict.startswith("does not look like a .MEM file from offset 0 (")
    assert f.verdict_offset == 0
    with pytest.warns(varonel.MemWarning) as said:
        varonel.load(path)
    assert [str(w.message) for w in said] == [f"{path}: {f.verdict}"]

    # A program that saves no variables still writes the end mark.
    with pytest.raises(varonel.MemError, match="the file is empty"):
        varonel.loads(b"", strict=True)
    assert varonel.loads(b"\x1a", strict=True) == {}
    for read in (lambda: varonel.load(path, strict=True), lambda: list(varonel.MemFile(path, strict=True)),
                 lambda: varonel.loads(JUNK, strict=True)):
        with pytest.raises(varonel.MemError, match="does not look like a .MEM file") as info:
            read()
        assert info.value.offset == 0

    # Junk after good entries: the verdict names where it starts.
    data = mem(number("GOOD", 1.0), eof=False) + JUNK
    late = varonel.MemFile.from_bytes(data)
    assert late.verdict == f.verdict.replace("offset 0", "offset 40")
    assert late.verdict_offset == 40
    with pytest.raises(varonel.MemError):
        varonel.loads(data, strict=True)

    with warnings.catch_warnings():
        warnings.simplefilter("error")
        assert varonel.MemFile(DATA / "basic.mem").verdict is None
        varonel.load(DATA / "basic.mem", strict=True)


def test_names_found_as_dravell_finds_them(tmp_path):
    (tmp_path / "CUSTOMER.MEM").write_bytes(mem(char("V", b"x")))
    for given in ("CUSTOMER", "customer", "Customer.Mem", "CUSTOMER.MEM"):
        assert varonel.load(tmp_path / given, default_ext=True) == {"V": "x"}, given
        assert len(varonel.MemFile(tmp_path / given, default_ext=True)) == 1
    with pytest.raises(FileNotFoundError):
        varonel.load(tmp_path / "customer")
    # A name with a dot gets no extension.
    (tmp_path / "X.DAT").write_bytes(mem(char("V", b"y")))
    with pytest.raises(FileNotFoundError):
        varonel.load(tmp_path / "x.", default_ext=True)
