"""A path that cannot be read raises the OSError subclass open() raises."""

import errno
import os

import pytest

import varonel
from conftest import char, mem

READERS = [varonel.load, varonel.MemFile]


@pytest.mark.parametrize("read", READERS)
def test_a_missing_file(read, tmp_path):
    path = tmp_path / "nothing.mem"
    with pytest.raises(FileNotFoundError) as info:
        read(path)
    assert info.value.errno == errno.ENOENT and info.value.filename == path
    # No ".MEM" is added to a name without one.
    (tmp_path / "DATA.MEM").write_bytes(mem(char("V", b"x")))
    with pytest.raises(FileNotFoundError):
        read(str(tmp_path / "DATA"))


@pytest.mark.parametrize("read", READERS)
def test_a_directory(read, tmp_path):
    with pytest.raises(IsADirectoryError) as info:
        read(tmp_path)
    assert info.value.filename == tmp_path


def permission_errors(path):
    """What each reader raises for path, as a list of (reader, error or None)."""
    found = []
    for read in READERS:
        try:
            read(path)
        except PermissionError as e:
            found.append((read.__name__, e.errno, e.filename))
        else:
            found.append((read.__name__, None, None))
    return found


def test_an_unreadable_file(tmp_path):
    path = tmp_path / "locked.mem"
    path.write_bytes(mem(char("V", b"x")))
    path.chmod(0)
    expected = [(read.__name__, errno.EACCES, path) for read in READERS]
    if os.geteuid() != 0:
        assert permission_errors(path) == expected
        return
    # The superuser reads any file: the readers run in a child that has
    # become nobody, with the module already loaded.
    rd, wr = os.pipe()
    pid = os.fork()
    if pid == 0:
        status = 1
        try:
            os.close(rd)
            os.setgid(65534)
            os.setuid(65534)
            status = 0 if permission_errors(path) == expected else 2
        finally:
            os.write(wr, bytes([status]))
            os._exit(0)
    os.close(wr)
    with os.fdopen(rd, "rb") as r:
        result = r.read()
    os.waitpid(pid, 0)
    assert result == b"\0"


def test_path_types(tmp_path):
    path = tmp_path / "a.mem"
    path.write_bytes(mem(char("V", b"x")))
    for given in (path, str(path), os.fsencode(path)):
        assert varonel.load(given) == {"V": "x"}
        assert [e.value for e in varonel.MemFile(given)] == ["x"]
        assert varonel.MemFile(given).path == given
    with pytest.raises(TypeError):
        varonel.load(42)
    with pytest.raises(TypeError):
        varonel.MemFile.from_bytes("text, not bytes")
