"""The module against the program on random loans of every family: each
loan's schedule against `amortize -f csv`, its summary against its line of
`amortize --tape=FILE -f json`, and whole tapes against `amortize --tape`.

The loans are drawn once, by a fixed seed, and most of them go through the
program in one tape run; the schedules, one run a loan, for a few hundred.
A loan the program refuses must be refused by the module with the same words.
"""
import collections
import decimal
import json
import math

import pandas as pd
import pytest

import amortize
from conftest import (SCHEDULE_DTYPES, TAPE_DTYPES, assert_dtypes, assert_frame_is_csv,
                      cents_columns, cents_of, command_words, draw_loans, expected_summary, tape_frame)

SEED = 20270104
LOANS = draw_loans(SEED, 2500)
SCHEDULED = 500  # the first loans, whose schedules are compared row by row
ROWS_COMPARED = 200  # the first loans, whose tape rows are compared


def loan_id(index):
    return f"L{index}"


def loan_name(index):
    loan = LOANS[index]
    return f"{index}-" + ("+".join(sorted(loan.families)) or "plain")


@pytest.fixture(scope="module")
def tape_of_loans(tmp_path_factory, program):
    """Every loan a row of one tape, as text, the program's output of it in
    JSON lines and in CSV."""
    frame = tape_frame([(loan_id(i), loan.cli) for i, loan in enumerate(LOANS)])
    path = tmp_path_factory.mktemp("tape") / "loans.csv"
    frame.to_csv(path, index=False)
    json_lines = program.tape(path, "-f", "json").json_lines()
    header, rows = program.tape(path).csv()
    assert len(json_lines) == len(rows) == len(LOANS)
    return frame, path, json_lines, header, rows


def test_the_draw_covers_every_family():
    """Not the module's: the draw itself, so that the comparison below does
    go through every family of options, and mostly loans that are worked."""
    seen = collections.Counter(f for loan in LOANS for f in loan.families)
    for family in ("cents", "plan", "holiday", "equal-principal", "flat", "biweekly", "weekly",
                   "quarterly", "semimonthly", "fortnightly", "semiannual", "annually", "start",
                   "day-count", "compounding", "home", "fees", "solve-amount", "solve-rate",
                   "solve-term"):
        assert seen[family] >= 20, (family, seen)


def assert_refused_alike(call, message, usage=None):
    """The module refuses as the program does: Refused for a loan that
    cannot be worked (status 1), ValueError for a command line that cannot
    be read (status 2), either way the program's message."""
    wanted = {None: (amortize.Refused, ValueError), True: ValueError, False: amortize.Refused}[usage]
    with pytest.raises(wanted) as caught:
        call()
    assert str(caught.value) == message


@pytest.mark.parametrize("in_cents", [False, True], ids=["as drawn", "all in whole cents"])
def test_summaries_are_the_tape_lines(tape_of_loans, program, in_cents):
    _, path, json_lines, _, _ = tape_of_loans
    if in_cents:
        json_lines = program.tape(path, "-f", "json", "--cents").json_lines()
    worked = 0
    for index, (loan, line) in enumerate(zip(LOANS, json_lines)):
        assert line["loan_id"] == loan_id(index)
        keywords = dict(loan.kw, cents=True) if in_cents else loan.kw
        options = dict(loan.cli, cents=True) if in_cents else loan.cli
        if "error" in line:
            # The loan alone tells a usage error (status 2) from a refusal.
            alone = program.run(["-s"] + command_words(options))
            assert alone.status in (1, 2) and alone.message == line["error"]
            assert_refused_alike(lambda: amortize.summary(**keywords), line["error"], alone.status == 2)
            continue
        record = amortize.summary(**keywords)
        want = expected_summary(line)
        plain = {k: v for k, v in record.items() if not k.endswith("_cents")}
        assert list(plain) == list(want), (loan_name(index), options)
        for key, value in want.items():
            assert type(plain[key]) is type(value), (loan_name(index), key, plain[key])
            assert plain[key] == value, (loan_name(index), options, key, plain[key], value)
            if isinstance(value, float):
                assert math.copysign(1, plain[key]) == math.copysign(1, value), (loan_name(index), key)
        cents = {k: v for k, v in record.items() if k.endswith("_cents")}
        if options.get("cents"):
            assert list(cents) == cents_columns(want), (loan_name(index), list(cents))
            for key, value in cents.items():
                assert type(value) is int and value == cents_of(line[key[:-len("_cents")]]), \
                    (loan_name(index), key, value)
        else:
            assert not cents, (loan_name(index), list(cents))
        worked += 1
    assert worked > 0.9 * len(LOANS)


@pytest.mark.parametrize("index", range(SCHEDULED), ids=loan_name)
def test_schedule_is_the_program_csv(index, program, tape_of_loans):
    loan = LOANS[index]
    run = program.schedule(loan.cli)
    if run.status != 0:
        assert_refused_alike(lambda: amortize.schedule(**loan.kw), run.message, run.status == 2)
        return
    header, rows = run.csv()
    frame = amortize.schedule(**loan.kw)
    cumulative = ["cumulative_interest", "cumulative_principal"]
    cents = cents_columns(header + cumulative) if loan.cli.get("cents") else []
    assert list(frame.columns) == header + cumulative + cents
    assert frame.index.equals(pd.RangeIndex(len(rows)))
    assert_frame_is_csv(frame, header, rows, loan_name(index))
    assert_dtypes(frame, SCHEDULE_DTYPES)
    totals = tape_of_loans[2][index]
    assert_cumulative_sums(frame, totals, bool(cents))
    for column in cents:
        money = column[:-len("_cents")]
        if money in header:
            assert frame[column].tolist() == [cents_of(row[header.index(money)]) for row in rows], column
        else:
            assert frame[column].tolist() == [round(v * 100) for v in frame[money]], column


def assert_cumulative_sums(frame, totals, cents):
    """The running sums of interest and principal: in whole cents the
    cents' exact sums, ending at the loan's totals; unrounded, each step
    the period's figure and the end the total, to the printing's rounding."""
    for part in ("interest", "principal"):
        running = frame["cumulative_" + part].tolist()
        figures = frame[part].tolist()
        if cents:
            exact = frame[part + "_cents"].cumsum().tolist()
            assert frame["cumulative_" + part + "_cents"].tolist() == exact
            assert exact[-1] == cents_of(totals[part])
            assert running == [c / 100 for c in exact]
        else:
            steps = [running[0]] + [b - a for a, b in zip(running, running[1:])]
            slack = [abs(s - f) for s, f in zip(steps, figures)]
            assert max(slack) <= 0.0151, (part, max(slack))
            assert abs(running[-1] - float(totals[part])) <= 0.005 * len(figures) + 0.0051


def assert_tape_is_csv(frame, header, rows, extra_columns=()):
    assert list(frame.columns) == header + list(extra_columns)
    assert frame.index.equals(pd.RangeIndex(len(rows)))
    assert_frame_is_csv(frame, header, rows, "tape")
    assert_dtypes(frame, TAPE_DTYPES)


@pytest.mark.parametrize("threads", [1, 4])
def test_tape_of_a_frame_is_the_program_tape(tape_of_loans, threads):
    frame, path, _, header, rows = tape_of_loans
    assert_tape_is_csv(amortize.tape(frame, threads=threads), header, rows)


def assert_cents_columns(frame, header, rows):
    for column in cents_columns(header):
        at = header.index(column[:-len("_cents")])
        want = [cents_of(row[at]) if row[at] else None for row in rows]
        assert [None if v is pd.NA else v for v in frame[column]] == want, column


@pytest.mark.parametrize("threads", [1, 4])
def test_tape_of_a_frame_in_whole_cents_is_the_program_tape(tape_of_loans, program, threads):
    frame, path, _, _, _ = tape_of_loans
    header, rows = program.tape(path, "--cents").csv()
    got = amortize.tape(frame, threads=threads, cents=True)
    assert_tape_is_csv(got, header, rows, cents_columns(header))
    assert_cents_columns(got, header, rows)


@pytest.mark.parametrize("as_text", [True, False], ids=["str", "pathlike"])
def test_tape_of_a_file_is_the_program_tape(tape_of_loans, as_text):
    _, path, _, header, rows = tape_of_loans
    assert_tape_is_csv(amortize.tape(str(path) if as_text else path, threads=2), header, rows)


@pytest.mark.parametrize("rows_of", ["periods", "years"])
@pytest.mark.parametrize("threads", [1, 4])
def test_tape_rows_are_the_program_rows(tmp_path, program, rows_of, threads):
    frame = tape_frame([(loan_id(i), loan.cli) for i, loan in enumerate(LOANS[:ROWS_COMPARED])])
    path = tmp_path / "loans.csv"
    frame.to_csv(path, index=False)
    header, rows = program.tape(path, "--tape-rows=" + rows_of).csv()
    assert_tape_is_csv(amortize.tape(frame, threads=threads, rows=rows_of), header, rows)


# A tape's rows with options every loan starts from: the keywords against the
# same options on the command line. Each row gives its term (and sometimes an
# extra), the defaults everything else.
DEFAULTED = [
    (dict(amount=200000, rate=6.5), ["--amount=200000", "--rate=6.5"]),
    (dict(amount="250000.50", rate=6.1, cents=True, start="2024-02-29"),
     ["--amount=250000.50", "--rate=6.1", "--cents", "--start=2024-02-29"]),
    (dict(amount=90000, rate=decimal.Decimal("7.125"), frequency="biweekly",
          extra=(100, 3)), ["--amount=90000", "--rate=7.125", "--frequency=biweekly", "--extra=100@3"]),
    (dict(price=300000, down="20%", rate=5, tax=3600, insurance=1200, pmi=0.5,
          start=pd.Timestamp("2027-01-31"), day_count="actual/365"),
     ["--price=300000", "--down=20%", "--rate=5", "--tax=3600", "--insurance=1200", "--pmi=0.5",
      "--start=2027-01-31", "--day-count=actual/365"]),
    (dict(amount=120000, rate=4, method="equal-principal", rate_change=[(5, 13), (6.5, 25)]),
     ["--amount=120000", "--rate=4", "--method=equal-principal", "--rate-change=5@13",
      "--rate-change=6.5@25"]),
]


@pytest.mark.parametrize("rows_of", [None, "periods", "years"])
@pytest.mark.parametrize("defaults,words", DEFAULTED, ids=lambda v: "" if isinstance(v, list) else
                         "+".join(v))
def test_tape_defaults_are_the_command_line_options(tmp_path, program, write_tape, defaults, words,
                                                    rows_of):
    frame = pd.DataFrame({"loan_id": ["a", "b", "c", "d", "e"],
                          "years": ["30", "", "15", "", "x"],
                          "months": ["", "36", "", "60", ""],
                          "lump": ["", "5000@12", "", "", ""]}, dtype=object)
    path = write_tape(frame)
    more = ["--tape-rows=" + rows_of] if rows_of else []
    header, rows = program.tape(path, *words, *more).csv()
    assert any(row[1] for row in rows) and not all(row[1] for row in rows)  # one refused, not all
    got = amortize.tape(frame, rows=rows_of, **defaults)
    cents = cents_columns(header) if defaults.get("cents") else []
    assert_tape_is_csv(got, header, rows, cents)
    if cents:
        assert_cents_columns(got, header, rows)


def test_tape_of_typed_columns_is_the_tape_of_their_text(tmp_path, program, write_tape):
    """A frame as a program builds it, numbers in numeric columns with NaN
    for not given and dates as datetimes, is the tape of the same options
    as text (a float by its shortest digits)."""
    frame = pd.DataFrame({
        "loan_id": ["a", "b", "c", "d"],
        "amount": [200000.0, 1234.5, float("nan"), 99999.99],
        "rate": [6.1, 0.0, 5.25, 12.0],
        "years": pd.array([30, None, 10, 1], dtype="Int64"),
        "months": [None, 18, None, None],
        "payment": [None, None, 1000.0, None],
        "start": pd.to_datetime(["2024-02-29", None, "2030-12-31", "2027-06-15"]),
        "cents": [True, False, None, True],
    })
    text = pd.DataFrame({
        "loan_id": ["a", "b", "c", "d"],
        "amount": ["200000.0", "1234.5", "", "99999.99"],
        "rate": ["6.1", "0.0", "5.25", "12.0"],
        "years": ["30", "", "10", "1"],
        "months": ["", "18", "", ""],
        "payment": ["", "", "1000.0", ""],
        "start": ["2024-02-29", "", "2030-12-31", "2027-06-15"],
        "cents": ["yes", "no", "", "yes"],
    }, dtype=object)
    header, rows = program.tape(write_tape(text)).csv()
    assert not any(row[1] for row in rows)
    assert_tape_is_csv(amortize.tape(frame), header, rows)


def test_tape_columns_may_be_named_with_dashes(program, write_tape):
    frame = pd.DataFrame({"loan_id": ["a", "b"], "amount": ["100000", "5000"], "rate": ["6", "3"],
                          "months": ["120", "24"], "rate-change": ["7@13", ""],
                          "interest-only": ["", "6"]}, dtype=object)
    header, rows = program.tape(write_tape(frame)).csv()
    assert not any(row[1] for row in rows)
    assert_tape_is_csv(amortize.tape(frame), header, rows)
    underscored = frame.rename(columns=lambda c: c.replace("-", "_"))
    assert_tape_is_csv(amortize.tape(underscored), header, rows)


def test_tape_of_json_lines_is_the_program_tape(tmp_path, program):
    path = tmp_path / "loans.jsonl"
    path.write_text('{"loan_id": "a", "amount": 200000, "rate": 6.5, "years": 30}\n'
                    '{"loan_id": "b", "amount": 1000, "rate": 6, "years": 1, "extra": ["10@2", "5@4-6"]}\n'
                    '{"loan_id": "c", "amount": "x", "rate": 6, "years": 1}\n')
    header, rows = program.tape(path).csv()
    assert rows[2][1]  # refused
    assert_tape_is_csv(amortize.tape(path), header, rows)


def test_schedule_and_summary_take_the_figures_by_position(program):
    """amount, rate and years are the first three parameters, as the
    program's operands are."""
    header, rows = program.run(["-f", "csv", "200000", "6.5", "30"]).csv()
    assert_frame_is_csv(amortize.schedule(200000, 6.5, 30), header, rows)
    line = json.loads(program.run(["-s", "-f", "json", "200000", "6.5", "30"]).stdout, parse_float=str)
    record = amortize.summary(200000, 6.5, 30)
    assert (record["amount"], record["rate_percent"], record["years"], record["interest"]) == (
        200000.0, 6.5, 30, float(line["totals"]["interest"]))


def test_a_frame_cell_not_given_may_be_none_nan_nat_or_empty(program, write_tape):
    text = pd.DataFrame({"loan_id": ["a", "b", "c", "d"], "amount": ["1000"] * 4, "rate": ["6"] * 4,
                         "years": ["1", "", "2", ""], "months": ["", "18", "", "6"],
                         "extra": ["", "", "", "25@2"], "start": ["", "", "2027-03-31", ""]},
                        dtype=object)
    header, rows = program.tape(write_tape(text)).csv()
    assert not any(row[1] for row in rows)
    frame = pd.DataFrame({"loan_id": ["a", "b", "c", "d"], "amount": ["1000"] * 4, "rate": [6] * 4,
                          "years": [1, None, 2, float("nan")], "months": ["", 18, None, "6"],
                          "extra": [None, float("nan"), "", "25@2"],
                          "start": [pd.NaT, None, pd.Timestamp("2027-03-31"), float("nan")]},
                         dtype=object)
    assert_tape_is_csv(amortize.tape(frame), header, rows)


def test_a_row_giving_one_figure_gives_the_group(program, write_tape):
    """A row that gives any of amount, rate, payment, price and down gives
    all of them: the defaults of that group are dropped for it, as the
    command line's are."""
    frame = pd.DataFrame({"loan_id": ["own amount", "own rate", "none of its own", "own term"],
                          "amount": ["1000", "", "", ""], "rate": ["", "7", "", ""],
                          "years": ["1", "1", "2", ""], "months": ["", "", "", "30"]}, dtype=object)
    words = ["--amount=5000", "--rate=6", "--years=5"]
    header, rows = program.tape(write_tape(frame), *words).csv()
    assert [bool(row[1]) for row in rows] == [True, True, False, False]
    got = amortize.tape(frame, amount=5000, rate=6, years=5)
    assert_tape_is_csv(got, header, rows)
    got = amortize.tape(frame, amount="5000", rate=decimal.Decimal(6), years=5, threads=3)
    assert_tape_is_csv(got, header, rows)


def test_switch_columns_of_bools_are_yes_and_no(program, write_tape):
    text = pd.DataFrame({"loan_id": ["x", "y", "z"], "cents": ["yes", "no", "yes"],
                         "recast": ["no", "yes", "yes"], "lump": ["10@2", "10@2", "500@3"]}, dtype=object)
    words = ["--amount=1000", "--rate=5", "--years=1"]
    header, rows = program.tape(write_tape(text), *words).csv()
    typed = pd.DataFrame({"loan_id": ["x", "y", "z"], "cents": [True, False, True],
                          "recast": [False, True, True], "lump": ["10@2", "10@2", "500@3"]})
    assert str(typed["cents"].dtype) == "bool"
    assert_tape_is_csv(amortize.tape(typed, amount=1000, rate=5, years=1), header, rows)


@pytest.mark.parametrize("shape", ["labels out of order", "categories"])
def test_a_frame_is_read_in_its_order_whatever_its_index_or_dtypes(program, write_tape, shape):
    text = pd.DataFrame({"loan_id": ["a", "b", "c"], "amount": ["3000", "1000", "2000"],
                         "rate": ["6", "7", "6"], "years": ["3", "1", "2"]}, dtype=object)
    header, rows = program.tape(write_tape(text)).csv()
    frame = text.set_axis([30, 10, 20]) if shape == "labels out of order" else text.astype("category")
    got = amortize.tape(frame).reset_index(drop=True)
    assert_tape_is_csv(got, header, rows)
