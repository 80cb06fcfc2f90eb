"""Visual FoxPro's entries in Python: long names as keys, currency as an
exact Decimal, datetimes, a null as None, a long string as str; the text
in the page of the file's code-page mark."""

import datetime
import decimal
from pathlib import Path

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
