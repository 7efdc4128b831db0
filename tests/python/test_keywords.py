"""Each form a keyword's value may take is the option the program is
given: plans as tuples, lists or text, switches as bools, dates as date,
datetime, Timestamp or text, numbers as int, float, Decimal or str."""
import datetime
import decimal
import json
import pydoc
import re

import pandas as pd
import pytest

import amortize
from conftest import assert_frame_is_csv, expected_summary

BASE = dict(amount=120000, rate=6, years=10)
BASE_WORDS = ["--amount=120000", "--rate=6", "--years=10"]

FORMS = [
    ("extra a number", dict(extra=200), ["--extra=200"]),
    ("extra a float", dict(extra=150.5), ["--extra=150.5"]),
    ("extra from a month", dict(extra=(200, 13)), ["--extra=200@13"]),
    ("extra over months", dict(extra=(200, 13, 60)), ["--extra=200@13-60"]),
    ("extra as text", dict(extra="200@13-60"), ["--extra=200@13-60"]),
    ("extras listed", dict(extra=[200, (100, 13), (50, 13, 60), "25@70-80"]),
     ["--extra=200", "--extra=100@13", "--extra=50@13-60", "--extra=25@70-80"]),
    ("extra a Decimal", dict(extra=(decimal.Decimal("99.995"), 2)), ["--extra=99.995@2"]),
    ("lump", dict(lump=(20000, 60)), ["--lump=20000@60"]),
    ("lumps listed", dict(lump=[(20000, 60), ("5000.25", 61), "100@62"]),
     ["--lump=20000@60", "--lump=5000.25@61", "--lump=100@62"]),
    ("rate change", dict(rate_change=(7.25, 61)), ["--rate-change=7.25@61"]),
    ("rate changes listed", dict(rate_change=[(7.25, 61), ("8", 73), "5.5@85"]),
     ["--rate-change=7.25@61", "--rate-change=8@73", "--rate-change=5.5@85"]),
    ("holiday a number", dict(holiday=5), ["--holiday=5"]),
    ("holiday a pair", dict(holiday=(5, 7)), ["--holiday=5-7"]),
    ("holiday as text", dict(holiday="5-7"), ["--holiday=5-7"]),
    ("holidays listed", dict(holiday=[3, (5, 7), "9-10"]),
     ["--holiday=3", "--holiday=5-7", "--holiday=9-10"]),
    ("recast", dict(lump=(20000, 60), recast=True), ["--lump=20000@60", "--recast"]),
    ("recast false", dict(lump=(20000, 60), recast=False), ["--lump=20000@60"]),
    ("cents false", dict(cents=False), []),
    ("interest only and balloon", dict(interest_only=12, balloon=84), ["--interest-only=12", "--balloon=84"]),
    ("plan months by the calendar", dict(start=datetime.date(2027, 1, 31), extra=(100, "2027-06", "2027-12"),
                                         holiday="2028-02-2028-03"),
     ["--start=2027-01-31", "--extra=100@2027-06-2027-12", "--holiday=2028-02-2028-03"]),
    ("start a date", dict(start=datetime.date(2027, 1, 31)), ["--start=2027-01-31"]),
    ("start a datetime", dict(start=datetime.datetime(2027, 1, 31)), ["--start=2027-01-31"]),
    ("start a Timestamp", dict(start=pd.Timestamp("2027-01-31")), ["--start=2027-01-31"]),
    ("start as text", dict(start="2027-01-31"), ["--start=2027-01-31"]),
    ("loan date", dict(start=pd.Timestamp("2027-01-31"), day_count="30/360",
                       loan_date=datetime.date(2026, 12, 10)),
     ["--start=2027-01-31", "--day-count=30/360", "--loan-date=2026-12-10"]),
    ("compounding", dict(compounding="quarterly"), ["--compounding=quarterly"]),
    ("periods", dict(years=None, periods=100), ["--periods=100"]),
    ("months", dict(years=None, months=100), ["--months=100"]),
    ("fees", dict(fees=decimal.Decimal("2500.50")), ["--fees=2500.50"]),
    ("a home", dict(amount=None, price=150000, down="20%", tax=1800.0, insurance="900", hoa=25,
                    pmi=0.75, pmi_until=80),
     ["--price=150000", "--down=20%", "--tax=1800.0", "--insurance=900", "--hoa=25", "--pmi=0.75",
      "--pmi-until=80"]),
    ("a payment solving the term", dict(years=None, payment=1500), ["--payment=1500"]),
    ("a payment solving the rate", dict(rate=None, payment=1500), ["--payment=1500"]),
    ("a payment solving the amount", dict(amount=None, payment=1500.25), ["--payment=1500.25"]),
]


def loan_words(keywords, words):
    base = [w for w, key in zip(BASE_WORDS, BASE) if key not in keywords]
    return base + words


@pytest.mark.parametrize("keywords,words", [(k, w) for _, k, w in FORMS], ids=[n for n, _, _ in FORMS])
def test_a_keyword_is_the_option_it_names(program, keywords, words):
    call = {k: v for k, v in dict(BASE, **keywords).items() if v is not None}
    every = loan_words(keywords, words)
    header, rows = program.run(["-f", "csv"] + every).csv()
    assert_frame_is_csv(amortize.schedule(**call), header, rows)
    line = json.loads(program.run(["-s", "-f", "json"] + every).stdout, parse_float=str, parse_int=str)
    record = amortize.summary(**call)
    assert record["payment"] == float(line.get("monthly_payment", line.get("payment")))
    for total, value in line["totals"].items():
        assert record[total] == expected_summary({total: value})[total], total


def test_the_figures_by_position_and_by_name_agree():
    by_name = amortize.schedule(amount=200000, rate=6.5, years=30)
    by_position = amortize.schedule(200000, 6.5, 30)
    pd.testing.assert_frame_equal(by_name, by_position, check_exact=True)
    assert amortize.summary(200000, 6.5, years=30) == amortize.summary(amount=200000, rate=6.5, years=30)


def test_a_tape_without_loan_ids(program, write_tape):
    frame = pd.DataFrame({"amount": ["1000", "2000"], "rate": ["6", "7"], "years": ["1", "2"]}, dtype=object)
    header, rows = program.tape(write_tape(frame)).csv()
    got = amortize.tape(frame)
    assert list(got.columns) == header
    assert got["loan_id"].tolist() == [row[0] or None for row in rows]
    assert got["payment"].tolist() == [float(row[header.index("payment")]) for row in rows]


def test_loan_ids_are_written_back_as_given(program, write_tape):
    ids = ["a,b", 'say "hi"', "naïve ünïcode", "  spaced  ", "line\nbreak", "=1+1", "0042"]
    frame = pd.DataFrame({"loan_id": ids, "amount": ["1000"] * len(ids), "rate": ["6"] * len(ids),
                          "years": ["1"] * len(ids)}, dtype=object)
    header, rows = program.tape(write_tape(frame)).csv()
    assert [row[0] for row in rows] == ids
    assert amortize.tape(frame)["loan_id"].tolist() == ids
    assert amortize.tape(frame, rows="periods")["loan_id"].tolist() == [i for i in ids for _ in range(12)]


# The options of one loan, as the manual lists them, and a history's: each
# a keyword that help() names, so that a reader finds every one there.
LOAN_KEYWORDS = [
    "amount", "rate", "years", "months", "periods", "payment", "fees", "frequency",
    "compounding", "method", "cents", "extra", "lump", "rate_change", "interest_only",
    "balloon", "holiday", "recast", "start", "loan_date", "day_count", "price", "down",
    "tax", "insurance", "hoa", "pmi", "pmi_until"]
HISTORY_KEYWORDS = ["paid", "history_columns", "history_dates", "history_no_header"]


@pytest.mark.parametrize("function, keywords", [
    (amortize.schedule, LOAN_KEYWORDS + HISTORY_KEYWORDS),
    (amortize.summary, LOAN_KEYWORDS + HISTORY_KEYWORDS),
    (amortize.tape, LOAN_KEYWORDS),
])
def test_help_names_every_keyword(function, keywords):
    shown = pydoc.render_doc(function, renderer=pydoc.plaintext)
    missing = [keyword for keyword in keywords if not re.search(r"\b%s\b" % keyword, shown)]
    assert missing == []
