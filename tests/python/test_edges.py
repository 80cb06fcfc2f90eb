"""Where a file meets the edges of what is read, through the module and
varonel-export alike: the code-page guess across its 64 KiB look-ahead,
files shorter than an entry, non-blocking and once-only inputs, and the
one folder walk."""

import io
import json
import os
import re
import subprocess
import threading
import time
import warnings

import pytest

import varonel
from conftest import char, mem, need, number

EXPORT = os.environ.get("VARONEL_EXPORT")
needs_export = pytest.mark.skipif(not EXPORT, reason="VARONEL_EXPORT names no varonel-export")

# A UTF-8 "é" whose two bytes straddle offset 65,536, then more UTF-8.
CUT = mem(char("T", b"a" * 65503 + "é".encode()), char("U", "Größe".encode()))
# 80,000 bytes of numbers, and only then text (cp866).
LATE = mem(*[number(f"N{i}", i) for i in range(2000)], char("U", "Привет, мир".encode("cp866")))
# 80,000 bytes of ASCII text before the cp866: past what a stream looks at.
DEEP = mem(char("A", b"a" * 40000), char("B", b"b" * 40000), char("U", "Привет, мир".encode("cp866")))

# (fixture, the last value as cp866/utf-8 shows it, the page a file reads as,
# the page a stream read once reads as)
CASES = [
    ("cut", CUT, "Größe", "utf-8", "utf-8"),
    ("late", LATE, "Привет, мир", "cp866", "cp866"),
    ("deep", DEEP, "Привет, мир", "cp866", "cp437"),
]


def piped(data):
    """A binary file object over a pipe whose writer sends data from a thread."""
    r, w = os.pipe()

    def send():
        with open(w, "wb") as f:
            f.write(data)

    threading.Thread(target=send, daemon=True).start()
    return open(r, "rb")


@pytest.mark.parametrize("name,data,last,whole,stream", CASES, ids=[c[0] for c in CASES])
def test_auto_encoding_at_the_look_aheads_edge(tmp_path, name, data, last, whole, stream):
    path = tmp_path / f"{name}.mem"
    path.write_bytes(data)
    sources = {
        "path": (path, whole),
        "bytes": (data, whole),
        "seekable file": (io.BytesIO(data), whole),
        "pipe": (piped(data), stream),
    }
    for kind, (source, want) in sources.items():
        f = varonel.MemFile.from_bytes(source, "auto") if kind == "bytes" else varonel.MemFile(source, "auto")
        with f:
            entries = list(f)
            assert (kind, f.decoded_as) == (kind, want), f.decoded_reason
            reason = f.decoded_reason
        if hasattr(source, "close"):
            source.close()
        assert reason.startswith(want + ":")
        assert ("stream, read once" in reason) == (want != whole), reason
        if want == whole:
            assert entries[-1].value == last, kind


@needs_export
@pytest.mark.parametrize("name,data,last,whole,stream", CASES, ids=[c[0] for c in CASES])
def test_export_auto_encoding_at_the_look_aheads_edge(tmp_path, name, data, last, whole, stream):
    path = tmp_path / f"{name}.mem"
    path.write_bytes(data)
    for kind, args, given, want in [
        ("file", [str(path)], None, whole),
        ("pipe", ["-"], data, stream),
    ]:
        # -v: the choice and its reason for the file, not the run's summary.
        r = subprocess.run([EXPORT, "--encoding=auto", "-v", *args], input=given, capture_output=True,
                           timeout=30)
        assert r.returncode == 0, r.stderr
        err = r.stderr.decode()
        said = re.search(r"--encoding=auto read it as (\S+): (.*)", err)
        assert said and said.group(1) == want, (kind, err)
        assert ("stream, read once" in said.group(2)) == (want != whole), err
        if want == whole:
            assert r.stdout.decode().splitlines()[-1].count(f'"value":"{last}"') == 1, kind


# Files shorter than an entry: the end mark alone is an empty .MEM file,
# anything else this short is not one. (bytes, the verdict or None)
TINY = [
    (b"", "the file is empty"),
    (b"\x1a", None),
    (b"this is plain text!!\n\n", "it holds 22 bytes, fewer than the 32 of an entry"),
    (b"\0" * 31, "it holds 31 bytes, fewer than the 32 of an entry"),
    (b"\0" * 32, "not a variable name"),
]


@pytest.mark.parametrize("data,verdict", TINY, ids=[str(len(t[0])) for t in TINY])
def test_tiny_files_one_verdict(write_mem, data, verdict):
    path = write_mem(data)
    said = f"does not look like a .MEM file from offset 0 ({verdict})"
    with warnings.catch_warnings(record=True) as warned:
        warnings.simplefilter("always")
        with varonel.MemFile(path) as f:
            entries = list(f)
            assert f.verdict == (said if verdict else None)
    assert {str(w.message) for w in warned} == ({f"{path}: {said}"} if verdict else set())
    assert len(entries) == (len(data) == 32)
    if verdict:
        with pytest.raises(varonel.MemError, match=verdict):
            varonel.load(path, strict=True)
    else:
        assert varonel.load(path, strict=True) == {}
    if not EXPORT:
        return
    for strict in ([], ["--strict"]):
        r = subprocess.run([EXPORT, *strict, str(path)], capture_output=True, timeout=30)
        assert r.returncode == (1 if verdict and strict else 0), r.stderr
        assert r.stderr.decode() == (f"varonel-export: {path}: {said}\n" if verdict else "")


def test_a_non_blocking_file_object_is_refused_not_taken_for_empty():
    for buffering in (0, -1):  # readinto() of a raw file, of a buffered one
        r, w = os.pipe()
        os.set_blocking(r, False)
        late = threading.Timer(0.5, lambda: (os.write(w, mem(char("V", b"x"))), os.close(w)))
        late.start()
        start = time.monotonic()
        with open(r, "rb", buffering=buffering) as f:
            with pytest.raises(ValueError, match="non-blocking"):
                varonel.load(f)
            assert time.monotonic() - start < 1
            late.join()  # before the reading end closes


def test_a_file_object_is_named_by_its_name_else_its_type(tmp_path):
    cut = mem(char("V", b"x"))[:-5]
    with pytest.warns(varonel.MemWarning, match=r"^<BytesIO>: does not look like"):
        varonel.load(io.BytesIO(cut))
    path = tmp_path / "named.mem"
    path.write_bytes(cut)
    with open(path, "rb") as f, pytest.warns(varonel.MemWarning, match=f"^{re.escape(str(path))}: "):
        varonel.load(f)


def test_a_pipe_named_by_a_path_is_walked_once():
    r, w = os.pipe()
    os.write(w, mem(char("V", b"x"), char("W", b"y")))
    os.close(w)
    try:
        f = varonel.MemFile(f"/dev/fd/{r}")
        assert [e.name for e in f] == ["V", "W"]
        assert len(f) == 2
        with pytest.raises(ValueError, match="read once"):
            [e.name for e in f]
    finally:
        os.close(r)


@pytest.fixture
def tree(tmp_path):
    """A folder of .mem names that sort differently by path and by name
    (case, dashes, dots), a link to one of them, and a FIFO."""
    root = tmp_path / "tree"
    for name in ["A/X.MEM", "A-B.MEM", "A.MEM", "a.mem", "b.c.Mem", "A/B/deep.mem", "c.mem.txt"]:
        (root / name).parent.mkdir(parents=True, exist_ok=True)
        (root / name).write_bytes(mem(char("V", name.encode())))
    (root / "LINK.MEM").symlink_to(root / "A-B.MEM")
    (root / "LINKED").symlink_to(root / "A", target_is_directory=True)
    os.mkfifo(root / "PIPE.MEM")
    return root


ORDER = ["A/B/deep.mem", "A/X.MEM", "A-B.MEM", "A.MEM", "a.mem", "b.c.Mem"]
SKIPPED = {
    "LINK.MEM: skipped: a symbolic link, which is not followed",
    "PIPE.MEM: skipped: a FIFO, not a regular file",
}


def test_one_folder_walk_for_the_module_and_the_export(tree):
    pd = need("pandas")
    with warnings.catch_warnings(record=True) as warned:
        warnings.simplefilter("always")
        frame = varonel.to_dataframe(tree, recursive=True)
    assert [os.path.relpath(f, tree) for f in pd.unique(frame["file"])] == ORDER
    assert {str(w.message) for w in warned} == {f"{tree}/{s}" for s in SKIPPED}
    with warnings.catch_warnings(record=True):
        warnings.simplefilter("always")
        top = varonel.to_dataframe(os.fsencode(tree))
    assert [os.path.relpath(os.fsdecode(f), tree) for f in pd.unique(top["file"])] == [
        f for f in ORDER if "/" not in f
    ]
    if not EXPORT:
        return
    r = subprocess.run([EXPORT, "-r", str(tree)], capture_output=True, timeout=30)
    assert r.returncode == 0, r.stderr
    files = [json.loads(line)["file"] for line in r.stdout.decode().splitlines()]
    assert [os.path.relpath(f, tree) for f in files] == ORDER
    assert set(r.stderr.decode().splitlines()) == {f"varonel-export: {tree}/{s}" for s in SKIPPED}
