"""to_dataframe: one row per variable, or with wide=True one row per file."""

import datetime

import pytest

import varonel
from conftest import DATA, char, mem, need, number

pd = need("pandas")


def test_long_form_has_a_row_per_variable_with_every_field():
    df = varonel.to_dataframe([DATA / "basic.mem", DATA / "long.mem"])
    assert list(df.columns) == ["file", *varonel.Entry._fields]
    assert len(df) == 34
    assert list(df["file"].unique()) == [str(DATA / "basic.mem"), str(DATA / "long.mem")]
    basic = df[df["file"] == str(DATA / "basic.mem")]
    assert list(basic["name"]) == [e.name for e in varonel.MemFile(DATA / "basic.mem")]
    row = basic.set_index("name").loc["TINY5"]
    assert (row["type"], row["value"], row["width"], row["decimals"]) == ("N", 1e-05, 16, 5)
    assert basic.set_index("name").loc["Y2K", "value"] == datetime.date(2000, 1, 1)
    # One path alone is one file, not a sequence of characters.
    assert len(varonel.to_dataframe(str(DATA / "basic.mem"))) == 24


def test_wide_form_has_a_row_per_file_and_a_column_per_name(write_mem):
    a = write_mem(mem(number("X", 1.0), char("S", b"a"), number("X", 9.0)))
    b = write_mem(mem(char("S", b"b"), number("Y", 2.0)))
    df = varonel.to_dataframe([a, b], wide=True)
    assert df.index.name == "file" and list(df.index) == [str(a), str(b)]
    assert list(df.columns) == ["X", "S", "Y"]
    assert df.loc[str(a), "X"] == 1.0  # the first of a name that occurs twice
    assert list(df["S"]) == ["a", "b"]
    assert pd.isna(df.loc[str(a), "Y"]) and pd.isna(df.loc[str(b), "X"])
    raw = varonel.to_dataframe([a], wide=True, raw=True)
    assert raw.loc[str(a), "S"] == b"a"


def test_errors_come_through(write_mem, tmp_path):
    with pytest.raises(FileNotFoundError):
        varonel.to_dataframe([tmp_path / "missing.mem"])
    bad = write_mem(mem(char("V", b"\xff")))
    with pytest.raises(varonel.MemError):
        varonel.to_dataframe([bad], encoding="utf-8", wide=True)
    assert varonel.to_dataframe([bad], encoding="utf-8", errors="replace")["value"][0] == "\ufffd"
