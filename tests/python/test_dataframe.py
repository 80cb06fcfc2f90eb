"""to_dataframe: one row per variable, or with wide=True one row per file."""

import datetime

import pytest

import varonel
from conftest import DATA, char, date, logical, mem, need, number, timestamp

pd = need("pandas")


def test_long_form_has_a_row_per_variable_with_every_field():
    df = varonel.to_dataframe([DATA / "basic.mem", DATA / "long.mem"])
    fields = list(varonel.Entry._fields)
    assert list(df.columns) == ["file", *fields[:3], "number", "date", "text", "logical",
                                *fields[3:], "dialect", "encoding"]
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
    assert df.index.name == "varonel.file" and list(df.index) == [str(a), str(b)]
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
        varonel.to_dataframe([bad], encoding="utf-8", errors="strict", wide=True)
    with pytest.warns(varonel.MemWarning, match="U\\+FFFD"):
        assert varonel.to_dataframe([bad], encoding="utf-8")["value"][0] == "\ufffd"


def test_typed_columns(write_mem):
    a = write_mem(mem(number("N", 1.5), date("D", 2451545), logical("L", 1), char("S", b"x"),
                      timestamp("T", 2451545.5), date("OLD", 1721426 - 5), number("MIX", 1.0),
                      date("JD", 1e9)))
    b = write_mem(mem(number("N", 2.0), date("D", None), logical("L", 0), char("S", b"y"),
                      timestamp("T", 2451546.25), date("OLD", 2451545), char("MIX", b"one"),
                      date("JD", 2e9)))
    wide = varonel.to_dataframe([a, b], wide=True)
    assert {c: str(t) for c, t in wide.dtypes.items()} == {
        "N": "float64", "D": "datetime64[ns]", "L": "bool", "S": "object",
        "T": "datetime64[ns]", "OLD": "object", "MIX": "object", "JD": "object"}
    # Days no calendar holds stay JulianDay, not bare numbers.
    assert all(isinstance(v, varonel.JulianDay) for v in wide["JD"])
    assert list(wide["D"]) == [pd.Timestamp(2000, 1, 1), pd.NaT]
    assert wide["T"].iloc[1] == pd.Timestamp(2000, 1, 2, 6)  # the fraction from midnight
    assert list(wide["L"]) == [True, False]
    # A logical that a file lacks is missing, not False.
    c = write_mem(mem(number("N", 3.0)))
    assert str(varonel.to_dataframe([a, c], wide=True)["L"].dtype) == "boolean"

    long = varonel.to_dataframe([a])
    assert {c: str(long[c].dtype) for c in ("number", "date", "logical")} == {
        "number": "float64", "date": "datetime64[ns]", "logical": "boolean"}
    rows = long.set_index("name")
    assert rows.loc["N", "number"] == 1.5 and pd.isna(rows.loc["S", "number"])
    assert rows.loc["D", "date"] == pd.Timestamp(2000, 1, 1) and pd.isna(rows.loc["N", "date"])
    assert rows.loc["S", "text"] == "x" and pd.isna(rows.loc["N", "text"])
    assert rows.loc["L", "logical"] and pd.isna(rows.loc["N", "logical"])
    # A day that datetime64 cannot hold is NaT there; value keeps it.
    assert pd.isna(rows.loc["OLD", "date"]) and rows.loc["OLD", "value"].year == 0


@pytest.mark.filterwarnings("ignore::varonel.MemWarning")  # lower case is no variable name
def test_wide_index_never_clashes_with_a_variable(write_mem):
    # "file" and "FILE" are names a junk file may hold.
    path = write_mem(mem(char("file", b"a"), char("FILE", b"b"), char("varonel.fi", b"c")))
    df = varonel.to_dataframe(path, wide=True, errors="replace")
    flat = df.reset_index()
    assert list(flat.columns) == ["varonel.file", "file", "FILE", "varonel.fi"]
    assert flat.loc[0, "varonel.file"] == str(path) and flat.loc[0, "file"] == "a"


def test_directories_patterns_and_file_objects(tmp_path):
    import io
    import zipfile

    sample = (DATA / "basic.mem").read_bytes()
    (tmp_path / "sub").mkdir()
    for name in ("b.MEM", "a.mem", "sub/c.Mem", "notes.txt"):
        (tmp_path / name).write_bytes(sample)
    def files(source, **kw):
        return list(varonel.to_dataframe(source, wide=True, **kw).index)
    top = [str(tmp_path / "a.mem"), str(tmp_path / "b.MEM")]
    assert files(tmp_path) == top
    assert files(tmp_path, recursive=True) == [*top, str(tmp_path / "sub" / "c.Mem")]
    assert files(str(tmp_path / "*.mem")) == [str(tmp_path / "a.mem")]
    assert files(str(tmp_path / "**" / "*.Mem"), recursive=True) == [str(tmp_path / "sub" / "c.Mem")]
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w") as z:
        z.writestr("IN/ZIP.MEM", sample)
    with zipfile.ZipFile(buffer) as z, z.open("IN/ZIP.MEM") as member:
        df = varonel.to_dataframe([member, tmp_path / "a.mem"])
    assert list(df["file"].unique()) == ["IN/ZIP.MEM", str(tmp_path / "a.mem")]
    assert (df[df["file"] == "IN/ZIP.MEM"]["value"].tolist()
            == df[df["file"] != "IN/ZIP.MEM"]["value"].tolist())
