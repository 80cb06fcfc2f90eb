"""to_dataframe's sources as a migrator has them: a zip (by path or as a
ZipFile), a folder, a glob that matches nothing; each file's dialect and
code page in both frames; warnings told at the caller's line."""

import warnings
import zipfile

import pytest

import varonel
from conftest import char, mem, need, number

pd = need("pandas")

DBASE = mem(char("NAME", b"Smith"), number("BALANCE", 2.5))
FOXPRO = mem(char("NAME", b"Fox", type_byte=ord("C")))
CITY = "São João Ørsted"  # letters cp850 has where cp437 has lines
CP850 = mem(char("CITY", CITY.encode("cp850")))


def write_zip(path):
    with zipfile.ZipFile(path, "w") as z:
        z.writestr("b/old.MEM", FOXPRO)
        z.writestr("a.mem", DBASE)
        z.writestr("b.Mem", CP850)
        z.writestr("notes.txt", b"not a mem file")
        z.writestr("b/", b"")
    return path


@pytest.mark.parametrize("how", ["path", "zipfile"])
def test_a_zip_is_its_mem_members_in_walk_order(tmp_path, how):
    path = write_zip(tmp_path / "backup.zip")
    # As -r walks a folder: each folder's names in byte order, so the folder
    # b before b.Mem.
    order = [f"{path}/a.mem", f"{path}/b/old.MEM", f"{path}/b.Mem"]
    if how == "path":
        long = varonel.to_dataframe(str(path), encoding="auto")
        wide = varonel.to_dataframe(path, wide=True, encoding="auto")
    else:
        with zipfile.ZipFile(path) as z:
            long = varonel.to_dataframe(z, encoding="auto")
            wide = varonel.to_dataframe([z], wide=True, encoding="auto")
    assert list(long["file"].unique()) == order
    assert list(wide.index) == order
    assert wide.loc[f"{path}/b.Mem", "CITY"] == CITY
    # The dialect and code page of each file, a column in the long frame and
    # attrs beside the wide one (its columns are the variables' alone).
    facts = long.drop_duplicates("file").set_index("file")[["dialect", "encoding"]]
    assert facts.to_dict("index") == {
        order[0]: {"dialect": "dbase", "encoding": "cp437"},
        order[1]: {"dialect": "foxpro", "encoding": "cp437"},
        order[2]: {"dialect": "dbase", "encoding": "cp850"},
    }
    assert list(wide.attrs["dialect"]) == ["dbase", "foxpro", "dbase"]
    assert list(wide.attrs["encoding"]) == ["cp437", "cp437", "cp850"]
    assert list(wide.columns) == ["NAME", "BALANCE", "CITY"]


def test_a_folder_and_a_named_code_page(tmp_path):
    (tmp_path / "x").mkdir()
    (tmp_path / "x" / "b.mem").write_bytes(FOXPRO)
    (tmp_path / "a.MEM").write_bytes(DBASE)
    long = varonel.to_dataframe(tmp_path, recursive=True, encoding="cp850")
    assert list(long.drop_duplicates("file")[["dialect", "encoding"]].itertuples(index=False,
                                                                                 name=None)) == [
        ("dbase", "cp850"), ("foxpro", "cp850")]


def test_nothing_matched_warns_at_the_callers_line(tmp_path):
    (tmp_path / "empty").mkdir()
    for source in (str(tmp_path / "*.mem"), tmp_path / "empty", str(tmp_path / "none-*.MEM")):
        with warnings.catch_warnings(record=True) as caught:
            warnings.simplefilter("always")
            frame = varonel.to_dataframe(source)
        assert frame.empty
        assert [str(w.message) for w in caught] == [f"{source}: no .mem file there"]
        assert caught[0].category is varonel.MemWarning
        assert caught[0].filename == __file__


def test_a_files_warning_points_at_the_caller(tmp_path):
    bad = tmp_path / "bad.mem"
    bad.write_bytes(mem(char("V", b"\xff")))
    for wide in (False, True):
        with warnings.catch_warnings(record=True) as caught:
            warnings.simplefilter("always")
            varonel.to_dataframe(bad, encoding="utf-8", wide=wide)
        assert [w.category for w in caught] == [varonel.MemWarning]
        assert "U+FFFD" in str(caught[0].message)
        assert caught[0].filename == __file__
    # An error still comes through, with the warnings before it told.
    junk = tmp_path / "junk.mem"
    junk.write_bytes(b"")  # not even the end mark
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        with pytest.raises(varonel.MemError):
            varonel.to_dataframe([bad, junk], encoding="utf-8", strict=True)
    assert [w.filename for w in caught] == [__file__]


def test_to_sql_of_a_wide_frame_is_typed(tmp_path):
    import sqlite3

    (tmp_path / "a.mem").write_bytes(DBASE)
    (tmp_path / "b.mem").write_bytes(mem(char("NAME", b"Jones"), number("BALANCE", 10.25)))
    with sqlite3.connect(tmp_path / "vars.db") as db:
        varonel.to_dataframe(tmp_path, wide=True).to_sql("wide", db)
        assert db.execute('SELECT max(BALANCE), typeof(max(BALANCE)) FROM wide').fetchone() == (
            10.25, "real")
    db.close()
