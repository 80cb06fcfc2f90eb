"""A path that cannot be read raises the OSError subclass open() raises."""

import errno
import os
import subprocess
import sys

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


UNREADABLE = """
import sys, varonel
for read in (varonel.load, varonel.MemFile):
    try:
        read(sys.argv[1])
    except PermissionError as e:
        assert e.filename == sys.argv[1], e.filename
    else:
        raise SystemExit("no PermissionError from " + read.__name__)
"""


def test_an_unreadable_file(tmp_path):
    path = tmp_path / "locked.mem"
    path.write_bytes(mem(char("V", b"x")))
    path.chmod(0)
    # The superuser reads any file: the check runs as nobody then, from a
    # directory nobody may enter.
    user = 65534 if os.geteuid() == 0 else None
    env = dict(os.environ, PYTHONPATH=os.path.dirname(os.path.dirname(varonel.__file__)))
    run = subprocess.run([sys.executable, "-c", UNREADABLE, str(path)], user=user, env=env,
                         cwd="/", capture_output=True, text=True)
    assert run.returncode == 0, run.stderr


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
