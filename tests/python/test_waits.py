"""A read that waits for input lets the interpreter go on: Ctrl-C raises
KeyboardInterrupt, other threads run. And names from outside reach the
terminal only as text."""

import os
import signal
import subprocess
import sys
import threading
import time

import pytest

import varonel
from conftest import DATA, char, mem

# The child reads a FIFO that no one writes. Python installs its SIGINT
# handler only where SIGINT is not ignored (a background job's is), so the
# child installs it itself.
CHILD = """
import signal, sys, varonel
signal.signal(signal.SIGINT, signal.default_int_handler)
read = {read}
print("reading", flush=True)
try:
    read(sys.argv[1])
except KeyboardInterrupt:
    print("KeyboardInterrupt", flush=True)
    sys.exit(3)
"""


@pytest.mark.parametrize("read", ["varonel.load", "lambda p: list(varonel.MemFile(p))",
                                  "lambda p: varonel.load(open(p, 'rb', buffering=0))"])
def test_ctrl_c_ends_a_wait_for_a_fifo_with_no_writer(read, tmp_path):
    fifo = tmp_path / "wait.mem"
    os.mkfifo(fifo)
    child = subprocess.Popen([sys.executable, "-c", CHILD.format(read=read), str(fifo)],
                             stdout=subprocess.PIPE, text=True)
    try:
        assert child.stdout.readline() == "reading\n"
        time.sleep(0.3)  # into the wait
        assert child.poll() is None
        sent = time.monotonic()
        child.send_signal(signal.SIGINT)
        assert child.wait(timeout=5) == 3
        assert time.monotonic() - sent < 1.0
        assert child.stdout.read() == "KeyboardInterrupt\n"
    finally:
        child.kill()
        child.wait()


def test_other_threads_run_while_a_read_waits(tmp_path):
    fifo = tmp_path / "slow.mem"
    os.mkfifo(fifo)
    data = (DATA / "basic.mem").read_bytes()
    result = {}
    reader = threading.Thread(target=lambda: result.setdefault("got", varonel.load(fifo)))
    reader.start()
    # The reader waits for a writer, then for each half of the file.
    ticks = 0
    with open(fifo, "wb", buffering=0) as w:
        w.write(data[:100])
        end = time.monotonic() + 0.3
        while time.monotonic() < end:
            ticks += 1
        w.write(data[100:])
    reader.join(timeout=10)
    assert not reader.is_alive()
    assert result["got"] == varonel.load(DATA / "basic.mem")
    assert ticks > 10000


def test_a_file_name_with_control_bytes_is_shown_safely(tmp_path):
    path = tmp_path / "\x1b[2J\x07\tname\x9b.mem"
    path.write_bytes(mem(char("V", b"caf\xe9")))
    with pytest.raises(varonel.MemError) as info:
        varonel.load(path, encoding="utf-8", errors="strict")
    text = str(info.value)
    assert "<1B>[2J<07><09>name<C2><9B>.mem" in text
    assert not any(ord(c) < 0x20 or 0x7F <= ord(c) for c in text)
    assert info.value.filename == str(path)  # the name itself is kept as given
    with pytest.warns(varonel.MemWarning) as said:
        varonel.load(path, encoding="utf-8")
    assert "<1B>[2J" in str(said[0].message) and "\x1b" not in str(said[0].message)


def test_an_encoding_name_holding_nul_is_refused(tmp_path):
    path = tmp_path / "a.mem"
    path.write_bytes(mem(char("V", b"x")))
    for read in (varonel.load, varonel.MemFile, varonel.to_dataframe):
        with pytest.raises(ValueError, match="NUL"):
            read(path, encoding="cp437\0junk")
    with pytest.raises(ValueError, match="NUL"):
        varonel.loads(b"", encoding="cp437\0")
