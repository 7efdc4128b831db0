"""What the module refuses, and how: a loan the program refuses (status 1)
is amortize.Refused with the program's words and what kind of problem it
is; a command line the program cannot read (status 2) is ValueError with
its words; a call Python itself would find wrong is TypeError."""
import datetime

import pandas as pd
import pytest

import amortize
from conftest import command_words

# keywords, the same loan's options as text, the kind and the figure (None:
# not held to one).
REFUSED = [
    (dict(amount="abc", rate=6, years=1), dict(amount="abc", rate="6", years="1"),
     "not_a_number", "amount"),
    (dict(amount=1000, rate="six", years=1), dict(amount="1000", rate="six", years="1"),
     "not_a_number", "rate"),
    (dict(amount=1000, rate=6, years=1.5), dict(amount="1000", rate="6", years="1.5"),
     "not_whole", "years"),
    (dict(amount=1000, rate=6, years=0), dict(amount="1000", rate="6", years="0"),
     "out_of_range", "years"),
    (dict(amount=1000, rate=6, years=1, rate_change=(7, 50)),
     dict(amount="1000", rate="6", years="1", rate_change="7@50"), "out_of_range", "rate_change"),
    (dict(amount=1000, rate=6, years=1, lump=[(100, 2), (100, 13)]),
     dict(amount="1000", rate="6", years="1", lump=["100@2", "100@13"]), "out_of_range", "lump"),
    (dict(amount=1000, rate=6, years=1, extra=-5), dict(amount="1000", rate="6", years="1", extra="-5"),
     "below_zero", "extra"),
    (dict(amount=1000, rate=6, years=1, start="2025-02-30"),
     dict(amount="1000", rate="6", years="1", start="2025-02-30"), "not_a_date", "start"),
    (dict(amount=1e300, rate=6, years=1, cents=True),
     dict(amount="1e+300", rate="6", years="1", cents=True), "beyond_cents", None),
    (dict(payment=1, amount=1000, rate=6), dict(payment="1", amount="1000", rate="6"),
     "no_payment", None),
    (dict(amount=1000, rate=6, years=1, holiday=2, extra=(5, 2)),
     dict(amount="1000", rate="6", years="1", holiday="2", extra="5@2"), "conflict", "holiday"),
    (dict(amount=1000, rate=6, years=1, interest_only=12),
     dict(amount="1000", rate="6", years="1", interest_only="12"), None, "interest_only"),
    (dict(price=100, down=200, rate=6, years=1), dict(price="100", down="200", rate="6", years="1"),
     None, "down"),
]


@pytest.mark.parametrize("keywords,options,kind,figure", REFUSED,
                         ids=[f"{k or 'any'}-{f or 'none'}" for _, _, k, f in REFUSED])
@pytest.mark.parametrize("call", ["schedule", "summary"])
def test_a_loan_the_program_refuses_is_refused(program, keywords, options, kind, figure, call):
    run = program.schedule(options)
    assert run.status == 1, run.stderr
    with pytest.raises(amortize.Refused) as caught:
        getattr(amortize, call)(**keywords)
    assert str(caught.value) == run.message
    assert caught.value.kind in ("not_a_number", "not_whole", "out_of_range", "below_zero",
                                 "not_a_date", "beyond_cents", "no_payment", "conflict")
    if kind is not None:
        assert caught.value.kind == kind
    if figure is not None:
        assert caught.value.figure == figure


USAGE = [
    (dict(amount=1000, rate=6, years=1, lump="500"), dict(amount="1000", rate="6", years="1", lump="500")),
    (dict(amount=1000, rate=6, years=1, frequency="hourly"),
     dict(amount="1000", rate="6", years="1", frequency="hourly")),
    (dict(amount=1000, rate=6, years=1, compounding="daily"),
     dict(amount="1000", rate="6", years="1", compounding="daily")),
    (dict(amount=1000, rate=6, years=1, method="flat", extra=5),
     dict(amount="1000", rate="6", years="1", method="flat", extra="5")),
    (dict(amount=1000, rate=6, years=1, months=12), dict(amount="1000", rate="6", years="1", months="12")),
    (dict(amount=1000, rate=6, years=1, payment=100),
     dict(amount="1000", rate="6", years="1", payment="100")),
    (dict(amount=1000, rate=6, years=1, holiday="-3"),
     dict(amount="1000", rate="6", years="1", holiday="-3")),
    (dict(amount=1000, rate=6, years=1, day_count="actual/365"),
     dict(amount="1000", rate="6", years="1", day_count="actual/365")),
    (dict(amount=1000, rate=6, years=1, pmi=1), dict(amount="1000", rate="6", years="1", pmi="1")),
    (dict(amount=1000, rate=6, years=1, start=datetime.date(2027, 1, 31), day_count="actual/365",
          loan_date=datetime.date(2027, 1, 31), compounding="monthly"),
     dict(amount="1000", rate="6", years="1", start="2027-01-31", day_count="actual/365",
          loan_date="2027-01-31", compounding="monthly")),
]


@pytest.mark.parametrize("keywords,options", USAGE,
                         ids=["+".join(k for k in o if k not in ("amount", "rate", "years"))
                              for _, o in USAGE])
@pytest.mark.parametrize("call", ["schedule", "summary"])
def test_a_command_line_the_program_cannot_read_is_a_value_error(program, keywords, options, call):
    run = program.schedule(options)
    assert run.status == 2, run.stderr
    with pytest.raises(ValueError) as caught:
        getattr(amortize, call)(**keywords)
    assert not isinstance(caught.value, amortize.Refused)
    assert str(caught.value) == run.message
    assert "Try" not in str(caught.value) and not str(caught.value).startswith("amortize")


WRONG_CALLS = [
    ("unknown keyword", dict(amount=1000, rate=6, years=1, colour="red")),
    ("an output option", dict(amount=1000, rate=6, years=1, format="json")),
    ("a tape's option", dict(amount=1000, rate=6, years=1, tape_threads=2)),
    ("amount a list", dict(amount=[1000], rate=6, years=1)),
    ("amount an object", dict(amount=object(), rate=6, years=1)),
    ("rate a dict", dict(amount=1000, rate={"rate": 6}, years=1)),
    ("start a float", dict(amount=1000, rate=6, years=1, start=2027.5)),
    ("extra a dict", dict(amount=1000, rate=6, years=1, extra={"amount": 5})),
]


@pytest.mark.parametrize("keywords", [k for _, k in WRONG_CALLS], ids=[n for n, _ in WRONG_CALLS])
@pytest.mark.parametrize("call", ["schedule", "summary"])
def test_a_call_python_finds_wrong_is_a_type_error(keywords, call):
    with pytest.raises(TypeError):
        getattr(amortize, call)(**keywords)


def test_tape_keywords_and_inputs_of_the_wrong_type():
    frame = pd.DataFrame({"loan_id": ["a"], "amount": ["1000"], "rate": ["6"], "years": ["1"]})
    with pytest.raises(TypeError):
        amortize.tape(frame, colour="red")
    with pytest.raises(TypeError):
        amortize.tape(42)
    with pytest.raises(TypeError):
        amortize.tape_meta(colour="red")


def test_a_refused_tape_row_does_not_stop_the_tape(program, write_tape):
    frame = pd.DataFrame({"loan_id": ["a", "b", "c"], "amount": ["1000", "abc", "2000"],
                          "rate": ["6", "6", "5"], "years": ["1", "1", "2"]}, dtype=object)
    header, rows = program.tape(write_tape(frame)).csv()
    got = amortize.tape(frame)
    assert got["error"].tolist() == [None, rows[1][1], None]
    assert got["loan_id"].tolist() == ["a", "b", "c"]
    with pytest.raises(amortize.Refused) as caught:
        amortize.schedule("abc", 6, 1)
    assert str(caught.value) == rows[1][1]


@pytest.mark.parametrize("body,complaint", [
    ("loan_id,colour\na,1\n", 'column "colour" names no option of a loan'),
    ('loan_id,amount\na,"1\n', "line 2: a quoted field is not closed"),
    ("loan_id,amount,format\na,1,json\n", "format"),
    ("loan_id,amount,amount\na,1,2\n", "amount"),
])
def test_a_tape_file_that_cannot_be_read_is_a_value_error(program, tmp_path, body, complaint):
    path = tmp_path / "bad.csv"
    path.write_text(body)
    run = program.tape(path)
    assert run.status == 1 and complaint in run.message
    with pytest.raises(ValueError) as caught:
        amortize.tape(path)
    assert str(caught.value) == run.message
    with pytest.raises(ValueError) as caught:
        amortize.tape(str(path))
    assert str(caught.value) == run.message


@pytest.mark.parametrize("columns", [["loan_id", "amount", "colour"], ["loan_id", "rate-change", "rate_change"],
                                     ["loan_id", "format"], ["loan_id", "paid"], ["loan_id", "tape"]],
                         ids=lambda c: c[-1])
def test_a_frame_of_columns_a_tape_cannot_have_is_a_value_error(program, write_tape, columns):
    """The program's words for the same columns in a file, after the
    file's name, which a frame does not have."""
    frame = pd.DataFrame([["a"] + ["7@2"] * (len(columns) - 1)], columns=columns, dtype=object)
    path = write_tape(frame)
    run = program.tape(path)
    assert run.status == 1 and run.message.startswith(f"{path}: "), run.stderr
    with pytest.raises(ValueError) as caught:
        amortize.tape(frame)
    assert run.message[len(f"{path}: "):] in str(caught.value)


def test_a_tape_file_that_cannot_be_opened_is_an_os_error(program, tmp_path):
    path = tmp_path / "no such tape.csv"
    run = program.tape(path)
    assert run.status == 1 and "No such file or directory" in run.message
    with pytest.raises(OSError) as caught:
        amortize.tape(path)
    assert "No such file or directory" in str(caught.value)


def test_the_words_of_a_refusal_name_what_was_typed(program):
    """The module types a keyword's value as the program is given it, so
    its refusal quotes that text: a tuple's plan as AMOUNT@MONTH."""
    options = dict(amount="1000", rate="6", years="1", extra="172.85@253")
    run = program.run(["-s"] + command_words(options))
    with pytest.raises(amortize.Refused) as caught:
        amortize.summary(1000, 6, 1, extra=(172.85, 253))
    assert str(caught.value) == run.message
    assert '"--extra=172.85@253"' in str(caught.value)


TAPE_USAGE = [
    (dict(threads=0), ["--tape-threads=0"]),
    (dict(threads=257), ["--tape-threads=257"]),
    (dict(rows="weeks"), ["--tape-rows=weeks"]),
    (dict(frequency="hourly"), ["--frequency=hourly"]),
    (dict(method="flat", extra=5), ["--method=flat", "--extra=5"]),
]


@pytest.mark.parametrize("keywords,words", TAPE_USAGE, ids=[" ".join(w) for _, w in TAPE_USAGE])
def test_a_tape_the_command_line_cannot_run_is_a_value_error(program, write_tape, keywords, words):
    frame = pd.DataFrame({"loan_id": ["a"], "amount": ["1000"], "rate": ["6"], "years": ["1"]}, dtype=object)
    run = program.tape(write_tape(frame), *words)
    if run.status == 0:
        # The command line takes it; each loan is then refused alike.
        header, rows = run.csv()
        assert all(row[1] for row in rows)
        assert amortize.tape(frame, **keywords)["error"].tolist() == [row[1] for row in rows]
        return
    assert run.status == 2, run.stderr
    with pytest.raises(ValueError) as caught:
        amortize.tape(frame, **keywords)
    assert str(caught.value) == run.message


def test_a_tape_of_a_history_is_a_value_error(program, write_tape, tmp_path):
    history = tmp_path / "history.csv"
    history.write_text("date,amount\n2025-02-01,100\n")
    frame = pd.DataFrame({"loan_id": ["a"], "amount": ["1000"], "rate": ["6"], "years": ["1"]}, dtype=object)
    run = program.tape(write_tape(frame), "--paid=" + str(history))
    assert run.status == 2
    with pytest.raises(ValueError) as caught:
        amortize.tape(frame, paid=str(history))
    assert str(caught.value) == run.message


def test_a_default_every_loan_refuses(program, write_tape):
    frame = pd.DataFrame({"loan_id": ["a", "b"], "years": ["1", "2"]}, dtype=object)
    header, rows = program.tape(write_tape(frame), "--amount=1000", "--rate=abc").csv()
    got = amortize.tape(frame, amount=1000, rate="abc")
    assert got["error"].tolist() == [row[1] for row in rows] and all(got["error"])
