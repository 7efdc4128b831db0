"""What the Python module's tests share: the program they hold it to, its
outputs read back as text, tapes written to files, and random loans drawn
from every family of options.

Every expected figure comes from the program itself (build/amortize, or the
one AMORTIZE_PROGRAM names), run on the same loan: the module must give, as
Python values, what the command line prints.
"""
import calendar
import csv
import datetime
import decimal
import io
import json
import math
import os
import random
import subprocess
import sys
from pathlib import Path

import pandas as pd
import pytest

sys.dont_write_bytecode = True  # no __pycache__ of the test modules in the source tree
HERE = Path(__file__).resolve().parent
PROGRAM = os.environ.get("AMORTIZE_PROGRAM") or str(HERE / ".." / ".." / "build" / "amortize")

# How the program's columns read: the counts, the dates, the rates and the
# words; every other column of a schedule or a summary is money.
COUNTS = {"period", "year", "month", "days", "payments", "years", "periods", "periods_per_year",
          "compounded_per_year", "payments_saved"}
DATES = {"date", "start", "paid_off", "loan_date"}
RATES = {"rate_percent", "apr_percent", "effective_annual_percent"}
WORDS = {"loan_id", "error", "method", "rounding", "solved", "day_count"}


def kind_of(column):
    if column.endswith("_cents"):
        return "cents"
    if column in COUNTS:
        return "count"
    if column in DATES:
        return "date"
    if column in RATES:
        return "rate"
    if column in WORDS:
        return "word"
    return "money"


def cents_of(text):
    """The exact cents of a figure printed with two decimals."""
    cents = decimal.Decimal(text) * 100
    assert cents == cents.to_integral_value(), text
    return int(cents)


# ---------------------------------------------------------------- the program


class Run:
    """One run of the program: its status, its output and its message."""

    def __init__(self, words, done):
        self.words = words
        self.status = done.returncode
        self.stdout = done.stdout
        self.stderr = done.stderr

    @property
    def message(self):
        """The message as the module states it: without the program's name
        and without the usage error's "Try" line."""
        lines = [line for line in self.stderr.splitlines() if not line.startswith("Try '")]
        text = "\n".join(lines)
        assert text.startswith("amortize: "), self.stderr
        return text[len("amortize: "):]

    def csv(self):
        """The header and the rows, every field as printed."""
        assert self.status == 0, (self.words, self.stderr)
        rows = list(csv.reader(io.StringIO(self.stdout)))
        return rows[0], rows[1:]

    def json(self):
        """One JSON document, every number kept as its text."""
        assert self.status == 0, (self.words, self.stderr)
        return json.loads(self.stdout, parse_float=str, parse_int=str)

    def json_lines(self):
        """A tape's JSON lines, every number kept as its text."""
        assert self.status == 0, (self.words, self.stderr)
        return [json.loads(line, parse_float=str, parse_int=str)
                for line in self.stdout.splitlines() if line.strip()]


class Program:
    def __init__(self, path):
        self.path = path

    def run(self, words, stdin=None):
        words = [str(w) for w in words]
        done = subprocess.run([self.path] + words, capture_output=True, text=True, input=stdin)
        return Run(words, done)

    def schedule(self, cli):
        """The loan's CSV rows, or the run that refused it."""
        return self.run(["-f", "csv"] + command_words(cli))

    def tape(self, path, *words):
        return self.run(["--tape=" + str(path)] + list(words))


@pytest.fixture(scope="session")
def program():
    if not os.access(PROGRAM, os.X_OK):
        pytest.fail(f"the program {PROGRAM} is not built (AMORTIZE_PROGRAM names another)")
    return Program(PROGRAM)


def command_words(cli):
    """The command line of a loan's options: {"amount": "1000", "extra":
    ["50@3", "20@5-9"], "cents": True} is --amount=1000 --extra=50@3
    --extra=20@5-9 --cents."""
    words = []
    for key, value in cli.items():
        flag = "--" + key.replace("_", "-")
        if value is True:
            words.append(flag)
        elif isinstance(value, list):
            words += [f"{flag}={v}" for v in value]
        else:
            words.append(f"{flag}={value}")
    return words


def tape_cell(value):
    """A loan's option as a tape's field holds it."""
    if value is None:
        return ""
    if value is True:
        return "yes"
    if isinstance(value, list):
        return ";".join(value)
    return value


def tape_frame(loans, columns=None):
    """The loans' options (text) as a tape's frame, a loan a row, "" where a
    row does not give an option."""
    columns = columns or tape_columns(loans)
    return pd.DataFrame([[loan_id] + [tape_cell(cli.get(c)) for c in columns[1:]]
                         for loan_id, cli in loans], columns=columns, dtype=object)


def tape_columns(loans):
    seen = ["loan_id"]
    for _, cli in loans:
        seen += [key for key in cli if key not in seen]
    return seen


@pytest.fixture
def write_tape(tmp_path):
    """Writes a frame of text as a CSV tape, the file the program reads."""
    def write(frame, name="tape.csv"):
        path = tmp_path / name
        with open(path, "w", newline="") as out:
            writer = csv.writer(out, lineterminator="\n")
            writer.writerow(list(frame.columns))
            for row in frame.itertuples(index=False):
                writer.writerow(["" if v is None or (isinstance(v, float) and math.isnan(v)) else v
                                 for v in row])
        return path
    return write


# ---------------------------------------------------------------- comparing


def missing(value):
    return value is None or value is pd.NA or value is pd.NaT or (
        isinstance(value, float) and math.isnan(value))


def expected_cell(column, text):
    """A printed field as the module must give it, None where empty."""
    if text == "":
        return None
    kind = kind_of(column)
    if kind == "count":
        return int(text)
    if kind == "date":
        return pd.Timestamp(text)
    if kind in ("money", "rate"):
        return float(text)
    return text


def assert_cell(where, column, got, text):
    want = expected_cell(column, text)
    if want is None:
        if kind_of(column) == "word":
            # Words are text or None, never NaN, which reads as a float.
            assert got is None, f"{where} {column}: {got!r} where the program prints nothing"
        assert missing(got), f"{where} {column}: {got!r} where the program prints nothing"
        return
    assert not missing(got), f"{where} {column}: missing where the program prints {text!r}"
    if isinstance(want, pd.Timestamp):
        assert pd.Timestamp(got) == want, f"{where} {column}: {got!r} against {text!r}"
    elif isinstance(want, float):
        # The sign too: the program never prints -0.00, so no figure is -0.0.
        assert float(got) == want and math.copysign(1, got) == math.copysign(1, want), \
            f"{where} {column}: {got!r} against {text!r}"
    else:
        assert got == want, f"{where} {column}: {got!r} against {text!r}"


def assert_frame_is_csv(frame, header, rows, where=""):
    """The frame holds the program's CSV field by field (its own columns
    first, in the same order, then whatever else the caller checks)."""
    assert list(frame.columns[:len(header)]) == header, where
    assert len(frame) == len(rows), f"{where}: {len(frame)} rows against {len(rows)}"
    columns = [frame[c].tolist() for c in header]
    for r, row in enumerate(rows):
        for c, column in enumerate(header):
            assert_cell(f"{where} row {r}", column, columns[c][r], row[c])


TAPE_DTYPES = {"word": "object", "money": "float64", "rate": "float64", "count": "Int64",
               "date": "datetime64[ns]", "cents": "Int64"}
SCHEDULE_DTYPES = {"money": "float64", "rate": "float64", "count": "int64",
                   "date": "datetime64[ns]", "cents": "int64"}


def assert_dtypes(frame, dtypes):
    wrong = {c: str(frame[c].dtype) for c in frame.columns
             if str(frame[c].dtype) != dtypes[kind_of(c)]}
    assert not wrong, f"columns of other types than {dtypes}: {wrong}"


def cents_columns(columns):
    """The _cents columns whole cents add, in the order of their money
    columns."""
    return [c + "_cents" for c in columns if kind_of(c) == "money"]


def expected_summary(line):
    """A tape's JSON line (numbers as text) as summary() must give it: the
    loan's record, without its loan_id."""
    record = {}
    for key, text in line.items():
        if key == "loan_id":
            continue
        kind = kind_of(key)
        if kind == "count":
            record[key] = int(text)
        elif kind in ("money", "rate"):
            record[key] = float(text)
        elif kind == "date":
            record[key] = datetime.date.fromisoformat(text)
        else:
            record[key] = text
    return record


# ---------------------------------------------------------------- random loans

PER_YEAR = {"monthly": 12, "biweekly": 26, "weekly": 52, "quarterly": 4, "semimonthly": 24,
            "fortnightly": 26, "semiannual": 2, "annually": 1}


def as_python(rng, text):
    """A number typed as text, passed as one of the types the module takes,
    and the text the program is given for it: a float's shortest repr, an
    int's digits, a Decimal's own."""
    choice = rng.random()
    if choice < 0.3:
        return text, text
    if choice < 0.55:
        value = decimal.Decimal(text)
        return value, str(value)
    if choice < 0.8 and "." not in text and "%" not in text:
        return int(text), text
    if "%" in text:
        return text, text
    value = float(text)
    return value, repr(value)


def as_date(rng, day):
    choice = rng.random()
    if choice < 0.3:
        return day.isoformat()
    if choice < 0.6:
        return day
    if choice < 0.8:
        return pd.Timestamp(day)
    return datetime.datetime(day.year, day.month, day.day)


def money(rng, low, high):
    return "%.2f" % (10 ** rng.uniform(math.log10(low), math.log10(high)))


def rate_text(rng, high=12.0):
    value = round(rng.uniform(0, high), rng.choice([0, 1, 2, 3]))
    if rng.random() < 0.05:
        value = 0
    return ("%.3f" % value).rstrip("0").rstrip(".") or "0"


def level_payment(amount, rate, n, per_year):
    r = rate / 100 / per_year
    if r == 0:
        return amount / n
    return amount * r / (1 - (1 + r) ** -n)


class Loan:
    """A loan's options twice: `kw` for the module, the keywords and values a
    caller passes, and `cli` for the program, the same loan as text."""

    def __init__(self):
        self.kw = {}
        self.cli = {}
        self.families = set()

    def put(self, key, value, text):
        self.kw[key] = value
        self.cli[key] = text

    def number(self, rng, key, text):
        value, typed = as_python(rng, text)
        self.put(key, value, typed)

    def __repr__(self):
        return f"Loan({self.kw!r})"


def draw_loan(rng, max_rows=400):
    """A random loan, mostly one the program works, from one or more
    families: methods, frequencies, whole cents, plans, holidays, dates and
    day counts, compounding, a home's costs, a solved figure, fees."""
    loan = Loan()
    method = rng.choice(["level"] * 5 + ["equal-principal"] * 2 + ["flat"])
    frequency = rng.choice(["monthly"] * 8 + ["biweekly", "weekly", "quarterly"] * 2
                           + ["semimonthly", "fortnightly", "semiannual", "annually"])
    p = PER_YEAR[frequency]
    years = rng.randint(1, max(1, min(30, max_rows // p)))
    n = years * p
    if frequency == "monthly" and rng.random() < 0.3:
        n = rng.randint(2, min(360, max_rows))
        term = ("months", str(n))
    elif rng.random() < 0.15:
        n = rng.randint(2, min(years * p + p, max_rows))
        term = ("periods", str(n))
    else:
        term = ("years", str(years))
    amount = money(rng, 500, 900_000)
    rate = rate_text(rng, 15.0 if method != "flat" else 10.0)
    if rng.random() < 0.04 and method != "flat" and rate != "0":
        rate = "-" + rate_text(rng, 3.0).lstrip("-")  # money that loses worth, as some deposits do
        if rate == "-0":
            rate = "-0.25"
    home = rng.random() < 0.15
    solve = rng.random() < 0.2 and not home
    plan = method != "flat" and rng.random() < 0.35
    holiday = method != "flat" and not plan and not solve and n >= 4 and rng.random() < 0.2
    by_day = method != "flat" and rng.random() < 0.3

    if frequency != "monthly":
        loan.put("frequency", frequency, frequency)
        loan.families.add(frequency)
    if method != "level":
        loan.put("method", method, method)
        loan.families.add(method)
    if rng.random() < 0.4:
        loan.put("cents", True, True)
        loan.families.add("cents")

    unknown = None
    if solve:
        unknown = rng.choice(["amount", "rate", "term"])
        if method == "equal-principal" and by_day:
            by_day = False
        loan.families.add("solve-" + unknown)
        pay = level_payment(float(amount), float(rate), n, p)
        if method == "flat":
            pay = (float(amount) * (1 + float(rate) / 100 * n / p)) / n
        elif method == "equal-principal":
            pay = float(amount) / n + float(amount) * float(rate) / 100 / p
        if unknown == "term":
            pay *= rng.uniform(1.0, 1.4)
        loan.number(rng, "payment", "%.2f" % max(pay, 1.0))
    if home:
        loan.families.add("home")
        price = money(rng, 50_000, 1_500_000)
        loan.number(rng, "price", price)
        if rng.random() < 0.5:
            share = f"{rng.randint(3, 40)}%"
            loan.put("down", share, share)
        else:
            loan.number(rng, "down", "%.2f" % (float(price) * rng.uniform(0.03, 0.4)))
        for key, high in (("tax", 12_000), ("insurance", 4_000), ("hoa", 600)):
            if rng.random() < 0.6:
                loan.number(rng, key, money(rng, 50, high))
        if rng.random() < 0.6:
            loan.number(rng, "pmi", rng.choice(["0.3", "0.5", "0.75", "1", "1.2"]))
            if rng.random() < 0.3:
                loan.number(rng, "pmi_until", rng.choice(["78", "80", "75.5"]))
    elif unknown != "amount":
        loan.number(rng, "amount", amount)
    if unknown != "rate":
        loan.number(rng, "rate", rate)
    if unknown != "term":
        loan.put(term[0], int(term[1]) if rng.random() < 0.5 else term[1], term[1])

    start = None
    if by_day or rng.random() < 0.3:
        day = datetime.date(rng.randint(1990, 2045), rng.randint(1, 12), 1)
        last = calendar.monthrange(day.year, day.month)[1]
        start = day.replace(day=rng.choice([rng.randint(1, 28), last]))
        if frequency == "semimonthly":
            start = start.replace(day=rng.randint(1, 15))
        loan.put("start", as_date(rng, start), start.isoformat())
        loan.families.add("start")
    if by_day and start is not None:
        loan.put("day_count", *[rng.choice(["30/360", "30E/360", "actual/365", "actual/360",
                                             "actual/actual"])] * 2)
        loan.families.add("day-count")
        if rng.random() < 0.4:
            loan_date = start - datetime.timedelta(days=rng.randint(5, 60))
            loan.put("loan_date", as_date(rng, loan_date), loan_date.isoformat())
    elif method != "flat" and rng.random() < 0.1:
        loan.put("compounding", *[rng.choice(["monthly", "quarterly", "semiannual", "annually"])] * 2)
        loan.families.add("compounding")

    if plan:
        loan.families.add("plan")
        draw_plan(rng, loan, n, unknown)
    if holiday:
        loan.families.add("holiday")
        first = rng.randint(1, n - 2)
        last = min(n - 2, first + rng.choice([0, 0, 1, 3]))
        shape = rng.random()
        if first == last and shape < 0.5:
            loan.put("holiday", first, str(first))
        elif shape < 0.75:
            loan.put("holiday", (first, last), f"{first}-{last}")
        else:
            loan.put("holiday", f"{first}-{last}", f"{first}-{last}")
    if rng.random() < 0.2 and not home:
        loan.families.add("fees")
        loan.number(rng, "fees", "%.2f" % (float(amount) * rng.uniform(0, 0.04)))
    return loan


def draw_plan(rng, loan, n, unknown):
    """Extras, lumps, rate changes, interest-only months, a balloon, a
    recast: each as the text the option takes or as tuples."""
    if rng.random() < 0.5:
        pieces, texts = [], []
        for _ in range(rng.randint(1, 2)):
            amount = money(rng, 10, 800)
            first = rng.randint(1, n)
            shape = rng.random()
            if shape < 0.3:
                pieces.append(float(amount) if rng.random() < 0.5 else amount)
                texts.append(repr(float(amount)) if isinstance(pieces[-1], float) else amount)
            elif shape < 0.6:
                pieces.append((amount, first))
                texts.append(f"{amount}@{first}")
            else:
                last = rng.randint(first, n)
                pieces.append((amount, first, last) if rng.random() < 0.6 else f"{amount}@{first}-{last}")
                texts.append(f"{amount}@{first}-{last}")
        loan.put("extra", pieces if len(pieces) > 1 or rng.random() < 0.5 else pieces[0], texts)
    if rng.random() < 0.4:
        amount = money(rng, 100, 20_000)
        month = rng.randint(1, n)
        loan.put("lump", (amount, month) if rng.random() < 0.5 else [(amount, month)], [f"{amount}@{month}"])
    if rng.random() < 0.4 and n >= 3:
        months = sorted(rng.sample(range(2, n + 1), min(rng.randint(1, 2), n - 1)))
        pairs = [(rate_text(rng, 14.0), m) for m in months]
        if len(pairs) > 1:
            value = pairs
        else:
            value = pairs[0] if rng.random() < 0.5 else f"{pairs[0][0]}@{pairs[0][1]}"
        loan.put("rate_change", value, [f"{r}@{m}" for r, m in pairs])
    if rng.random() < 0.2 and n >= 4:
        months = rng.randint(1, n // 3)
        loan.put("interest_only", months, str(months))
    elif rng.random() < 0.15 and n >= 4:
        month = rng.randint(n // 2, n)
        loan.put("balloon", month, str(month))
    if rng.random() < 0.3:
        loan.put("recast", True, True)


def draw_loans(seed, count, max_rows=400):
    rng = random.Random(seed)
    return [draw_loan(rng, max_rows) for _ in range(count)]
