"""A loan as it was actually paid: schedule(paid=...) from a history file
or from a frame of dates and amounts, against `amortize --paid=FILE -f csv`
for the same payments."""
import datetime
from pathlib import Path

import pandas as pd
import pytest

import amortize
from conftest import SCHEDULE_DTYPES, assert_dtypes, assert_frame_is_csv, cents_columns, cents_of

LOAN = dict(amount="10000", rate="12", years="1", start="2025-02-01", day_count="actual/365")
CUMULATIVE = ["cumulative_interest", "cumulative_principal"]
HISTORY = [("2025-02-01", "888.49"), ("2025-03-05", "888.49"), ("2025-04-01", "900"),
           ("2025-05-20", "500"), ("2025-06-01", "2000.10")]


def history_file(tmp_path, lines, name="history.csv"):
    path = tmp_path / name
    path.write_text("".join(line + "\n" for line in lines))
    return path


def assert_history(frame, header, rows, cents):
    money = cents_columns(header + CUMULATIVE) if cents else []
    assert list(frame.columns) == header + CUMULATIVE + money
    assert_frame_is_csv(frame, header, rows, "history")
    assert_dtypes(frame, SCHEDULE_DTYPES)
    for part in ("interest", "principal"):
        figures = [cents_of(row[header.index(part)]) for row in rows]
        running = [sum(figures[:k + 1]) for k in range(len(figures))]
        # Each payment's split is booked in cents, so the sums are exact.
        assert [round(v * 100) for v in frame["cumulative_" + part]] == running
        if cents:
            assert frame[f"cumulative_{part}_cents"].tolist() == running
    for column in money:
        assert frame[column].tolist() == [round(v * 100) for v in frame[column[:-len("_cents")]]]


@pytest.mark.parametrize("cents", [False, True])
@pytest.mark.parametrize("given", ["str", "path", "frame of text", "frame of values"])
def test_a_history_is_the_program_history(program, tmp_path, given, cents):
    path = history_file(tmp_path, ["date,amount"] + [f"{d},{a}" for d, a in HISTORY])
    options = dict(LOAN, paid=str(path), **({"cents": True} if cents else {}))
    header, rows = program.schedule(options).csv()
    assert header[:2] == ["date", "days"] and len(rows) == len(HISTORY)
    paid = {"str": str(path), "path": Path(path),
            "frame of text": pd.DataFrame(HISTORY, columns=["date", "amount"]),
            "frame of values": pd.DataFrame({"date": pd.to_datetime([d for d, _ in HISTORY]),
                                             "amount": [float(a) for _, a in HISTORY]})}[given]
    keywords = dict(LOAN, start=datetime.date(2025, 2, 1), paid=paid)
    frame = amortize.schedule(cents=cents, **keywords)
    assert_history(frame, header, rows, cents)


def test_a_bank_export_read_by_its_columns_and_dates(program, tmp_path):
    path = history_file(tmp_path, ["Posted,Memo,Debit", "03/05/2025,LOAN PMT,-888.49",
                                   "02/01/2025,LOAN PMT,-888.49"])
    options = dict(LOAN, paid=str(path), history_columns="Posted,Debit", history_dates="MM/DD/YYYY")
    header, rows = program.schedule(options).csv()
    frame = amortize.schedule(**dict(LOAN, paid=path, history_columns="Posted,Debit",
                                     history_dates="MM/DD/YYYY"))
    assert_history(frame, header, rows, False)


def test_a_history_without_a_header(program, tmp_path):
    path = history_file(tmp_path, ["2025-02-01,x,888.49", "2025-03-05,y,888.49"])
    options = dict(LOAN, paid=str(path), history_no_header=True, history_columns="1,3")
    header, rows = program.schedule(options).csv()
    frame = amortize.schedule(**dict(LOAN, paid=str(path), history_no_header=True, history_columns="1,3"))
    assert_history(frame, header, rows, False)

    refused = program.schedule(dict(LOAN, paid=str(path)))
    assert refused.status == 1
    with pytest.raises(amortize.Refused) as caught:
        amortize.schedule(**dict(LOAN, paid=str(path)))
    assert str(caught.value) == refused.message


def test_a_history_with_options_it_cannot_go_with(program, tmp_path):
    path = history_file(tmp_path, ["date,amount"] + [f"{d},{a}" for d, a in HISTORY])
    run = program.schedule(dict(LOAN, paid=str(path), fees="100"))
    assert run.status == 2
    with pytest.raises(ValueError) as caught:
        amortize.schedule(**dict(LOAN, paid=str(path), fees=100))
    assert str(caught.value) == run.message
