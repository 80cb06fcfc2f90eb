"""Visual FoxPro's entries in Python: long names as keys, currency as an
exact Decimal, datetimes, a null as None, a long string as str; the text
in the page of the file's code-page mark."""

import datetime
import decimal
from pathlib import Path

import pytest

import varonel

VISUAL = Path(__file__).resolve().parents[2] / "examples" / "visual.mem"


def test_values_and_their_types():
    values = varonel.load(VISUAL)
    assert values["GREETING"] == "Grüße aus Köln € café"
    assert values["PACURRENCY"] == decimal.Decimal("40.2090")
    assert str(values["PACURRENCY"]) == "40.2090"
    assert values["PANEGATIVEAMOUNT"] == decimal.Decimal("-1234.5")
    assert values["STAMP"] == datetime.datetime(2019, 1, 7, 17, 43, 18)
    assert values["PABROWSEPROD"].startswith("codbrow=1;")
    assert values["PAARRAY"] == [None, datetime.datetime(2019, 1, 7, 12, 0)]
    assert values["PAARRAYOFVALUES"] == ["first", decimal.Decimal("0.0001"),
                                         "a long string as an element"]
    assert varonel.library_version() == "1.1.0"


def test_frame_columns_take_the_new_kinds():
    pd = __import__("pytest").importorskip("pandas")
    frame = varonel.to_dataframe(VISUAL)
    row = frame[frame["name"] == "PACURRENCY"].iloc[0]
    assert row["number"] == 40.209
    assert isinstance(row["value"], decimal.Decimal)
    assert frame[frame["name"] == "PABROWSEPROD"].iloc[0]["text"].startswith("codbrow")
    assert pd.isna(frame[frame["type"] == "0"].iloc[0]["value"])


def test_visual_dbase_values():
    values = varonel.load(VISUAL.with_name("visual_dbase.mem"))
    assert values == {
        "DTODAY": datetime.date(1996, 11, 29),
        "LREADY": True,
        "LISTOFPRICESOK": False,
        "NCOUNT": None,
        "DLONGERNAMEFORDATE": datetime.date(2022, 1, 1),
    }
    with varonel.MemFile(VISUAL.with_name("visual_dbase.mem")) as f:
        list(f)
        assert f.dialect == "visual-dbase"


def test_frame_dtypes_long_and_wide():
    pd = __import__("pytest").importorskip("pandas")
    frame = varonel.to_dataframe(VISUAL)
    assert frame["number"].dtype == "float64"
    assert frame["date"].dtype.kind == "M"
    assert frame["logical"].dtype == "boolean"
    first = frame.drop_duplicates("name").set_index("name")
    # Currency: a float64 number to compute with, the exact Decimal in "value".
    assert first.loc["PANEGATIVEAMOUNT", "number"] == -1234.5
    assert first.loc["PANEGATIVEAMOUNT", "value"] == decimal.Decimal("-1234.5")
    assert frame["number"].sum() == pytest.approx(40.209 - 1234.5 + 12.5 + 0.0001 + 1)
    assert first.loc["STAMP", "date"] == pd.Timestamp(2019, 1, 7, 17, 43, 18)
    assert first.loc["PALASTMODIFIED", "date"].second == 56
    assert first.loc["PABROWSEPROD", "text"] == first.loc["PABROWSEPROD", "value"]
    assert isinstance(first.loc["PABROWSEPROD", "text"], str)
    null = frame[frame["type"] == "0"].iloc[0]
    assert null["value"] is None
    assert pd.isna(null["number"]) and pd.isna(null["date"]) and pd.isna(null["text"])
    assert pd.isna(null["logical"])

    wide = varonel.to_dataframe(VISUAL, wide=True)
    assert {c: str(wide[c].dtype) for c in ("STAMP", "PALASTMODIFIED", "PADUEDATE")} == {
        "STAMP": "datetime64[ns]",
        "PALASTMODIFIED": "datetime64[ns]",
        "PADUEDATE": "datetime64[ns]",
    }
    assert wide["PAQUANTITY"].dtype == "float64"
    assert wide["PALOGICFALSE"].dtype == "bool"
    # Wide has no "value" beside it: currency stays exact, as Decimals.
    assert wide["PACURRENCY"].dtype == object
    assert wide["PACURRENCY"].iloc[0] == decimal.Decimal("40.2090")
    assert wide["PACURRENCY"].sum() == decimal.Decimal("40.2090")
    assert isinstance(wide["PABROWSEPROD"].iloc[0], str)
    assert wide["PAARRAY"].iloc[0] == [None, datetime.datetime(2019, 1, 7, 12, 0)]
