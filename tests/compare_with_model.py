#!/usr/bin/env python3
"""Runs amortize on random loans and holds every figure it prints to
tests/reference_model.py, the same loans worked out from the manual in exact
arithmetic.

Each loan is drawn from one or more families (a frequency, whole cents, a plan
that changes, holidays, equal principal, flat, interest by the day with an odd
first period, a solved figure, fees, a payoff, a payment history, compounding,
a comparison with other offers, a refinance, a home's price, down payment and costs);
every pair of families that can go together is drawn before the draws go free.
For each loan the program writes its CSV rows, its yearly rows, its JSON and
CSV summaries, with a solved rate the table's title, with dates its journal,
and for a history or a payoff their own CSV and JSON (a comparison and a
refinance, theirs alone: each loan's figures and break-even, the refinance's
every figure); every figure there is compared with the model's. It counts the
break-evens compared, of pairs of loans and of refinances. A schedule's and a
history's chart (SVG) is read as its reader would, its axes from their tick
labels: every point of its balance line must lie within a pixel's worth of
the model's balance after a period (or payment) ending at that point's time,
at most a point a pixel; a comparison's, each loan's cost so far must end at
the model's fees, interest and mortgage insurance, and each break-even be
marked at the model's payment or date.

The loans a tape can carry (all but a history, a payoff, a comparison and a
refinance: every option of theirs a tape's column) also go through one, 50
loans to a tape, each loan's options a row and its number its loan_id, run
once with -f json and once in CSV. Each JSON line is held to the model as the
loan's own JSON summary is (its flat sums read as the summary's totals), a
loan refused alone must have a line whose error is the refusal's first line
and no figures, and each CSV line must hold the JSON line's fields in the same
digits, its others empty.

Whole cents (and every journal) must be the same to the cent. Unrounded books
(doubles carried from period to period) may lie from the exact figure by half a
cent (the printing) plus the manual's own bound on a double's carried error
("How far the unrounded books can be trusted"), which the model works out for
each loan: the manual promises every figure right to the cent and refuses a
loan whose bound reaches half a cent; a sum (a year's, the totals) may add its
terms' errors. Rates (a solved rate unrounded, an APR, an effective rate) are
irrational, and the program finds them by halving between doubles: they may
lie within 1e-7 of a percent of the exact root (a solved rate within 1e-9 of
itself, or of a percent below 1 %).

usage: compare_with_model.py PROGRAM [--seed N] [--budget SECONDS] [--loans N]
                             [--families a,b,...] [--verbose]
Without --loans it runs for --budget seconds (60 unless given); with --loans and
no --budget, for that many loans however long they take.
Prints each disagreement (the command line, the figure, the program's value and
the model's), then "N loans, M figures compared, K disagreements; T loans
through a tape"; exits 1 on any disagreement.
"""
import argparse
import csv
import datetime
import io
import itertools
import json
import os
import random
import subprocess
import sys
import tempfile
import time
import xml.etree.ElementTree as ET
from fractions import Fraction

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import reference_model as model  # noqa: E402

# The families of options drawn, alone, in pairs and in mixes.
FAMILIES = ["frequency", "cents", "plan", "holiday", "equal-principal", "flat",
            "by-day", "solve", "fees", "payoff", "paid", "compounding", "compare", "refinance", "home"]
# Families that state a statement of their own, which goes with none of the others.
STATEMENTS = ("payoff", "paid", "compare", "refinance")
# The options a tape's row may give, each a column of its long name; those
# that may be given again hold their values parted by ";", the switches yes.
TAPE_COLUMNS = ("amount", "rate", "years", "months", "periods", "payment", "frequency", "compounding",
                "method", "cents", "extra", "lump", "recast", "rate-change", "interest-only", "balloon",
                "holiday", "start", "loan-date", "day-count", "fees", "price", "down", "tax", "insurance",
                "hoa", "pmi", "pmi-until")
TAPE_REPEATED = ("extra", "lump", "rate-change", "holiday")
TAPE_SWITCHES = ("cents", "recast")
# A tape's line is the summary's record under its own names, flat; these
# are the ones JSON's summary of a loan alone nests under its totals.
TAPE_TOTALS = ("payments", "paid", "interest", "principal", "payments_saved", "interest_saved",
               "holiday_cost", "escrow", "pmi", "total")
# Loans a tape takes at a time: a failing tape's rows stay few enough to read.
TAPE_BATCH = 50


# ---------------------------------------------------------------- drawing loans


def money_text(rng, low, high, places=2):
    return "%.*f" % (places, 10 ** rng.uniform(low, high))


def rate_text(rng, low=0.0, high=25.0):
    places = rng.choice([0, 1, 2, 3])
    value = round(rng.uniform(low, high), places)
    if rng.random() < 0.05:
        value = 0
    return ("%.*f" % (places, value)) if places else str(int(value))


def draw(rng, families, escrow=True):
    """A command line (and a payment history's rows) of the families named;
    without a home's escrow (tax, insurance, dues) where not `escrow`."""
    fam = set(families)
    args = []
    cents = "cents" in fam or "paid" in fam and rng.random() < 0.5
    frequency = "monthly"
    if "frequency" in fam:
        frequency = rng.choice(["semimonthly", "biweekly", "fortnightly", "weekly",
                                "quarterly", "semiannual", "annually"])
        args.append("--frequency=" + frequency)
    p = model.PER_YEAR[frequency]
    method = "level"
    if "equal-principal" in fam:
        method = "equal-principal"
    if "flat" in fam:
        method = "flat"
    if method != "level":
        args.append("--method=" + method)
    if "compounding" in fam and method != "flat" and not fam & {"by-day", "payoff", "paid"}:
        args.append("--compounding=" + rng.choice(sorted(model.COMPOUNDINGS)))
    by_day = "by-day" in fam or "payoff" in fam or "paid" in fam
    # the term: short enough for exact arithmetic to be quick
    most = max(1, min(360, 400 * p // 12 if p >= 12 else 40 * p))
    if by_day:
        most = min(most, 120)
    n = rng.randint(1, most)
    if rng.random() < 0.3 and most // p >= 1:
        n = p * rng.randint(1, max(1, most // p))
    if n % p == 0 and rng.random() < 0.5:
        term = ("years", str(n // p))
    elif frequency == "monthly" and rng.random() < 0.5:
        term = ("months", str(n))
    else:
        term = ("periods", str(n))
    amount = money_text(rng, 2, 6.3, 3 if cents and rng.random() < 0.2 else 2)
    rate = rate_text(rng, 0.0, 25.0 if method != "flat" else 15.0)
    if rng.random() < 0.04 and not fam & {"paid", "plan", "flat"}:
        rate = rate_text(rng, -5.0, 0.0)
    if cents:
        args.append("--cents")
    start = None
    if by_day or rng.random() < 0.2:
        start = datetime.date(rng.randint(1990, 2030), rng.randint(1, 12), rng.randint(1, 28))
        if frequency == "semimonthly":
            start = start.replace(day=rng.randint(1, 15))
        elif rng.random() < 0.3:
            import calendar
            start = start.replace(day=calendar.monthrange(start.year, start.month)[1])
        args.append("--start=" + start.isoformat())
    if by_day:
        args.append("--day-count=" + rng.choice(["30/360", "30E/360", "actual/365", "actual/360", "actual/actual"]))
        if rng.random() < 0.6:
            days = rng.choice([rng.randint(1, 27), rng.randint(32, 200), rng.randint(1, 400)])
            args.append("--loan-date=" + (start - datetime.timedelta(days=days)).isoformat())
    if "plan" in fam and method != "flat":
        args += draw_plan(rng, n, amount, cents)
    if "holiday" in fam and method != "flat":
        first = rng.randint(1, max(1, n - 2))
        last = min(n - 1, first + rng.choice([0, 0, 1, 2, 5]))
        args.append("--holiday=%d" % first if first == last else "--holiday=%d-%d" % (first, last))
    history = None
    if "paid" in fam:
        loan_date = model.due_date(start, 0, "biweekly" if frequency == "fortnightly" else frequency)
        for a in args:
            if a.startswith("--loan-date="):
                loan_date = datetime.date.fromisoformat(a[12:])
        history = draw_history(rng, loan_date, n, p, amount)
        args.append("--paid=FILE")
        text = None
        if rng.random() < 0.6:
            text, options = draw_export(rng, history)
            args += options
            # The drawing and the model's reading of the manual agree on
            # what the file holds, or the comparison would prove nothing.
            read = model_reading(text, args)
            assert read is None or read == [(d, Fraction(a)) for d, a in history], (text, options)
        if rng.random() < 0.3:
            args.append("--payoff=" + (datetime.date.fromisoformat(history[-1][0])
                                       + datetime.timedelta(days=rng.randint(0, 100))).isoformat())
        if text is not None:
            history = text
    solving = "solve" in fam and "paid" not in fam and "holiday" not in fam
    if solving and method == "equal-principal" and (by_day or any(a.startswith("--interest-only") for a in args)):
        solving = False
    if solving:
        unknown = rng.choice(["amount", "rate", "term"])
        figures = {"amount": amount, "rate": rate}
        loan = model.expect_quietly(["--" + term[0] + "=" + term[1], "--amount=" + amount, "--rate=" + rate]
                                    + [a for a in args])
        payment = loan.figures.get("payment") if loan else None
        if payment is None or payment <= 0:
            solving = False
        else:
            if unknown != "term":
                payment = payment * Fraction(rng.choice([1, 1, 1, 0.97, 1.03, 1.2]))
            else:
                payment = payment * Fraction(rng.uniform(1.0, 1.6))
            args.append("--payment=%.2f" % float(payment))
            if unknown != "amount":
                args.append("--amount=" + figures["amount"])
            if unknown != "rate":
                args.append("--rate=" + figures["rate"])
            if unknown != "term":
                args.append("--" + term[0] + "=" + term[1])
    if not solving:
        if term[0] == "years":
            args += [amount, rate, term[1]]
        else:
            args += ["--" + term[0] + "=" + term[1], amount, rate]
    if "fees" in fam and "paid" not in fam:
        args.append("--fees=" + money_text(rng, 0, 2.5))
    if "compare" in fam:
        for _ in range(rng.randint(1, 2)):
            args.append("--compare=" + " ".join(draw_alternative(rng, fam, amount, rate, term, start)))
    if "refinance" in fam:
        after = rng.randint(1, max(1, n - 1))
        if "plan" in fam or "holiday" in fam:
            after = rng.randint(max(1, n * 3 // 4), max(1, n - 1))
        if rng.random() < 0.2:
            after = max(1, n - 1)  # the next payment is the one that settles the loan
        most_years = max(1, min(30, 360 // p))
        args.append("--refinance=%s,%d,%s@%d" % (rate_text(rng, 0.0, 15.0), rng.randint(1, most_years),
                                                 money_text(rng, 0, 3.5), after))
    if "home" in fam and "paid" not in fam:
        args = draw_home(rng, args, amount, "payoff" in fam, solving and unknown == "amount",
                         escrow and "compare" not in fam)
    if "payoff" in fam and "paid" not in fam:
        loan_date = start - datetime.timedelta(days=31)
        for a in args:
            if a.startswith("--loan-date="):
                loan_date = datetime.date.fromisoformat(a[12:])
        span = 365 * n // p
        args.append("--payoff=" + (loan_date + datetime.timedelta(days=rng.randint(0, span))).isoformat())
    return args, history


def draw_alternative(rng, fam, amount, rate, term, start):
    """Another offer's words: mostly the same loan at a lower rate for fees
    (points against rate), sometimes paid at another frequency; else a loan
    of the same families drawn afresh."""
    if rng.random() < 0.05:
        # the same loan: its costs so far tie with the first's at every payment
        return [amount, rate, term[1]] if term[0] == "years" else ["--" + term[0] + "=" + term[1], amount, rate]
    if rng.random() < 0.6:
        lower = max(0.0, float(rate) - rng.uniform(0.125, 1.5))
        words = ["--fees=%.2f" % (float(amount) * rng.uniform(0.0, 0.04))]
        if "home" in fam and rng.random() < 0.6:
            # an offer of a smaller down payment, insured until it is paid down
            words += ["--price=%.2f" % (float(amount) / rng.uniform(0.8, 0.97)),
                      "--pmi=" + rng.choice(["0.3", "0.5", "0.875"])]
        if start is not None and term[0] == "years" and rng.random() < 0.25:
            words.append("--frequency=" + rng.choice(["biweekly", "weekly", "semimonthly", "quarterly"]))
        if term[0] == "years":
            return words + [amount, "%.3f" % lower, term[1]]
        return words + ["--" + term[0] + "=" + term[1], amount, "%.3f" % lower]
    others = [f for f in fam if f not in STATEMENTS]
    # a comparison weighs each loan's costs of borrowing alone
    words, _ = draw(rng, others, escrow=False)
    return words


def draw_home(rng, args, amount, payoff, amount_solved, escrow=True):
    """A home's price (the amount a share of it, sometimes above it), and
    most often its costs (its mortgage insurance alone where not `escrow`);
    sometimes its down payment gives the amount, by sum or by percentage, in
    place of the amount's word."""
    price = "%.2f" % (float(amount) / rng.uniform(0.6, 1.02))
    home = ["--price=" + price]
    if not amount_solved and rng.random() < 0.4:
        if rng.random() < 0.5:
            down = "%.2f" % (Fraction(price) - Fraction(amount))
        else:
            down = rng.choice(["%d%%", "%.1f%%", "%.3f%%"]) % rng.uniform(0, 40)
        if Fraction(down.rstrip("%")) >= 0:
            home.append("--down=" + down)
            at = args.index(amount) if amount in args else None
            if at is not None:
                del args[at]
            else:
                args = [a for a in args if a != "--amount=" + amount]
    if payoff:
        return args + home  # a payoff states no costs
    if escrow and rng.random() < 0.6:
        home.append("--tax=" + money_text(rng, 1, 4.5))
    if escrow and rng.random() < 0.5:
        home.append("--insurance=" + money_text(rng, 1, 4))
    if escrow and rng.random() < 0.4:
        home.append("--hoa=" + money_text(rng, 0, 3))
    if rng.random() < (0.7 if escrow else 0.9):
        home.append("--pmi=" + rng.choice(["0.5", "0.3", "1.05", "0.875", "2"]))
        if rng.random() < 0.3:
            home.append("--pmi-until=" + rng.choice(["80", "78", "90", "0", "79.5"]))
    if len(home) == 1 or (len(home) == 2 and home[1].startswith("--down")):
        home.append("--hoa=" + money_text(rng, 0, 3) if escrow else "--pmi=0.5")
    return args + home


def draw_plan(rng, n, amount, cents):
    args = []
    for _ in range(rng.randint(1, 3)):
        kind = rng.choice(["extra", "extra", "lump", "rate-change", "interest-only", "balloon", "recast"])
        if kind == "extra":
            first = rng.randint(1, n)
            text = money_text(rng, 0, float(len(amount)) - 3.5)
            if rng.random() < 0.3:
                args.append("--extra=" + text)
            elif rng.random() < 0.5:
                args.append("--extra=%s@%d" % (text, first))
            else:
                # One past the term stands for a range open at its end.
                last = rng.randint(first, n + 1)
                args.append("--extra=%s@%d-%s" % (text, first, last if last <= n else ""))
        elif kind == "lump":
            args.append("--lump=%s@%d" % (money_text(rng, 1, float(len(amount)) - 3), rng.randint(1, n)))
        elif kind == "rate-change":
            args.append("--rate-change=%s@%d" % (rate_text(rng, 0, 20), rng.randint(1, n)))
        elif kind == "interest-only" and n > 1:
            args.append("--interest-only=%d" % rng.randint(1, n - 1))
        elif kind == "balloon" and n > 2:
            args.append("--balloon=%d" % rng.randint(1, n - 1))
        elif kind == "recast":
            args.append("--recast")
    return args


def draw_history(rng, loan_date, n, p, amount):
    """Payments as borrowers make them: roughly the contract's, some late,
    some short, some twice on a day, a few large."""
    rows = []
    date = loan_date + datetime.timedelta(days=rng.randint(0, 400 // p))
    share = float(amount) / n * 1.2
    for _ in range(rng.randint(1, min(n, 24))):
        if rows:
            date += datetime.timedelta(days=rng.choice([0, 1, 7, 14, 30, 31, 45, 60, 365 // p]))
        pay = share * rng.choice([1, 1, 1, 0.5, 0.05, 2, 5]) * rng.uniform(0.9, 1.1)
        text = rng.choice(["%.2f", "%.2f", "%.1f", "%.0f"]) % pay
        rows.append((date.isoformat(), text if float(text) > 0 else "0.01"))
    return rows


def model_reading(text, args):
    """The payments the model reads in an export, or None where it refuses it."""
    try:
        return [(d, Fraction(a)) for d, a in model.read_export(text, model.Loan(args))]
    except model.Refused:
        return None


def draw_export(rng, history):
    """The payments as a bank exports them: names in any case, columns by
    name or number or no header, US or European dates, debits signed or in
    parentheses, currency signs, thousands grouped, newest first; the file's
    text and the options that read it."""
    options = []
    form = rng.choice(["iso", "iso", "mm/dd/yyyy", "dd/mm/yyyy"])
    if form != "iso":
        options.append("--history-dates=" + rng.choice([form, form.upper()]))
    debit = rng.random() < 0.5

    def date_text(iso):
        d = datetime.date.fromisoformat(iso)
        if form == "iso":
            return iso
        month = ("%02d" if rng.random() < 0.5 else "%d") % d.month
        day = ("%02d" if rng.random() < 0.5 else "%d") % d.day
        return "%s/%s/%d" % (((month, day) if form == "mm/dd/yyyy" else (day, month)) + (d.year,))

    def amount_text(amount):
        whole, _, cents = amount.partition(".")
        grouped = rng.random() < 0.5 and len(whole) > 3
        if grouped:
            head = len(whole) % 3 or 3
            whole = ",".join([whole[:head]] + [whole[i:i + 3] for i in range(head, len(whole), 3)])
        figure = whole + ("." + cents if cents else "")
        currency = rng.choice(["", "", "$", "\u20ac", "\u00a3"])
        if debit:
            text = rng.choice(["-" + currency + figure, currency + "-" + figure if currency else "-" + figure,
                               "(" + currency + figure + ")"])
        else:
            text = rng.choice(["", "+"]) + currency + figure
        return '"%s"' % text if "," in text or rng.random() < 0.2 else text

    layout = rng.choice(["named", "renamed", "numbered", "bare"])
    date_column, amount_column = ("Date", "Amount") if layout == "named" else ("Posted Date", "Debit")
    columns = [date_column, "Description", amount_column, "Balance"]
    order = rng.sample(range(4), 4)
    header = [rng.choice([c, c.upper(), c.lower(), " " + c + " "]) for c in columns]
    if layout == "renamed":
        options.append("--history-columns=%s,%s" % (columns[0], columns[2]))
    elif layout in ("numbered", "bare"):
        options.append("--history-columns=%d,%d" % (order.index(0) + 1, order.index(2) + 1))
        if layout == "bare":
            options.append("--history-no-header")
    # Newest first: the dates' groups reversed, each in the order paid.
    days = []
    for row in history:
        if not days or days[-1][0][0] != row[0]:
            days.append([])
        days[-1].append(row)
    if len(days) > 1 and rng.random() < 0.5:
        days.reverse()
    # Empty fields that end every row, as some banks write them, and the
    # header's own or not; now and then rows of empty fields alone, as
    # spreadsheets save them, which both must skip.
    trailing = "," * rng.choice([0, 0, 0, 1, 2])
    empty_rows = rng.random() < 0.2
    heading = ",".join(header[i] for i in order) + rng.choice(["", trailing])
    lines = [] if layout == "bare" else [heading]
    # Now and then one amount of the other sign, or one whose thousands are
    # not quoted, which splits its row: both must refuse either.
    flipped = rng.randrange(1, len(history)) if len(history) > 1 and rng.random() < 0.05 else None
    split = rng.randrange(1, len(history)) if len(history) > 1 and rng.random() < 0.03 else None
    row = 0
    for day in days:
        for date, amount in day:
            text = amount_text(amount)
            if row == flipped:
                text = text.replace("-", "").replace("(", "").replace(")", "") if debit else "-" + text
            if row == split:
                text = "-1,000.00" if debit else "1,000.00"
            cells = [date_text(date), '"LOAN PMT, THANK YOU"', text, "\"1,000.00\""]
            lines.append(",".join(cells[i] for i in order) + trailing)
            if empty_rows and rng.random() < 0.3:
                lines.append(rng.choice(["", " ", ",,,", '"",""', " , \t,"]))
            row += 1
    return rng.choice(["\n", "\r\n"]).join(lines) + "\n", options


# ---------------------------------------------------------------- reading the program


def run(program, args, history_path=None):
    done = subprocess.run([program] + args, capture_output=True, text=True, timeout=120)
    return done.returncode, done.stdout, done.stderr


def read_rows(text, into):
    rows = list(csv.reader(io.StringIO(text)))
    header, body = rows[0], rows[1:]
    for cells in body:
        record = dict(zip(header, cells))
        key = "row%s." % record.get("period", "?")
        for name, value in record.items():
            if name != "period":
                into[key + name] = value
    into["rows"] = str(len(body))


def read_years(text, into):
    rows = list(csv.reader(io.StringIO(text)))
    for cells in rows[1:]:
        record = dict(zip(rows[0], cells))
        for name, value in record.items():
            if name != "year":
                into["year%s.%s" % (record["year"], name)] = value
    into["years"] = str(len(rows) - 1)


def read_journal(text, into):
    """A journal's entries: the loan received, each payment's postings (the
    principal, a prepayment, the interest, what the bank pays) and each
    holiday's interest owed."""
    for entry in text.strip().split("\n\n"):
        lines = entry.split("\n")
        date, _, title = lines[0].partition(" ")
        postings = []
        for line in lines[1:]:
            # an account may hold single spaces; two part it from its amount
            account, _, value = line.split("  ;")[0].strip().rpartition("  ")
            postings.append((account.strip(), value.strip(), "prepayment" in line))
        if title == "Loan received":
            into["journal.received.date"] = date
            into["journal.received.amount"] = dict((a, v) for a, v, _ in postings)["assets:bank"]
            continue
        k = title.split()[-1] if title.split()[-1].isdigit() else title.split()[2].rstrip(",")
        key = "journal%s." % k
        into[key + "date"] = date
        for account, value, prepaid in postings:
            name = {"liabilities:loan": "prepayment" if prepaid else "loan",
                    "expenses:interest": "interest", "assets:bank": "bank",
                    "expenses:property tax": "tax", "expenses:home insurance": "insurance",
                    "expenses:hoa": "hoa", "expenses:mortgage insurance": "pmi"}[account]
            into[key + name] = value


def journal_figures(book):
    """What the journal of a schedule books, from the model's whole cents."""
    figures = {"journal.received.date": book.schedule.dates[0].isoformat(),
               "journal.received.amount": book.schedule.amount}
    homes = book.home_rows or [None] * len(book.rows)
    for row, home in zip(book.rows, homes):
        key = "journal%d." % row.k
        figures[key + "date"] = book.schedule.dates[row.k].isoformat()
        figures[key + "interest"] = row.interest
        # a home's costs, each to its account where it is not zero, paid from the bank
        paid_home = 0
        if home is not None:
            for name, value in zip(("tax", "insurance", "hoa", "pmi"), home[:4]):
                if value:
                    figures[key + name] = value
                    paid_home += value
        if row.holiday:
            figures[key + "loan"] = -row.interest
            if paid_home:
                figures[key + "bank"] = -paid_home
            continue
        figures[key + "loan"] = row.principal - row.extra
        if row.extra:
            figures[key + "prepayment"] = row.extra
        figures[key + "bank"] = -(row.payment + paid_home)
    return figures


def history_journal(book):
    """What the journal of a history books: each payment's split on its date,
    a part of zero not posted."""
    figures = {"journal.received.date": book.schedule.dates[0].isoformat(),
               "journal.received.amount": book.schedule.amount}
    for i, (day, principal, interest, paid) in enumerate(book.paid_rows, start=1):
        key = "journal%d." % i
        figures[key + "date"] = day.isoformat()
        figures[key + "bank"] = -paid
        for name, value in (("loan", principal), ("interest", interest)):
            figures[key + name] = value if value else "nothing"
    return figures


def read_summary_csv(text, into):
    rows = list(csv.reader(io.StringIO(text)))
    record = dict(zip(rows[0], rows[1]))
    names = {"months": "periods", "payments": "totals.payments", "paid": "totals.paid",
             "interest": "totals.interest", "principal": "totals.principal",
             "escrow": "totals.escrow", "pmi": "totals.pmi", "total": "totals.total"}
    for name, value in record.items():
        into["csv." + names.get(name, name)] = value


def read_summary_json(text, into):
    read_summary(json.loads(text, parse_float=str, parse_int=str), into)


def read_summary(document, into):
    """A summary's figures from its JSON document (a tape's line, nested as
    one: see read_tape_line)."""
    for name in ("amount", "flat_interest", "principal_part", "apr_percent",
                 "effective_annual_percent", "paid_off"):
        if name in document:
            into[name] = document[name]
    into["payment"] = document.get("monthly_payment", document.get("payment"))
    into["periods"] = document.get("months", document.get("periods"))
    if document.get("solved") == "rate":
        into["json.rate_percent"] = document["rate_percent"]
    for name, value in document.get("totals", {}).items():
        into["totals." + name] = value
    for name, value in document.get("home_costs", {}).items():
        into["home." + name] = str(value) if value is not None else "null"
    for name, value in document.get("first_payment_cost", {}).items():
        into["first." + name] = value
    if "scheduled_payments" in document:
        into["scheduled"] = [(int(s.get("from_period", s.get("from_month"))), s["payment"], s["rate_percent"])
                             for s in document["scheduled_payments"]]


def tape_row(args):
    """The loan's options as a tape's row, column by long name, or None where
    one of them is no column (a history, a payoff, a comparison, a
    refinance). -s, -y and -f are the output's, not the loan's: a tape
    writes its summary whatever they say."""
    row, operands = {}, []
    words = iter(args)
    for word in words:
        if word in ("-s", "--summary", "-y", "--yearly"):
            continue
        if word == "-f":
            next(words, None)
            continue
        if word == "-c":
            word = "--cents"
        if not word.startswith("--"):
            try:
                float(word)  # a negative rate is an operand, not an option
            except ValueError:
                return None
            operands.append(word)
            continue
        name, _, value = word[2:].partition("=")
        if name == "format":
            continue
        # A row holds one value of an option that is not repeated: one given
        # twice (a second balloon) runs alone, which of them counts not the
        # tape's to guess. A switch given twice is still the one switch.
        if name not in TAPE_COLUMNS or name in row and name not in TAPE_REPEATED + TAPE_SWITCHES:
            return None
        if name in TAPE_SWITCHES:
            row[name] = "yes"
        elif name in row:
            row[name] += ";" + value
        else:
            row[name] = value
    # Operands fill the figures the row does not name, as on the command line.
    term_named = "months" in row or "periods" in row
    for name in ("amount", "rate", "years"):
        if not operands:
            break
        if name in row or name == "years" and term_named or name == "amount" and "down" in row:
            continue
        row[name] = operands.pop(0)
    return None if operands else row


def read_tape_line(record, into):
    """A tape's JSON line read as the loan's own JSON summary: its sums,
    flat on the line, are the summary's totals."""
    document = {name: value for name, value in record.items() if name not in TAPE_TOTALS}
    document["totals"] = {name: record[name] for name in TAPE_TOTALS if name in record}
    read_summary(document, into)


# ---------------------------------------------------------------- comparing


class Tally:
    def __init__(self, verbose):
        self.loans = self.figures = self.disagreements = 0
        self.refusals = self.ambiguous = 0
        self.verbose = verbose
        self.last_line, self.shown = None, 0
        self.ties = self.loans_apart = self.loans_with_ties = 0
        self.break_evens = 0  # pairs of loans whose break-even was compared
        self.refinance_evens = 0  # refinances whose break-even was compared
        self.history = None
        self.tape_loans = 0  # loans whose line of a tape was compared

    def report(self, args, figure, program, expected):
        """Each loan's command line once, then its first few figures that
        disagree (the later ones mostly follow from the first)."""
        self.disagreements += 1
        line = " ".join(args)
        if line != self.last_line:
            self.last_line, self.shown = line, 0
            self.loans_apart += 1
            note = ""
            if self.ties:
                self.loans_with_ties += 1
                note = "   # the model rounds %d exact half cents of this loan" % self.ties
            print("amortize " + line + note)
            if self.history:
                print("    # the history: " + (repr(self.history) if isinstance(self.history, str) else
                                                 " ".join("%s,%s" % row for row in self.history)))
        self.shown += 1
        if self.shown <= 4 or self.verbose:
            print("    %s: program %s, model %s" % (figure, program, expected))
        elif self.shown == 5:
            print("    ...")


def same(expected, printed, slack):
    if isinstance(expected, (int, str)) and not isinstance(expected, bool):
        return str(expected) == str(printed)
    try:
        value = Fraction(printed)
    except (TypeError, ValueError):
        return False
    if slack is None:
        return value == expected
    return abs(value - expected) <= slack


def show(value):
    if isinstance(value, Fraction):
        return "%.10g" % float(value) if value.denominator > 100 else "%.2f" % float(value)
    return str(value)


def compare(book, printed, args, tally, prefix=""):
    for key, expected in book.figures.items():
        for name in (key, "csv." + key) if not prefix else (key,):
            if name not in printed:
                continue
            got = printed[name]
            if key == "scheduled":
                # A change is one the printed figures show: the payment to
                # the cent, or the rate.
                expected = [e for i, e in enumerate(expected)
                            if i == 0 or (model.cents_of(e[1]), e[2]) != (model.cents_of(expected[i - 1][1]), expected[i - 1][2])]
                ok = len(got) == len(expected) and all(
                    k1 == k2 and same(v2, v1, book.slack.get("payment"))
                    and abs(Fraction(r1) - r2) <= Fraction(1, 10 ** 9) * (1 + abs(r2))
                    for (k1, v1, r1), (k2, v2, r2) in zip(got, expected))
                tally.figures += 1
                if not ok:
                    tally.report(args, name, [(k, v) for k, v, _ in got], [(k, show(v)) for k, v, _ in expected])
                continue
            tally.figures += 1
            if not same(expected, got, book.slack.get(key)):
                tally.report(args, name, got, show(expected))


class Tape:
    """The loans a tape can take, gathered and run through one a batch at a
    time: each line in JSON held to the model as the loan's own JSON summary
    is, a refused loan's to the program's own refusal, and each line in CSV
    to its line in JSON."""

    def __init__(self, program, tally):
        self.program, self.tally = program, tally
        self.loans = []  # (its number, its command line, its row, its book or its refusal)

    def add(self, args, book=None, refusal=None):
        row = tape_row(args)
        if row is None:
            return
        self.loans.append((str(self.tally.loans), args, row, book, refusal))
        if len(self.loans) >= TAPE_BATCH:
            self.run()

    def run(self):
        loans, self.loans = self.loans, []
        if not loans:
            return
        tally = self.tally
        columns = ["loan_id"] + [c for c in TAPE_COLUMNS if any(c in row for _, _, row, _, _ in loans)]
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "loans.csv")
            with open(path, "w", encoding="utf-8", newline="") as out:
                writer = csv.DictWriter(out, columns)
                writer.writeheader()
                for number, _, row, _, _ in loans:
                    writer.writerow(dict(row, loan_id=number))
            outputs = []
            for view in (["-f", "json"], []):
                status, out, err = run(self.program, ["--tape=" + path] + view)
                tally.figures += 1
                if status != 0 or err:
                    tally.report(["--tape=FILE"] + view, "exit status and standard error of a tape of loans "
                                 + ", ".join(number for number, _, _, _, _ in loans),
                                 "%d (%s)" % (status, err.strip()[:200]), "0 ()")
                    return
                outputs.append(out)
        lines = outputs[0].splitlines()
        table = list(csv.reader(io.StringIO(outputs[1])))
        tally.figures += 2
        if len(lines) != len(loans) or len(table) != len(loans) + 1:
            tally.report(["--tape=FILE"], "lines of JSON and of CSV", "%d and %d" % (len(lines), len(table)),
                         "%d and %d" % (len(loans), len(loans) + 1))
            return
        for (number, args, _, book, refusal), line, cells in zip(loans, lines, table[1:]):
            tally.tape_loans += 1
            self.check(number, args, book, refusal,
                       json.loads(line, parse_float=str, parse_int=str), dict(zip(table[0], cells)))

    def check(self, number, args, book, refusal, record, cells):
        tally = self.tally
        shown = ["--tape=FILE", "-f", "json", " # row %s:" % number] + args
        tally.figures += 1
        if record.get("loan_id") != number:
            tally.report(shown, "loan_id", record.get("loan_id"), number)
            return
        if refusal is not None:
            tally.figures += 2
            if record.get("error") != refusal:
                tally.report(shown, "error", record.get("error"), refusal)
            figures = sorted(set(record) - {"loan_id", "error", "rounding"})
            if figures:
                tally.report(shown, "figures of a refused loan", ", ".join(figures), "none")
        elif "error" in record:
            tally.report(shown, "error", record["error"], "none")
        else:
            printed = {}
            read_tape_line(record, printed)
            tally.ties = getattr(book.schedule, "ties", 0)
            compare(book, printed, shown, tally)
            tally.ties = 0
        # Both formats write one record: every field JSON writes, CSV in the
        # same digits, and CSV's other fields empty.
        shown[2] = "csv"
        for name in sorted(set(cells) | set(record)):
            expected = record.get(name)
            expected = "" if expected is None else str(expected)
            if name not in cells or name not in record and cells[name] == "":
                if name not in cells:
                    tally.figures += 1
                    tally.report(shown, name + " against the line in JSON", "no column", expected)
                continue
            tally.figures += 1
            if cells[name] != expected:
                tally.report(shown, name + " against the line in JSON", cells[name], expected)


def check(program, args, history, tally, tape):
    tally.loans += 1
    tally.history = history
    with tempfile.TemporaryDirectory() as folder:
        if history is not None:
            path = os.path.join(folder, "paid.csv")
            with open(path, "w", encoding="utf-8", newline="") as out:
                out.write(history if isinstance(history, str) else
                          "date,amount\n" + "".join("%s,%s\n" % row for row in history))
            args = [a if a != "--paid=FILE" else "--paid=" + path for a in args]
        try:
            book = model.expect(args, history)
        except model.Ambiguous:
            tally.ambiguous += 1
            return
        except model.Refused as why:
            loan = model.Loan(args)
            view = ["-f", "csv"] if loan.compares or loan.refinance else ["-s", "-f", "csv"]
            status, out, err = run(program, view + args)
            tally.figures += 1
            tally.refusals += 1
            if status == 0:
                tally.report(args, "exit status", "0", "a refusal (%s)" % why)
            else:
                tape.add(args, refusal=err.split("\n", 1)[0].replace("amortize: ", "", 1))
            return
        tape.add(args, book)
        if book.loan.compares or book.loan.refinance:
            statement(program, args, book, tally)
            if book.loan.compares:
                compared_chart(program, args, book, tally)
            return
        printed = {}
        views = [["-f", "csv"], ["-s", "-f", "json"], ["-s", "-f", "csv"], ["-y", "-f", "csv"]]
        if book.loan.payoff is not None:
            views = [["-f", "csv"]]
        elif history is not None:
            views = [["-f", "csv"], ["-s", "-f", "json"], ["-y", "-f", "csv"]]
        for view in views:
            status, out, err = run(program, view + args)
            tally.figures += 1
            if status != 0:
                tally.report(view + args, "exit status", "%d (%s)" % (status, err.strip()[:200]), "0")
                return
            if book.loan.payoff is not None:
                rows = list(csv.reader(io.StringIO(out)))
                for name, value in zip(rows[0], rows[1]):
                    printed["payoff." + name] = value
            elif view[-1] == "csv" and "-s" in view:
                read_summary_csv(out, printed)
            elif "-y" in view:
                read_years(out, printed)
            elif view[-1] == "csv":
                read_rows(out, printed)
            else:
                read_summary_json(out, printed)
        if book.loan.solving == "rate":
            status, out, err = run(program, (["-s"] if book.loan.payoff is None else []) + args)
            title = out.split("\n", 1)[0]
            shown = title.split(" at ", 1)[1].split(" %", 1)[0] if " at " in title else title
            tally.figures += 1
            if Fraction(shown) != book.shown_rate:
                tally.report(args, "the rate shown", shown, show(book.shown_rate))
        if history is not None and "totals.ahead" in printed:
            # the history's ahead is the difference of the figures it prints
            owed = Fraction(printed["totals.balance"]) + Fraction(printed["totals.unpaid_interest"])
            tally.figures += 1
            if Fraction(printed["totals.expected_balance"]) - owed != Fraction(printed["totals.ahead"]):
                tally.report(args, "ahead against expected_balance - balance - unpaid_interest",
                             printed["totals.ahead"], "%.2f" % float(Fraction(printed["totals.expected_balance"]) - owed))
        tally.ties = getattr(book.schedule, "ties", 0)
        compare(book, printed, args, tally)
        tally.ties = 0
        if book.loan.payoff is None:
            chart(program, args, book, tally)
        if book.loan.start is not None and book.loan.payoff is None:
            journal(program, args, history, tally)


def years_of(day):
    """A date's time on a chart's axis: its year and the part of it gone by."""
    leap = day.year % 4 == 0 and (day.year % 100 != 0 or day.year % 400 == 0)
    return day.year + (day.timetuple().tm_yday - 1) / (366 if leap else 365)


def label_time(label):
    """A tick's figure: "1,500", "2030", "2024-03" (its first day) or "2024-03-05"."""
    parts = label.split("-")
    if len(parts) > 1 and parts[0]:
        return years_of(datetime.date(int(parts[0]), int(parts[1]), int(parts[2]) if len(parts) > 2 else 1))
    return float(label.replace(",", ""))


def axis_map(root, name, along):
    """(pixel -> figure) of the axis whose labels stand in group `name`."""
    svg = "{http://www.w3.org/2000/svg}"
    for group in root.iter(svg + "g"):
        if group.get("id") != name:
            continue
        ticks = []
        for text in group.findall(svg + "text"):
            label = (text.text or "").strip()
            try:
                ticks.append((float(text.get(along)), label_time(label)))
            except (TypeError, ValueError):
                continue  # the axis's name
        if len(ticks) >= 2:
            (p0, v0), (p1, v1) = ticks[0], ticks[-1]
            return (lambda p: v0 + (p - p0) * (v1 - v0) / (p1 - p0)), abs((v1 - v0) / (p1 - p0))
    return None


def read_chart(program, args, tally, money_axis="balance-axis"):
    """The chart's document and the maps of its time axis and of a money axis, or None."""
    status, out, err = run(program, ["-f", "svg"] + args)
    tally.figures += 1
    if status != 0:
        tally.report(["-f", "svg"] + args, "exit status", "%d (%s)" % (status, err.strip()[:200]), "0")
        return None
    try:
        root = ET.fromstring(out)
    except ET.ParseError as why:
        tally.report(["-f", "svg"] + args, "the chart parses", str(why), "it does")
        return None
    time_axis, money = axis_map(root, "time-axis", "x"), axis_map(root, money_axis, "y")
    if time_axis is None or money is None:
        tally.report(["-f", "svg"] + args, "the chart's axes", "missing", "two labelled ticks each")
        return None
    return root, time_axis, money


def path_points(path):
    return [tuple(float(v) for v in pair.split(","))
            for pair in path.get("d").replace("M", "").replace("L", "").split()]


def compared_chart(program, args, book, tally):
    """Each compared loan's cost so far ends at the model's fees, interest and
    mortgage insurance; each break-even the model finds is marked at its
    payment (its date, where every loan has dates), and no other."""
    read = read_chart(program, args, tally, "parts-axis")
    if read is None:
        return
    root, (when, time_slack), (worth, slack) = read
    paths = list(root.iter("{http://www.w3.org/2000/svg}path"))
    lines = [p for p in paths if p.get("class") == "cost-so-far"]
    tally.figures += 1
    if len(lines) != len(book.books):
        tally.report(["-f", "svg"] + args, "lines of cost so far", len(lines), len(book.books))
    for number, line in enumerate(lines, 1):
        key = "loan%d." % number
        if book.figures.get(key + "interest") is None:
            continue
        expected = sum(float(book.figures.get(key + name) or 0) for name in ("fees", "interest", "pmi"))
        tally.figures += 1
        value = worth(path_points(line)[-1][1])
        if abs(value - expected) > slack * 1.01 + 0.005:
            tally.report(["-f", "svg"] + args, "loan %d's cost so far at its end" % number,
                         "%.2f" % value, "%.2f" % expected)
    # The marks' times, each the mean of its diamond's corners.
    marked = []
    for path in paths:
        if path.get("class") == "mark":
            corners = [tuple(float(v) for v in pair.split(","))
                       for pair in path.get("d").replace("M", " ").replace("L", " ").replace("Z", " ").split()]
            marked += [when(sum(x for x, _ in corners[at:at + 4]) / 4) for at in range(0, len(corners), 4)]
    dated = all(one.schedule.dates is not None for one in book.books)
    expected = []
    for number in range(2, len(book.books) + 1):
        key = "loan%d." % number
        if key + "break_even" not in book.figures:
            return  # undecided within a cent: either side may be drawn
        even, date = book.figures[key + "break_even"], book.figures.get(key + "break_even_date")
        if even == "never":
            continue
        if dated:
            expected.append(years_of(datetime.date.fromisoformat(date)))
        elif even != "":
            expected.append(float(even))
    tally.figures += 1
    if len(marked) != len(expected) or any(abs(a - b) > time_slack * 1.01 for a, b in zip(marked, expected)):
        tally.report(["-f", "svg"] + args, "the break-evens marked at",
                     ", ".join("%.4f" % t for t in marked), ", ".join("%.4f" % t for t in expected))


def chart(program, args, book, tally):
    """The balance line of the chart against the model's rows."""
    read = read_chart(program, args, tally)
    if read is None:
        return
    root, (when, _), (worth, money_slack) = read
    rows = int(book.figures.get("rows", 0))
    dated = "row1.date" in book.figures
    times = [years_of(datetime.date.fromisoformat(book.figures["row%d.date" % k])) if dated else k
             for k in range(1, rows + 1)]
    line = next(p for p in root.iter("{http://www.w3.org/2000/svg}path") if p.get("class") == "balance")
    points = path_points(line)
    width = float(root.get("width"))
    tally.figures += 1
    if len(points) > width + 1:
        tally.report(["-f", "svg"] + args, "points of the balance line", len(points), "at most %d" % width)
    opening = book.figures.get("row1.opening_balance")
    for at, (x, y) in enumerate(points):
        t, value = when(x), worth(y)
        if at == 0:
            expected = opening
        else:
            # the last of the payments of that time: a history's day may have several
            k = min(range(rows), key=lambda i: (abs(times[i] - t), -i))
            expected = book.figures["row%d.closing_balance" % (k + 1)]
        if expected is None:
            continue
        tally.figures += 1
        # A pixel's worth either way, and the half cent a row may print apart.
        if abs(value - float(expected)) > money_slack * 1.01 + 0.005:
            tally.report(["-f", "svg"] + args, "chart point %d at %.4f" % (at, t), "%.2f" % value,
                         "%.2f" % float(expected))
            return


def statement(program, args, book, tally):
    """A comparison's or a refinance's figures, from its CSV and its JSON,
    each held to the model's."""
    for view in (["-f", "csv"], ["-f", "json"]):
        status, out, err = run(program, view + args)
        tally.figures += 1
        if status != 0:
            tally.report(view + args, "exit status", "%d (%s)" % (status, err.strip()[:200]), "0")
            return
        printed = {}
        if book.loan.compares and view[-1] == "csv":
            rows = list(csv.reader(io.StringIO(out)))
            for cells in rows[1:]:
                record = dict(zip(rows[0], cells))
                for name, value in record.items():
                    if value != "" or name.startswith("break_even"):
                        printed["loan%s.%s" % (record["loan"], name)] = value
        elif book.loan.compares:
            for loan in json.loads(out, parse_float=str, parse_int=str)["loans"]:
                key = "loan%s." % loan["loan"]
                for name, value in loan.items():
                    if name != "break_even":
                        printed[key + name] = value
                if "break_even" in loan:
                    even = loan["break_even"]
                    if even is None:
                        printed[key + "break_even"] = "never"
                        printed[key + "break_even_date"] = "never"
                    else:
                        printed[key + "break_even"] = even.get("payment", "")
                        printed[key + "break_even_date"] = even.get("date")
        elif view[-1] == "csv":
            rows = list(csv.reader(io.StringIO(out)))
            for name, value in zip(rows[0], rows[1]):
                printed["refinance." + name] = value
        else:
            document = json.loads(out, parse_float=str, parse_int=str)
            for name, value in document["refinance"].items():
                if name != "break_even":
                    printed["refinance." + name] = value
            even = document["refinance"]["break_even"]
            printed["refinance.break_even"] = "never" if even is None else even["payment"]
            if "date" in document["refinance"]:
                printed["refinance.break_even_date"] = "" if even is None else even.get("date")
        for key, expected in book.figures.items():
            if key not in printed:
                continue
            tally.figures += 1
            if key.endswith("break_even") and view[-1] == "csv":
                if key.startswith("refinance."):
                    tally.refinance_evens += 1
                else:
                    tally.break_evens += 1
            if not same(expected, printed[key], book.slack.get(key)):
                tally.report(view + args, key, printed[key], show(expected))


def journal(program, args, history, tally):
    """A journal is booked in whole cents, as --cents books the loan."""
    view = ["-f", "ledger"]
    try:
        book = model.expect(args + view, history)
    except (model.Refused, model.Ambiguous):
        return
    status, out, err = run(program, view + args)
    tally.figures += 1
    if status != 0:
        tally.report(view + args, "exit status", "%d (%s)" % (status, err.strip()[:200]), "0")
        return
    printed = {}
    read_journal(out, printed)
    figures = journal_figures(book) if history is None else history_journal(book)
    for key, expected in figures.items():
        tally.figures += 1
        got = printed.get(key, "nothing")
        if not same(expected, got, None):
            tally.report(view + args, key, got, show(expected))
    extra = set(k for k in printed if k.endswith(".date")) - set(k for k in figures if k.endswith(".date"))
    tally.figures += 1
    if extra:
        tally.report(view + args, "entries the model does not book", sorted(extra)[:3], "none")


def pairs_first(rng, families):
    """Every family alone and every pair once, then free draws of one to three."""
    for f in families:
        yield [f]
    for a, b in itertools.combinations(families, 2):
        if a in STATEMENTS and b in STATEMENTS or {a, b} in ({"refinance", "flat"},
                                                             {"refinance", "equal-principal"}):
            continue
        if {a, b} in ({"flat", "plan"}, {"flat", "holiday"}, {"flat", "by-day"}, {"flat", "payoff"},
                      {"compounding", "flat"}, {"compounding", "by-day"}, {"compounding", "payoff"},
                      {"compounding", "paid"},
                      {"flat", "paid"}, {"equal-principal", "flat"}, {"solve", "paid"},
                      {"fees", "paid"}, {"holiday", "paid"}):
            continue
        yield [a, b]
    while True:
        chosen = rng.sample(families, rng.randint(1, min(3, len(families))))
        if "flat" in chosen and set(chosen) & {"plan", "holiday", "by-day", "payoff", "paid", "equal-principal"}:
            continue
        if "compounding" in chosen and set(chosen) & {"flat", "by-day", "payoff", "paid"}:
            continue
        if "paid" in chosen and set(chosen) & {"holiday", "fees", "solve"}:
            continue
        if len(set(chosen) & set(STATEMENTS)) > 1:
            continue
        if "refinance" in chosen and set(chosen) & {"flat", "equal-principal"}:
            continue
        yield chosen


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("program")
    parser.add_argument("--seed", type=int, default=None)
    # A count of loans alone is the same loans on any machine, however slow:
    # the suite's entries give one and no budget.
    parser.add_argument("--budget", type=float, default=None)
    parser.add_argument("--loans", type=int, default=None)
    parser.add_argument("--families", default=None)
    parser.add_argument("--verbose", action="store_true")
    options = parser.parse_args()
    seed = options.seed if options.seed is not None else random.randrange(1 << 30)
    rng = random.Random(seed)
    families = options.families.split(",") if options.families else FAMILIES
    tally = Tally(options.verbose)
    families = [f for f in families if f in FAMILIES] or FAMILIES
    budget = options.budget if options.budget is not None else 60.0 if options.loans is None else None
    deadline = time.monotonic() + budget if budget is not None else None
    drawn = set()
    tape = Tape(options.program, tally)
    for chosen in pairs_first(rng, families):
        if (deadline is not None and time.monotonic() > deadline) or \
                (options.loans is not None and tally.loans >= options.loans):
            break
        args, history = draw(rng, chosen)
        drawn.update(itertools.combinations(sorted(chosen), 2))
        if options.verbose:
            print("[%s] amortize %s" % (",".join(chosen), " ".join(args)), flush=True)
        check(options.program, args, history, tally, tape)
    tape.run()
    print("seed %d: %d pairs of families drawn, %d loans refused by both, %d skipped as too close to call"
          % (seed, len(drawn), tally.refusals, tally.ambiguous))
    if tally.loans_apart:
        print("%d loans disagree, %d of them where the model rounds an exact half cent"
              % (tally.loans_apart, tally.loans_with_ties))
    print("%d break-evens of pairs of loans and %d of refinances compared"
          % (tally.break_evens, tally.refinance_evens))
    print("%d loans, %d figures compared, %d disagreements; %d loans through a tape"
          % (tally.loans, tally.figures, tally.disagreements, tally.tape_loans))
    return 1 if tally.disagreements else 0


if __name__ == "__main__":
    sys.exit(main())
