"""Code pages for names and character values, strict and replace, and raw."""

import pytest

import varonel
from conftest import char, header, mem

HIGH = bytes(range(0x80, 0x100))


@pytest.mark.parametrize("encoding", ["cp437", "cp850", "cp852", "cp866", "latin1"])
def test_every_high_byte_decodes_as_python_decodes_it(encoding):
    entry = next(iter(varonel.MemFile.from_bytes(mem(char("HIGH", HIGH)), encoding=encoding)))
    assert entry.value == HIGH.decode(encoding)


@pytest.mark.parametrize(
    "encoding, value, text",
    [
        ("cp437", b"\xe9", "Θ"),
        ("cp850", b"\xe9", "Ú"),
        ("cp1252", b"\x80 \xe9", "€ é"),
        ("latin1", b"\xe9", "é"),
        ("latin-1", b"\xe9", "é"),  # Python's spelling of it
        ("utf-8", b"caf\xc3\xa9", "café"),
    ],
)
def test_code_pages(encoding, value, text, write_mem):
    path = write_mem(mem(char("V", value)))
    assert varonel.load(path, encoding=encoding) == {"V": text}


def test_names_are_decoded_too():
    data = mem(header(b"CAF\x90", "L", 1) + b"\x01")  # 0x90 is É in cp437 and cp850
    assert [e.name for e in varonel.MemFile.from_bytes(data)] == ["CAFÉ"]


@pytest.mark.parametrize(
    "encoding, data, name",
    [
        ("utf-8", mem(char("OK", b"fine"), char("BAD", b"caf\xe9")), "BAD"),
        ("cp1252", mem(char("OK", b"fine"), char("BAD", b"\x81")), "BAD"),  # 0x81 is not in cp1252
        ("utf-8", mem(char("OK", b"fine"), header(b"N\xff", "L", 1) + b"\x01"), "N\ufffd"),
    ],
)
def test_strict_names_the_file_the_variable_and_the_offset(encoding, data, name, write_mem):
    path = write_mem(data, "strict.mem")
    with pytest.raises(varonel.MemError) as info:
        varonel.load(path, encoding=encoding, errors="strict")
    err = info.value
    assert isinstance(err, ValueError)
    assert (err.filename, err.name, err.offset) == (str(path), name, 37)
    assert str(path) in str(err) and "37" in str(err)

    # MemFile raises at that entry, and the walk can go on past it.
    f = iter(varonel.MemFile(path, encoding=encoding, errors="strict"))
    assert next(f).name == "OK"
    with pytest.raises(varonel.MemError):
        next(f)
    assert list(f) == []

    with pytest.raises(varonel.MemError) as info:
        list(varonel.MemFile.from_bytes(data, encoding=encoding, errors="strict"))
    assert info.value.filename is None and info.value.offset == 37


def test_replace_puts_a_replacement_character_in_place():
    data = mem(char("V", b"caf\xe9!"), header(b"N\xff", "L", 1) + b"\x01")
    entries = list(varonel.MemFile.from_bytes(data, encoding="utf-8", errors="replace"))
    assert [(e.name, e.value) for e in entries] == [("V", "caf\ufffd!"), ("N\ufffd", True)]
    assert entries[0].raw == b"caf\xe9!"


def test_raw_gives_the_bytes_whatever_the_code_page():
    data = mem(char("V", b"caf\xe9"))
    entry = next(iter(varonel.MemFile.from_bytes(data, encoding="utf-8", raw=True)))
    assert entry.value == b"caf\xe9" and entry.raw == b"caf\xe9"


def test_an_unknown_code_page_or_error_mode_is_refused(write_mem):
    path = write_mem(mem(char("V", b"x")))
    with pytest.raises(LookupError):
        varonel.load(path, encoding="no-such-code-page")
    with pytest.raises(LookupError):
        varonel.MemFile.from_bytes(b"", encoding="no-such-code-page")
    with pytest.raises(ValueError, match="strict"):
        varonel.load(path, errors="ignore")
    with pytest.raises(ValueError):
        varonel.MemFile(path, errors="")


AUTO_CP1252 = [char("A", b"caf\xe9"), char("B", b"\xe9lan d\xe9j\xe0"), char("C", b"r\xe9sum\xe9"), char("D", b"a\x81b")]


@pytest.mark.parametrize("padding", [0, 30000], ids=["small", "read-ahead"])
def test_the_replacement_warning_names_the_code_page_auto_chose(padding):
    # The padding makes the buffer large enough for the walk on its own thread.
    data = mem(*AUTO_CP1252, *[char(f"P{i}", b"x" * 30) for i in range(padding)])
    with pytest.warns(varonel.MemWarning) as said:
        values = varonel.loads(data, encoding="auto")
    assert values["D"] == "a\ufffdb"
    assert [str(w.message) for w in said] == [
        "<memory>: variable D at offset 118 has bytes with no character in cp1252; "
        "written as U+FFFD, here and wherever they recur"
    ]
