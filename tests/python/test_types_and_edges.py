"""The module's types at their edges: empty and wholly refused tapes, the
columns tape_meta promises, dates across leap days and beyond what
datetime64[ns] holds, whole cents to the cent, and numbers booked by the
digits the caller means."""
import datetime
import decimal
import re

import pandas as pd
import pytest

import amortize
from conftest import (SCHEDULE_DTYPES, TAPE_DTYPES, assert_dtypes, assert_frame_is_csv, cents_columns,
                      cents_of, command_words, kind_of)

LOAN_COLUMNS = ["loan_id", "amount", "rate", "years"]


def empty_tape_header(program, tmp_path, *words):
    path = tmp_path / "empty.csv"
    path.write_text(",".join(LOAN_COLUMNS) + "\n")
    header, rows = program.tape(path, *words).csv()
    assert rows == []
    return path, header


@pytest.mark.parametrize("rows_of", [None, "periods", "years"])
@pytest.mark.parametrize("cents", [False, True])
def test_an_empty_tape_has_the_columns_and_types_of_a_full_one(program, tmp_path, rows_of, cents):
    words = (["--tape-rows=" + rows_of] if rows_of else []) + (["--cents"] if cents else [])
    path, header = empty_tape_header(program, tmp_path, *words)
    columns = header + (cents_columns(header) if cents else [])
    options = dict(rows=rows_of, cents=True) if cents else dict(rows=rows_of)
    full = amortize.tape(pd.DataFrame({"loan_id": ["a"], "amount": ["1000"], "rate": ["6"],
                                       "years": ["1"]}), **options)
    for empty in (amortize.tape(path, **options),
                  amortize.tape(pd.DataFrame(columns=LOAN_COLUMNS), **options),
                  amortize.tape_meta(**options)):
        assert list(empty.columns) == columns
        assert len(empty) == 0
        assert_dtypes(empty, TAPE_DTYPES)
        assert empty.dtypes.equals(full.dtypes)


def test_a_tape_of_refused_loans_alone_keeps_its_types(program, write_tape):
    frame = pd.DataFrame({"loan_id": ["a", "b", "c"], "amount": ["abc", "1000", "1000"],
                          "rate": ["6", "6", "6"], "years": ["1", "1.5", "1"],
                          "start": ["", "", "2025-02-30"]}, dtype=object)
    header, rows = program.tape(write_tape(frame), "--cents").csv()
    got = amortize.tape(frame, cents=True)
    assert list(got.columns) == header + cents_columns(header)
    assert_frame_is_csv(got, header, rows, "refused")
    assert_dtypes(got, TAPE_DTYPES)
    assert got["error"].tolist() == [row[1] for row in rows] and all(got["error"])
    figures = [c for c in got.columns if kind_of(c) not in ("word",)]
    assert got[figures].isna().all().all()
    assert amortize.tape_meta(cents=True).dtypes.equals(got.dtypes)


@pytest.mark.parametrize("options", [
    dict(start="2024-02-29", amount="1000", rate="6", years="2"),
    dict(start="2024-01-31", amount="1000", rate="6", years="1"),
    dict(start="2023-02-28", amount="1000", rate="6", years="2", frequency="biweekly"),
    dict(start="2024-02-29", amount="5000", rate="7", years="4", frequency="quarterly",
         day_count="actual/actual", cents=True),
    dict(start="2028-02-29", amount="3000", rate="5", years="1", frequency="weekly", day_count="30/360"),
    dict(start="2024-03-31", loan_date="2024-02-29", amount="1000", rate="6", months="6",
         day_count="actual/365"),
], ids=lambda o: o["start"] + "-" + o.get("frequency", "monthly"))
def test_dates_across_leap_days_are_the_program_dates(program, options):
    keywords = dict(options)
    keywords["start"] = datetime.date.fromisoformat(options["start"])
    header, rows = program.schedule(options).csv()
    frame = amortize.schedule(**keywords)
    assert_frame_is_csv(frame, header, rows, options["start"])
    assert_dtypes(frame, SCHEDULE_DTYPES)
    assert frame["date"].dt.strftime("%Y-%m-%d").tolist() == [r[header.index("date")] for r in rows]
    record = amortize.summary(**keywords)
    assert record["start"] == keywords["start"]
    assert record["paid_off"] == datetime.date.fromisoformat(rows[-1][header.index("date")])


def named_dates(message):
    return set(re.findall(r"\d{4}-\d{2}-\d{2}", message))


@pytest.mark.parametrize("start,years", [("2250-01-01", 30), ("2262-04-01", 1), ("1600-01-01", 1),
                                         ("1677-09-01", 1)])
def test_a_schedule_beyond_datetime64_names_the_date(program, start, years):
    """datetime64[ns] holds 1677-09-22 to 2262-04-11: a schedule with a date
    outside says which, where a summary's datetime.date holds them all."""
    options = dict(amount="1000", rate="6", years=str(years), start=start)
    header, rows = program.schedule(options).csv()
    dates = [datetime.date.fromisoformat(r[header.index("date")]) for r in rows]
    outside = {d.isoformat() for d in dates
               if not datetime.date(1677, 9, 22) <= d <= datetime.date(2262, 4, 11)}
    first = dates[0]
    before = first.replace(year=first.year - 1, month=12) if first.month == 1 else \
        first.replace(month=first.month - 1)
    outside.add(before.isoformat())  # the loan's date, a period before the first payment
    with pytest.raises(ValueError) as caught:
        amortize.schedule(1000, 6, years, start=start)
    assert named_dates(str(caught.value)) & outside, str(caught.value)
    record = amortize.summary(1000, 6, years, start=start)
    assert record["start"] == dates[0] and record["paid_off"] == dates[-1]


CENTS_LOANS = [
    dict(amount="200000", rate="6.5", years="30"),
    dict(amount="1000", rate="6", years="1", holiday="3", lump="100@5"),
    dict(amount="150000.555", rate="5.125", years="15", extra="250@13-60", rate_change="6@61",
         recast=True),
    dict(price="222222.22", down="10%", rate="6.5", years="30", tax="4800", insurance="1500",
         hoa="45.5", pmi="0.5", start="2027-01-15"),
    dict(amount="80000", rate="9", years="5", method="flat"),
    dict(amount="80000", rate="9", years="5", method="equal-principal", frequency="biweekly",
         interest_only="13"),
    dict(amount="300000", rate="6", years="30", start="2024-01-31", day_count="actual/365",
         loan_date="2023-12-15"),
    dict(amount="50000", rate="-0.5", years="3", frequency="quarterly"),
]


@pytest.mark.parametrize("options", CENTS_LOANS, ids=lambda o: "+".join(k for k in o if k not in (
    "amount", "rate", "years")) or "plain")
def test_whole_cents_add_up_exactly(program, options):
    options = dict(options, cents=True)
    keywords = dict(options)
    header, rows = program.schedule(options).csv()
    line = program.run(["-s", "-f", "json"] + command_words(options)).json()
    totals = line["totals"]
    frame = amortize.schedule(**keywords)
    money = [c for c in header + ["cumulative_interest", "cumulative_principal"] if kind_of(c) == "money"]
    assert list(frame.columns) == header + ["cumulative_interest", "cumulative_principal"] + \
        [m + "_cents" for m in money]
    for column in money:
        assert str(frame[column + "_cents"].dtype) == "int64"
        assert frame[column + "_cents"].tolist() == [round(v * 100) for v in frame[column]]
        if column in header:
            assert frame[column + "_cents"].tolist() == [cents_of(r[header.index(column)]) for r in rows]
    for column, total in (("payment", "paid"), ("interest", "interest"), ("principal", "principal"),
                          ("escrow", "escrow"), ("pmi", "pmi"), ("total", "total")):
        if column in header:
            assert int(frame[column + "_cents"].sum()) == cents_of(totals[total]), column
    for part in ("interest", "principal"):
        assert frame[f"cumulative_{part}_cents"].iloc[-1] == cents_of(totals[part])
        assert frame[f"cumulative_{part}_cents"].tolist() == frame[part + "_cents"].cumsum().tolist()
    record = amortize.summary(**keywords)
    for field in ("paid", "interest", "principal", "escrow", "pmi", "total"):
        if field in totals:
            assert record[field + "_cents"] == cents_of(totals[field]), field
            assert type(record[field + "_cents"]) is int


# A number is booked by the digits the caller means: a float by its shortest
# repr, a Decimal and a str by their own digits. In whole cents the digits
# decide: 60.00 at 6.1 % a year is 0.305 a month of interest exactly, 0.31,
# where 6.0999999999999996 % (the double 6.1 written out) is 0.30; 2.675 is
# 2.68 of principal, 2.6749999999999998 is 2.67.
DIGITS = [
    (dict(amount=60, rate=6.1), "6.1"),
    (dict(amount=60, rate="6.1"), "6.1"),
    (dict(amount=60, rate=decimal.Decimal("6.1")), "6.1"),
    (dict(amount=60, rate=decimal.Decimal("6.0999999999999996")), "6.0999999999999996"),
    (dict(amount=60, rate="6.0999999999999996"), "6.0999999999999996"),
    (dict(amount=48, rate=decimal.Decimal("6.125")), "6.125"),
    (dict(amount=48, rate="6.125"), "6.125"),
    (dict(amount=48, rate=6.125), "6.125"),
]


@pytest.mark.parametrize("keywords,rate_text", DIGITS, ids=lambda v: repr(v) if isinstance(v, dict) else v)
def test_a_rate_is_booked_by_its_digits(program, keywords, rate_text):
    options = dict(amount=str(keywords["amount"]), rate=rate_text, months="2", cents=True)
    header, rows = program.schedule(options).csv()
    frame = amortize.schedule(months=2, cents=True, **keywords)
    assert_frame_is_csv(frame, header, rows, rate_text)
    line = program.run(["-s", "-f", "json"] + command_words(options)).json()
    assert amortize.summary(months=2, cents=True, **keywords)["interest"] == float(line["totals"]["interest"])


def test_the_digits_tell_the_rates_apart(program):
    """What the table above rests on: the program itself books 6.1 and the
    double 6.1 written out to 17 digits apart."""
    first = [program.schedule(dict(amount="60", rate=r, months="2", cents=True)).csv()[1][0]
             for r in ("6.1", "6.0999999999999996")]
    assert first[0] != first[1]


@pytest.mark.parametrize("amount,text", [(2.675, "2.675"), (1000.005, "1000.005"),
                                         (decimal.Decimal("2.6749999999999998"), "2.6749999999999998"),
                                         ("1000.0049999999999", "1000.0049999999999")])
def test_an_amount_in_whole_cents_is_rounded_from_its_digits(program, amount, text):
    line = program.run(["-s", "-f", "json", "--cents", text, "6", "1"]).json()
    record = amortize.summary(amount, 6, 1, cents=True)
    assert record["amount"] == float(line["amount"])
    assert record["amount_cents"] == cents_of(line["amount"])
    assert amortize.schedule(amount, 6, 1, cents=True)["opening_balance_cents"].iloc[0] == \
        cents_of(line["amount"])


@pytest.mark.parametrize("rows_of", [None, "periods"])
def test_tape_meta_is_what_tape_returns(rows_of):
    frame = pd.DataFrame({"loan_id": ["a", "b"], "amount": ["1000", "x"], "rate": ["6", "6"],
                          "years": ["1", "1"], "start": ["2027-01-31", ""]}, dtype=object)
    for options in (dict(), dict(cents=True), dict(frequency="weekly")):
        got = amortize.tape(frame, rows=rows_of, **options)
        meta = amortize.tape_meta(rows=rows_of, **options)
        assert list(meta.columns) == list(got.columns)
        assert meta.dtypes.equals(got.dtypes)
        assert len(meta) == 0


def test_schedule_dates_and_counts_without_a_start(program):
    """A loan without a start has no date column; its counts are int64."""
    header, rows = program.schedule(dict(amount="1000", rate="6", years="2", frequency="biweekly")).csv()
    frame = amortize.schedule(1000, 6, 2, frequency="biweekly")
    assert "date" not in frame.columns and "month" not in frame.columns
    assert_frame_is_csv(frame, header, rows)
    assert str(frame["period"].dtype) == str(frame["year"].dtype) == "int64"


def test_a_tape_file_of_nothing_at_all(program, tmp_path):
    path = tmp_path / "nothing.csv"
    path.write_bytes(b"")
    header, rows = program.tape(path).csv()
    assert rows == []
    empty = amortize.tape(path)
    assert list(empty.columns) == header and len(empty) == 0
    assert_dtypes(empty, TAPE_DTYPES)
