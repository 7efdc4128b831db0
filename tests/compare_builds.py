#!/usr/bin/env python3
"""Runs random command lines and dialogues on two builds of the program and
counts those whose output (standard output, standard error and exit status)
differs: a change that must not move a byte is checked against the build
before it.

Every line is drawn from one family of what the program answers, so that a
change anywhere moves some line's bytes:

  schedule   plans, methods, formats (csv, json, -y, -s), every frequency,
             every day count with a first payment's date, fees, recasting
  history    --paid with CSV files of several layouts (headers in other
             cases, --history-columns by name and number,
             --history-no-header, US and European dates, debits signed or in
             parentheses, currency signs and thousands, newest first, blank
             rows, standard input), with and without --payoff, every format
  payoff     --payoff by every day count, with plans and loan dates
  compare    --compare with one to three other loans: fees, frequencies,
             methods, solved figures, a home's price, down payment and PMI
  refinance  --refinance=RATE,YEARS,COSTS@N by payment or by month
  home       --price, --down, --tax, --insurance, --hoa, --pmi, --pmi-until
  chart      -f svg with --size, --yearly, --commodity, comparisons, histories
  journal    -f ledger and -f beancount with --start, --accounts, --commodity
  solve      --payment with two of amount, rate and term
  refused    words that are wrong on purpose, so that messages and exit
             statuses 1 and 2 are held too
  dialogue   no arguments, answers on standard input from a pipe or from a
             terminal (a pseudo-terminal, where a refused answer is asked
             again): valid, refused then valid, on one line, blank lines,
             input that ends early

A line's figures are sane (amounts 100 to 1,000,000, rates 0 to 25 with
some zero and some below zero, terms 1 to 40 years), so that most lines
print their output rather than a refusal. The histories are written once
into a temporary folder, removed at the end, and every run starts in it, so
that a line names its files by the same relative path in both builds. Each
run is stopped after TIMEOUT seconds: a line that times out in one build
alone is a finding, one that times out in both is counted apart.

Each family draws from a random stream of its own, seeded from SEED, so that
--families draws the same lines of a family as a run of them all, in the
same order: a line found in a run of everything is found again by a run of
its family alone, given as many lines.

--heavy draws recasting, prepayments and fees far more often in schedules,
with interest by the day: the work that searches and reworks. --cents books
every command line in whole cents.

A difference confined to the APR and effective rate in JSON or CSV, each
within 1e-9 of a percent, is counted apart: the digits there beyond those
the APR's search promises may move with its steps (or with a reworked
payment's last bits). Every other difference is a finding.

A change that means to move some output names it in MOVED: the lines it
matches are left out, counted apart, and every other line must keep its
bytes. --all checks every line drawn, as between two builds of one release.

It ends with a row a family: the lines drawn, left out as moved, that
differ, that differ in the rates' digits alone, and the old build's exit
statuses (so that a family that only draws refusals shows); the first
--show lines that differ are printed with where their bytes part.

usage: tests/compare_builds.py OLD NEW N SEED [--dialogues K] [--families A,B,...]
           [--cents] [--heavy] [--all] [--show K] [--jobs J] [--timeout SECONDS]
"""
import argparse
import concurrent.futures
import datetime
import json
import math
import os
import pty
import random
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import termios

RATE_KEYS = {"apr_percent", "effective_annual_percent"}
PROMISED_PERCENT = 1e-9
TIMEOUT = 20.0
TIMED_OUT = "timed out"

FREQUENCIES = ["monthly", "semimonthly", "biweekly", "fortnightly", "weekly", "quarterly",
               "semiannual", "annually"]
PER_YEAR = {"monthly": 12, "semimonthly": 24, "biweekly": 26, "fortnightly": 26, "weekly": 52,
            "quarterly": 4, "semiannual": 2, "annually": 1}
COMPOUNDINGS = ["weekly", "biweekly", "monthly", "quarterly", "semiannual", "annually"]
DAY_COUNTS = ["30/360", "30E/360", "actual/365", "actual/360", "actual/actual"]
STARTS = ["2024-02-29", "2025-01-06", "2025-01-31", "2025-03-15", "2025-08-31"]
FORMATS = [[], [], ["-f", "csv"], ["-f", "json"]]

SCHEDULE_WORDS = [
    ["-f", "csv"], ["-f", "json"], ["-y"], ["-s"],
    ["--extra=50@2-10"], ["--extra=10"], ["--lump=500@3"], ["--lump=500@3", "--lump=250@7"],
    ["--recast"], ["--rate-change=7.25@5"], ["--interest-only=3"], ["--balloon=12"],
    ["--method=equal-principal"], ["--method=flat"], ["--holiday=2-3"],
    ["--fees=100"], ["--fees=1500"], ["--compounding=annually"],
]
# The lines whose output this release moves on purpose, each with why: a
# pattern searched for in the command line as drawn.
MOVED = [
    # A summary in CSV of a loan paid other than monthly ends with its periods.
    (r"(?=.*(?:^| )(?:-s|--summary)(?: |$))(?=.*-f csv)(?=.*--frequency=(?!monthly))"
     r"(?!.*--(?:paid|payoff|compare|refinance)=)", "a summary's periods in CSV"),
    # The help lists the tape's options.
    (r"(?:^| )(?:-h|--he|--hel|--help)(?: |$)", "the help's options of a tape"),
]
HEAVY = [["--recast"], ["--extra=25"], ["--lump=2000@4"], ["--fees=250"], ["--fees=40"]]


# The figures every family draws from.

def amount_text(rng, low=100.0, high=1_000_000.0):
    # Spread over the orders of magnitude, not crowded at the top.
    return str(round(10 ** rng.uniform(math.log10(low), math.log10(high)), 2))


def rate_text(rng):
    pick = rng.random()
    if pick < 0.07:
        return "0"
    if pick < 0.13:
        return str(round(-rng.uniform(0.1, 5), rng.randint(0, 2)))
    return str(round(rng.uniform(0.1, 25), rng.randint(0, 3)))


def years_text(rng):
    return str(rng.choice([rng.randint(1, 40), rng.randint(1, 10), rng.randint(15, 30)]))


def figures(rng):
    return amount_text(rng), rate_text(rng), years_text(rng)


def level_payment(amount, rate, periods, per_year=12):
    r = rate / 100 / per_year
    if abs(r) < 1e-12:
        return amount / periods
    return amount * r / (1 - (1 + r) ** -periods)


def date_text(day):
    return day.isoformat()


def parse_date(text):
    return datetime.date.fromisoformat(text)


def add_months(day, months):
    year, month = divmod(day.month - 1 + months, 12)
    year += day.year
    for last in (31, 30, 29, 28):
        try:
            return datetime.date(year, month + 1, min(day.day, last))
        except ValueError:
            continue
    raise ValueError(day)


def random_start(rng, frequency="monthly"):
    # Semimonthly payments fall on a day from the 1st to the 15th, mostly.
    last_day = 15 if frequency == "semimonthly" and rng.random() < 0.9 else 28
    if rng.random() < 0.4 and last_day == 28:
        return rng.choice(STARTS)
    return date_text(datetime.date(rng.randint(2015, 2030), rng.randint(1, 12),
                                   rng.randint(1, last_day)))


def fees_text(rng, amount):
    """Fees of a loan: below its amount, but for a few."""
    share = rng.choice([0, rng.uniform(0, 0.05), rng.uniform(0, 0.05), rng.uniform(0.05, 1.05)])
    return str(round(float(amount) * share, rng.choice([0, 2])))


def lump_text(rng, amount, month):
    return f"--lump={round(float(amount) * rng.uniform(0.01, 0.25), 2)}@{month}"


def format_words(rng, journals=False, chart=False):
    choices = list(FORMATS)
    if journals:
        choices += [["-f", "ledger"], ["-f", "beancount"]]
    if chart:
        choices.append(["-f", "svg"])
    return list(rng.choice(choices))


class Line:
    """One drawn run: its family, its arguments and what it reads on
    standard input; a dialogue has no arguments and says whether its input
    is a terminal."""

    def __init__(self, family, args, stdin=b"", terminal=False):
        self.family, self.args, self.stdin, self.terminal = family, args, stdin, terminal

    def text(self):
        if self.family == "dialogue":
            return f"dialogue from a {'terminal' if self.terminal else 'pipe'}: {self.stdin!r}"
        shown = " ".join(self.args)
        return shown + (" < (the history on standard input)" if self.stdin else "")


# Schedules: the families the script first drew.

def draw_schedule(rng, context):
    args = []
    families = rng.sample(SCHEDULE_WORDS, rng.randint(0, 3))
    if context.heavy:
        families += rng.sample(HEAVY, rng.randint(2, 4))
    # One family of each option: two fees would only state the last.
    for family in families:
        names = {word.split("=")[0] for word in family}
        if not names & {word.split("=")[0] for word in args if not word.startswith("--lump")}:
            args += family
    if rng.random() < 0.6:
        args.append("--frequency=" + rng.choice(FREQUENCIES))
    if rng.random() < (0.8 if context.heavy else 0.5):
        args += ["--day-count=" + rng.choice(DAY_COUNTS), "--start=" + rng.choice(STARTS)]
        if rng.random() < 0.3:
            args.append("--loan-date=2024-12-20")
    elif rng.random() < 0.3:
        args.append("--start=" + rng.choice(STARTS))
    if rng.random() < 0.1:
        args.append(rng.choice(["--months=", "--periods="]) + str(rng.randint(1, 480)))
        return args + ["--", amount_text(rng), rate_text(rng)]
    return args + ["--", *figures(rng)]


# Payment histories: files of the layouts banks export, written once.

def history_payments(rng):
    """A contract and the payments made on it, oldest first, in cents."""
    start = datetime.date(rng.randint(2015, 2026), rng.randint(1, 12), rng.randint(1, 28))
    amount = round(10 ** rng.uniform(3, 5.7), 2)
    rate = round(rng.uniform(0, 12), rng.randint(0, 2))
    years = rng.randint(1, 30)
    payment = round(level_payment(amount, rate, years * 12), 2)
    rows, paid, last = [], 0, start - datetime.timedelta(days=3)
    for month in range(rng.randint(1, 30)):
        if rng.random() < 0.1:
            continue  # a missed month has no row
        day = max(last, add_months(start, month) + datetime.timedelta(days=rng.randint(-3, 12)))
        cents = round(payment * 100)
        if rng.random() < 0.2:
            cents = max(1, round(cents * rng.uniform(0.3, 1.5)))
        rows.append((day, cents))
        if rng.random() < 0.1:
            rows.append((day, round(amount * 100 * rng.uniform(0.02, 0.2))))  # two on one date
        paid += sum(c for _, c in rows[-2:])
        last = day
        if paid > amount * 100 * 0.7:
            break
    return {"start": start, "amount": amount, "rate": rate, "years": years, "rows": rows}


def money_in_file(rng, cents, debit, currency, grouped, parentheses):
    whole, part = divmod(cents, 100)
    digits = f"{whole:,}" if grouped else str(whole)
    text = currency + digits + (f".{part:02d}" if part or rng.random() < 0.7 else "")
    if debit:
        text = f"({text})" if parentheses else "-" + text
    return f'"{text}"' if "," in text else text


def us_date(rng, day):
    month = f"{day.month:02d}" if rng.random() < 0.5 else str(day.month)
    return f"{month}/{day.day:02d}/{day.year}" if rng.random() < 0.5 else f"{month}/{day.day}/{day.year}"


def european_date(rng, day):
    return f"{day.day}/{day.month}/{day.year}" if rng.random() < 0.5 else \
        f"{day.day:02d}/{day.month:02d}/{day.year}"


def write_history(rng, layout, history):
    """The file's text in a layout, and the words that read it."""
    rows = list(history["rows"])
    newest_first = rng.random() < (0.7 if layout == "bank" else 0.3)
    if newest_first:
        # Several payments of one date keep the file's order: newest first
        # reverses the dates, not the payments of a day.
        by_day = {}
        for day, cents in rows:
            by_day.setdefault(day, []).append(cents)
        rows = [(day, cents) for day in sorted(by_day, reverse=True) for cents in by_day[day]]
    debit = rng.random() < 0.5
    currency = rng.choice(["", "", "$", "\u20ac", "\u00a3"])
    grouped = rng.random() < 0.5
    money = lambda cents: money_in_file(rng, cents, debit, currency, grouped,
                                        rng.random() < 0.4)
    words, lines = [], []
    if layout == "named":
        header = rng.choice(["date,amount", "Date,Amount", "DATE,AMOUNT", " Date , Amount ",
                             "Amount,Date", "Date,Amount,Balance", "\tdate,amount"])
        lines.append(header)
        swapped = header.lower().startswith("amount")
        for day, cents in rows:
            fields = [day.isoformat(), money(cents)]
            lines.append(",".join(reversed(fields) if swapped else fields))
    elif layout == "bank":
        lines.append("Posted Date,Description,Debit Amount,Running Bal.")
        words = [rng.choice(["--history-columns=Posted Date,Debit Amount",
                             "--history-columns=posted date, DEBIT AMOUNT",
                             "--history-columns=1,3"]),
                 "--history-dates=" + rng.choice(["MM/DD/YYYY", "mm/dd/yyyy"])]
        balance = round(history["amount"] * 100)
        for day, cents in rows:
            balance = max(0, balance - cents)
            lines.append(f'{us_date(rng, day)},"LOAN PMT, THANK YOU",{money(cents)},'
                         f'"{balance // 100:,}.{balance % 100:02d}"')
    elif layout == "numbered":
        lines.append("Ref,Booked On,Memo,Paid Out")
        european = rng.random() < 0.5
        words = ["--history-columns=2,4"] + (["--history-dates=DD/MM/YYYY"] if european else [])
        for at, (day, cents) in enumerate(rows):
            written = european_date(rng, day) if european else day.isoformat()
            lines.append(f"{1000 + at},{written},transfer {at},{money(cents)}")
    elif layout == "headless":
        words = ["--history-columns=1,3", "--history-no-header",
                 "--history-dates=" + rng.choice(["DD/MM/YYYY", "dd/mm/yyyy"])]
        for day, cents in rows:
            lines.append(f'{european_date(rng, day)},"a, b",{money(cents)}')
    elif layout == "sparse":
        # Blank lines, lines of spaces and lines of empty fields are skipped
        # but counted; empty fields that end a row are none.
        lines.append("Date,Amount,Note,")
        for day, cents in rows:
            lines.append(rng.choice(["", " \t ", ",,,", '"","",""']) if rng.random() < 0.3 else None)
            lines.append(f"{day.isoformat()},{money(cents)},,")
        lines = [line for line in lines if line is not None]
    end = rng.choice(["\n", "\n", "\r\n", "\r"])
    text = end.join(lines) + (end if rng.random() < 0.9 else "")
    bom = "\ufeff" if rng.random() < 0.2 else ""
    return (bom + text).encode(), words


# Files a history refuses, each for a reason of its own.
REFUSED_HISTORIES = {
    "out_of_order.csv": "date,amount\n2025-03-01,100\n2025-02-01,100\n2025-04-01,100\n",
    "mixed_signs.csv": "date,amount\n2025-02-01,-100\n2025-03-01,100\n",
    "unquoted_thousands.csv": "date,amount,balance\n2025-02-01,1,000.00,5000\n",
    "two_dates.csv": "Date,date,amount\n2025-02-01,2025-02-01,100\n",
    "empty.csv": "",
    "semicolons.csv": "date;amount\n2025-02-01;100\n",
    "zero.csv": "date,amount\n2025-02-01,0.00\n",
    "no_amount.csv": "date,value\n2025-02-01,100\n",
}
HISTORY_LAYOUTS = ["named", "bank", "numbered", "headless", "sparse"]


def write_histories(folder, seed):
    """Writes the histories every history line reads, the same for a seed."""
    rng = random.Random(f"{seed}/histories")
    histories = []
    for at in range(3 * len(HISTORY_LAYOUTS)):
        layout = HISTORY_LAYOUTS[at % len(HISTORY_LAYOUTS)]
        history = history_payments(rng)
        text, words = write_history(rng, layout, history)
        history.update(name=f"{layout}_{at}.csv", text=text, words=words)
        with open(os.path.join(folder, history["name"]), "wb") as file:
            file.write(text)
        histories.append(history)
    for name, text in REFUSED_HISTORIES.items():
        with open(os.path.join(folder, name), "w") as file:
            file.write(text)
    return histories


def draw_history(rng, context, chart=False):
    history = rng.choice(context.histories)
    stdin = history["text"] if rng.random() < 0.1 and not chart else b""
    args = ["--paid=-" if stdin else "--paid=" + history["name"]] + history["words"]
    start = history["start"]
    args += ["--day-count=" + rng.choice(DAY_COUNTS), "--start=" + date_text(start)]
    if rng.random() < 0.3:
        args.append("--loan-date=" + date_text(add_months(start, -1) -
                                               datetime.timedelta(days=rng.randint(0, 20))))
    form = ["-f", "svg"] if chart else rng.choice(
        [[], [], ["-f", "csv"], ["-f", "json"], ["-f", "ledger"], ["-f", "beancount"], ["-f", "svg"]])
    args += form
    shape = rng.random()
    journal = form and form[1] in ("ledger", "beancount")
    if shape < 0.2 and not journal:
        args.append("-y")
    elif shape < 0.3 and not journal and form != ["-f", "svg"]:
        args.append("-s")
    elif shape < 0.55 and (not form or form[1] in ("csv", "json")):
        if history["rows"] and rng.random() < 0.6:
            last = max(day for day, _ in history["rows"])
            # Mostly on or after the last payment; now and then before it.
            args.append("--payoff=" + date_text(last + datetime.timedelta(
                days=rng.choice([0, rng.randint(1, 400), rng.randint(-60, -1)]))))
    if rng.random() < 0.15:
        args.append(f"--rate-change={rate_text(rng)}@{rng.randint(2, 12)}")
    if rng.random() < 0.1:
        args.append(f"--extra={rng.randint(10, 200)}")
    if rng.random() < 0.1:
        args.append("--frequency=" + rng.choice(["biweekly", "quarterly", "semimonthly", "weekly"]))
    if rng.random() < 0.1 and form and form[1] in ("ledger", "beancount", "svg"):
        args.append("--commodity=" + ("EUR" if form[1] != "ledger" else rng.choice(["EUR", "$"])))
    # Mostly the loan the history pays; now and then any loan, which its
    # payments may overpay.
    if rng.random() < 0.85:
        amount = str(round(history["amount"] * rng.uniform(1.0, 1.6), 2))
        rate = str(history["rate"]) if rng.random() < 0.6 else str(round(rng.uniform(0, 25), 2))
        years = str(history["years"])
    else:
        amount, rate, years = figures(rng)
    return Line("history", args + ["--", amount, rate, years], stdin)


# Statements instead of the schedule.

def draw_payoff(rng, context):
    frequency = rng.choice(["monthly"] * 4 + FREQUENCIES)
    start = random_start(rng, frequency)
    args = ["--day-count=" + rng.choice(DAY_COUNTS), "--start=" + start]
    if frequency != "monthly":
        args.append("--frequency=" + frequency)
    first = parse_date(start)
    if rng.random() < 0.3:
        loan_day = add_months(first, -1) - datetime.timedelta(days=rng.randint(-10, 30))
        args.append("--loan-date=" + date_text(loan_day))
    amount, rate, years = figures(rng)
    # Mostly within the term; now and then before the loan or after its end.
    # The last payment is a period short of the term's years after the first.
    within = max(30, int(years) * 365 - 400)
    pick = rng.random()
    if pick < 0.05:
        days = rng.randint(-400, -60)
    elif pick < 0.1:
        days = int(years) * 366 + rng.randint(1, 60)
    else:
        days = rng.choice([rng.randint(0, within), rng.randint(0, min(within, 400)),
                           rng.randint(0, 40)])
    args.append("--payoff=" + date_text(first + datetime.timedelta(days=days)))
    args += format_words(rng)
    for words, chance in ((["--extra=" + str(rng.randint(5, 300))], 0.15),
                          ([lump_text(rng, amount, rng.randint(1, 12))], 0.15),
                          ([f"--rate-change={rate_text(rng)}@{rng.randint(2, 24)}"], 0.15),
                          (["--interest-only=" + str(rng.randint(1, 12))], 0.05),
                          (["--method=equal-principal"], 0.1),
                          (["--fees=" + fees_text(rng, amount)], 0.1)):
        if rng.random() < chance:
            args += words
    return args + ["--", amount, rate, years]


def alternative_words(rng, main_amount, main_rate, dated):
    """Another loan's words for --compare: near the main loan, mostly."""
    amount = main_amount if rng.random() < 0.5 else amount_text(rng)
    rate = str(round(float(main_rate) + rng.uniform(-2, 1), 3)) if rng.random() < 0.7 \
        else rate_text(rng)
    years = years_text(rng)
    words = []
    if rng.random() < 0.5:
        words.append("--fees=" + fees_text(rng, amount))
    if rng.random() < 0.25 and dated:
        words.append("--frequency=" + rng.choice(FREQUENCIES))
    if rng.random() < 0.1:
        words.append("--start=" + random_start(rng))
    for option, chance in (("--extra=" + str(rng.randint(10, 500)), 0.1),
                           (lump_text(rng, amount, rng.randint(1, 24)), 0.08),
                           ("--method=equal-principal", 0.08),
                           ("--cents", 0.1),
                           ("--compounding=" + rng.choice(COMPOUNDINGS), 0.05),
                           (f"--rate-change={rate_text(rng)}@{rng.randint(2, 60)}", 0.05)):
        if rng.random() < chance:
            words.append(option)
    if rng.random() < 0.12:
        price = round(float(amount) * rng.uniform(1.05, 1.5), 2)
        words += [f"--price={price}", f"--down={rng.randint(3, 20)}%"]
        if rng.random() < 0.6:
            words.append(f"--pmi={round(rng.uniform(0.2, 1.2), 2)}")
        return words + [rate, years]
    if rng.random() < 0.08:
        payment = round(level_payment(float(amount), float(rate), int(years) * 12), 2)
        return words + [f"--payment={payment}", f"--rate={rate}", f"--years={years}"]
    return words + [amount, rate, years]


def draw_compare(rng, context, chart=False):
    amount, rate, years = figures(rng)
    dated = rng.random() < 0.4
    frequency = rng.choice(FREQUENCIES) if rng.random() < 0.15 else "monthly"
    args = ["--start=" + random_start(rng, frequency)] if dated else []
    # Other frequencies than the loans compared break even on a date: given
    # one seldom without dates, which is refused.
    if frequency != "monthly" and (dated or rng.random() < 0.2):
        args.append("--frequency=" + frequency)
    if rng.random() < 0.3:
        args.append("--fees=" + fees_text(rng, amount))
    operands = [amount, rate, years]
    if rng.random() < 0.15:
        price = round(float(amount) * rng.uniform(1.05, 1.6), 2)
        args += [f"--price={price}", f"--down={rng.choice([str(rng.randint(3, 25)) + '%', str(round(price - float(amount), 2))])}"]
        if rng.random() < 0.7:
            args.append(f"--pmi={round(rng.uniform(0.2, 1.5), 2)}")
        operands = [rate, years]
    if dated and rng.random() < 0.2:
        args += ["--day-count=" + rng.choice(DAY_COUNTS)]
    for _ in range(rng.choice([1, 1, 2, 3])):
        args.append("--compare=" + " ".join(alternative_words(rng, amount, rate, dated)))
    if chart:
        args += ["-f", "svg"]
    else:
        args += rng.choice([[], [], ["-f", "csv"], ["-f", "json"], ["-s"], ["-f", "svg"]])
    return args + ["--", *operands]


def draw_refinance(rng, context):
    amount, rate, years = figures(rng)
    frequency = rng.choice(["monthly"] * 5 + FREQUENCIES)
    per_year = PER_YEAR[frequency]
    periods = int(years) * per_year
    args = [] if frequency == "monthly" else ["--frequency=" + frequency]
    # Mostly in the loan's first half, where refinancing is asked about.
    after = rng.randint(1, max(1, periods // 2 if rng.random() < 0.8 else periods - 1))
    if rng.random() < 0.4:
        start = parse_date(random_start(rng, frequency))
        args.append("--start=" + date_text(start))
        if rng.random() < 0.3:
            args.append("--day-count=" + rng.choice(DAY_COUNTS))
        # The month of payment N: the last payment due in it.
        months = after * 12 // per_year
        when = add_months(start, months)
        point = f"{when.year:04d}-{when.month:02d}" if rng.random() < 0.6 else str(after)
    else:
        point = str(after)
    new_rate = str(round(max(-1.0, float(rate) - rng.uniform(-1, 3)), rng.randint(0, 3))) \
        if rng.random() < 0.8 else rate_text(rng)
    costs = str(rng.choice([0, rng.randint(100, 10000), round(rng.uniform(0, 5000), 2)]))
    args.append(f"--refinance={new_rate},{rng.randint(1, 40)},{costs}@{point}")
    # The plan's events up to payment N are the old loan's.
    if rng.random() < 0.15:
        args.append(lump_text(rng, amount, rng.randint(1, after)))
    if rng.random() < 0.1:
        args.append(f"--extra={round(float(amount) * rng.uniform(0.0002, 0.002), 2)}@1-{after}")
    if rng.random() < 0.1:
        args.append(f"--rate-change={rate_text(rng)}@{rng.randint(1, after)}")
    if rng.random() < 0.15 and "--day-count" not in " ".join(args):
        args.append("--compounding=" + rng.choice(COMPOUNDINGS))
    args += format_words(rng)
    return args + ["--", amount, rate, years]


def home_words(rng, amount):
    """A home's price and costs; the amount borrowed, or the down payment
    that gives it."""
    price = round(float(amount) * rng.uniform(1.02, 2.0), 2)
    args = [f"--price={price}"]
    down = rng.random() < 0.6
    if down:
        args.append("--down=" + rng.choice([f"{rng.randint(0, 40)}%",
                                            str(round(price - float(amount), 2))]))
    for option, value, chance in (("--tax", lambda: round(price * rng.uniform(0.005, 0.025), 2), 0.6),
                                  ("--insurance", lambda: rng.randint(300, 3000), 0.5),
                                  ("--hoa", lambda: rng.choice([0, rng.randint(20, 600)]), 0.3),
                                  ("--pmi", lambda: rng.choice([0, round(rng.uniform(0.2, 1.5), 2)]), 0.5)):
        if rng.random() < chance:
            args.append(f"{option}={value()}")
    if any(word.startswith("--pmi=") for word in args) and rng.random() < 0.3:
        args.append(f"--pmi-until={rng.choice([78, 80, 50, 100, 0, round(rng.uniform(60, 90), 1)])}")
    return args, down


def draw_home(rng, context):
    amount, rate, years = figures(rng)
    args, down = home_words(rng, amount)
    start = random_start(rng)
    form = rng.choice([[], [], ["-f", "csv"], ["-f", "json"], ["-y"], ["-s"], ["-y", "-f", "csv"],
                       ["-f", "ledger"], ["-f", "beancount"]])
    args += form
    if "ledger" in form or "beancount" in form or rng.random() < 0.4:
        args.append("--start=" + start)
    if rng.random() < 0.3:
        args.append("--frequency=" + rng.choice(FREQUENCIES))
    for words, chance in ((["--extra=" + str(rng.randint(10, 800))], 0.15),
                          ([f"--lump={rng.randint(1000, 50000)}@{rng.randint(1, 36)}"], 0.1),
                          (["--holiday=3-4"], 0.05),
                          (["--method=equal-principal"], 0.08)):
        if rng.random() < chance:
            args += words
    operands = [rate, years] if down else [amount, rate, years]
    return args + ["--", *operands]


def size_text(rng):
    pick = rng.random()
    if pick < 0.1:
        return "200x120"
    if pick < 0.15:
        return rng.choice(["199x120", "200x119", "8001x400", "640x360x2", "640X360"])
    return f"{rng.randint(200, 1600)}x{rng.randint(120, 1000)}"


def draw_chart(rng, context):
    pick = rng.random()
    if pick < 0.2:
        line = draw_compare(rng, context, chart=True)
    elif pick < 0.35:
        line = draw_history(rng, context, chart=True).args
    else:
        line = draw_schedule(rng, context)
        line = [word for word in line if word not in ("-f", "csv", "json", "-s")]
        line[:0] = ["-f", "svg"]
        if rng.random() < 0.1:
            line[:0] = ["--holiday=" + rng.choice(["2", "3-5", "1-2"])]
    extra = []
    if rng.random() < 0.7:
        extra.append("--size=" + size_text(rng))
    if rng.random() < 0.25 and "-y" not in line and pick >= 0.2:
        extra.append("--yearly")
    if rng.random() < 0.2 and not any(word.startswith("--commodity") for word in line):
        extra.append("--commodity=" + rng.choice(["EUR", "$", "USD", "\u20ac"]))
    return extra + line


LEDGER_ACCOUNTS = ["liabilities:car loan,expenses:car interest,assets:checking",
                   "liabilities:mortgage,expenses:interest:mortgage,assets:bank:joint",
                   "loan,interest,bank"]
BEANCOUNT_ACCOUNTS = ["Liabilities:Car,Expenses:Car-Interest,Assets:Checking-2",
                      "Liabilities:Mortgage:2025,Expenses:Interest,Assets:Bank",
                      "Liabilities:Loan,Expenses:Interest,Liabilities:Loan"]


def draw_journal(rng, context):
    amount, rate, years = figures(rng)
    journal = rng.choice(["ledger", "beancount"])
    frequency = rng.choice(["monthly"] * 3 + FREQUENCIES)
    args = ["-f", journal, "--start=" + random_start(rng, frequency)]
    if rng.random() < 0.4:
        args.append("--accounts=" + rng.choice(LEDGER_ACCOUNTS if journal == "ledger"
                                               else BEANCOUNT_ACCOUNTS))
    if rng.random() < 0.4:
        args.append("--commodity=" + rng.choice(["EUR", "$", "\u20ac", "USD"] if journal == "ledger"
                                                else ["EUR", "VACHR", "USD"]))
    if frequency != "monthly":
        args.append("--frequency=" + frequency)
    dated = rng.random() < 0.3
    if dated:
        args.append("--day-count=" + rng.choice(DAY_COUNTS))
        if rng.random() < 0.4:
            start = parse_date(args[2].split("=")[1])
            args.append("--loan-date=" + date_text(start - datetime.timedelta(days=rng.randint(10, 60))))
    for words, chance in ((["--extra=" + str(rng.randint(5, 300))], 0.15),
                          ([lump_text(rng, amount, rng.randint(1, 12))], 0.15),
                          ([f"--rate-change={rate_text(rng)}@{rng.randint(2, 24)}"], 0.1),
                          (["--holiday=" + rng.choice(["2", "3-5", "13-14"])], 0.1),
                          (["--interest-only=" + str(rng.randint(1, 6))], 0.05),
                          (["--balloon=" + str(rng.randint(6, 60))], 0.05),
                          (["--method=equal-principal"], 0.08),
                          (["--method=flat"], 0.0 if dated else 0.05),
                          (["--fees=" + fees_text(rng, amount)], 0.1)):
        if rng.random() < chance:
            args += words
    if rng.random() < 0.15:
        home, down = home_words(rng, amount)
        return args + home + ["--", *([rate, years] if down else [amount, rate, years])]
    return args + ["--", amount, rate, years]


def draw_solve(rng, context):
    amount, rate, years = figures(rng)
    frequency = rng.choice(["monthly"] * 5 + FREQUENCIES)
    per_year = PER_YEAR[frequency]
    args = [] if frequency == "monthly" else ["--frequency=" + frequency]
    method = rng.choice(["level"] * 6 + ["equal-principal", "flat"])
    if method != "level":
        args.append("--method=" + method)
    periods = int(years) * per_year
    if method == "flat":
        level = (float(amount) + float(amount) * float(rate) / 100 * int(years)) / periods
    elif method == "equal-principal":
        level = float(amount) / periods + float(amount) * float(rate) / 100 / per_year
    else:
        level = level_payment(float(amount), float(rate), periods, per_year)
    # Near the loan's own payment: the figure solved is then sane too.
    payment = str(round(abs(level) * rng.uniform(0.85, 1.4) + 0.01, 2))
    solved = rng.choice(["amount", "rate", "term"])
    term = rng.choice([[f"--years={years}"], [f"--years={years}"],
                       [f"--months={periods}" if frequency == "monthly" else f"--periods={periods}"]])
    given = {"amount": [f"--rate={rate}"] + term,
             "rate": [f"--amount={amount}"] + term,
             "term": [f"--amount={amount}", f"--rate={rate}"]}[solved]
    if solved == "term" and rng.random() < 0.5:
        given = ["--", amount, rate]  # operands fill the amount and the rate
    args.append(rng.choice(["--payment=", "-p"]) + payment)
    for words, chance in ((["--fees=" + fees_text(rng, amount)], 0.2),
                          (["--cents"], 0.15),
                          (["--compounding=" + rng.choice(COMPOUNDINGS)], 0.08),
                          (["--extra=" + str(rng.randint(5, 200))], 0.0 if method == "flat" else 0.08),
                          (["--day-count=" + rng.choice(DAY_COUNTS),
                            "--start=" + random_start(rng, frequency)], 0.12),
                          (["--start=" + random_start(rng, frequency)], 0.1)):
        if rng.random() < chance and not (words == ["--cents"] and context.cents):
            args += words
    args += rng.choice([[], ["-s"], ["-s"], ["-f", "csv"], ["-f", "json"], ["-s", "-f", "json"],
                        ["-y"]])
    return args + given


# Words wrong on purpose, each with the words of a line it spoils.
REFUSALS = [
    ["--colour"], ["-x"], ["-f", "xml"], ["--format="], ["--frequency=daily"],
    ["--method=balloon"], ["--day-count=actual/364", "--start=2025-01-01"],
    ["--lump=500"], ["--extra=abc"], ["--extra=-5"], ["--extra="], ["--lump=100@9999"],
    ["--rate-change=5@0"], ["--rate-change=5@3", "--rate-change=6@3"], ["--balloon=999999"],
    ["--interest-only=99999"], ["--holiday=-3"], ["--holiday=2-4", "--holiday=3-5"],
    ["--start=2025-02-30"], ["--start=2025-13-01"], ["--start=25-01-01"],
    ["--lump=500@2027-03-15", "--start=2027-01-01"], ["--holiday=2027-02"],
    ["--loan-date=2024-01-01"], ["--loan-date=2030-01-01", "--day-count=30/360", "--start=2025-01-01"],
    ["--payoff=2025-01-01"], ["--yearly", "--payoff=2025-06-01", "--day-count=30/360", "--start=2025-01-01"],
    ["--payoff=1900-01-01", "--day-count=actual/365", "--start=2025-01-01"],
    ["--compare=1000 5 1", "-f", "ledger", "--start=2025-01-01"],
    ["--compare=1000 5 1 -f csv"], ["--compare=1000 5"], ["--compare=1000 5 1 --tax=100"],
    ["--compare=1000 5 1 --frequency=quarterly"], ["--compare="], ["--compare=abc 5 1"],
    ["--refinance=5,10"], ["--refinance=5,10,0@999999"], ["--refinance=5,0,0@2"],
    ["--refinance=5,10,-1@2"], ["--refinance=5,10,0@2", "--yearly"], ["--refinance=5,10,0@2", "--method=flat"],
    ["--refinance=5,10,0@2", "--lump=100@5"],
    ["-f", "svg", "--size=100x50"], ["-f", "svg", "--size=big"], ["--size=640x360"], ["-f", "svg", "-s"],
    ["-f", "beancount", "--start=2025-01-01", "--accounts=assets:bank,x,y"],
    ["-f", "beancount", "--start=2025-01-01", "--commodity=$"], ["-f", "ledger"],
    ["--accounts=a,b,c"], ["--commodity=EUR"], ["-f", "ledger", "--start=2025-01-01", "--accounts=a,b"],
    ["--pmi=0.5"], ["--down=10%"], ["--pmi-until=80"], ["--price=0"], ["--price=1000", "--down=1000"],
    ["--price=1000", "--tax=-5"], ["--price=1000", "--pmi=0.5", "--pmi-until=101"],
    ["--paid=missing.csv", "--day-count=actual/365", "--start=2025-01-01"],
    ["--paid=out_of_order.csv", "--day-count=actual/365", "--start=2025-01-01"],
    ["--paid=mixed_signs.csv", "--day-count=30/360", "--start=2025-01-01"],
    ["--paid=unquoted_thousands.csv", "--day-count=30/360", "--start=2025-01-01"],
    ["--paid=two_dates.csv", "--day-count=30/360", "--start=2025-01-01"],
    ["--paid=empty.csv", "--day-count=30/360", "--start=2025-01-01"],
    ["--paid=semicolons.csv", "--day-count=30/360", "--start=2025-01-01"],
    ["--paid=zero.csv", "--day-count=30/360", "--start=2025-01-01"],
    ["--paid=no_amount.csv", "--day-count=30/360", "--start=2025-01-01"],
    ["--paid=out_of_order.csv"], ["--history-columns=1,2"], ["--history-no-header"],
    ["--paid=no_amount.csv", "--history-columns=1", "--day-count=30/360", "--start=2025-01-01"],
    ["--paid=no_amount.csv", "--history-columns=date,value", "--history-dates=YYYY/MM/DD",
     "--day-count=30/360", "--start=2025-01-01"],
    ["--paid=no_amount.csv", "--history-columns=date,value", "--history-no-header",
     "--day-count=30/360", "--start=2025-01-01"],
    ["--paid=out_of_order.csv", "--fees=10", "--day-count=30/360", "--start=2025-01-01"],
    ["--c"], ["--pay=5"], ["--ye"], ["--h"], ["--years=5", "--months=60"], ["--amount=5"],
    ["--method=flat", "--day-count=30/360", "--start=2025-01-01"], ["--method=flat", "--extra=5"],
    ["--fees=-1"], ["--fees=99999999"], ["--compounding=daily"],
    ["--day-count=30/360", "--compounding=monthly", "--start=2025-01-01"],
]
# Operands spoiled instead of an option: what replaces the three figures.
SPOILED_FIGURES = [
    [], ["1000"], ["1000", "5"], ["1000", "5", "1", "7"], ["1,500", "5", "1"], ["$100", "5", "1"],
    ["1000", "6,5", "1"], ["1000", "5", "0"], ["1000", "5", "2.5"], ["1000", "-1300", "1"],
    ["inf", "5", "1"], ["1000", "nan", "1"], ["0x10", "5", "1"], ["1e400", "5", "1"],
    ["1234.56", "10000", "2"], ["1e13", "10.602", "30"], ["1000", "5", "178956971"],
    ["1000", "5%%", "1"], ["200000", "6.5", "360"],
]
# Lines that are refused nowhere but say what the program is: kept with
# the refusals since they print what no loan does.
ABOUT = [["--help"], ["-h"], ["--version"], ["-V"], ["--he"], ["--help", "--colour"],
         ["--version", "1000"]]


def draw_refused(rng, context):
    base = draw_schedule(rng, context)
    options = base[:base.index("--")]
    operands = base[base.index("--") + 1:]
    pick = rng.random()
    if pick < 0.05:
        return list(rng.choice(ABOUT))
    if pick < 0.3:
        return options + ["--", *rng.choice(SPOILED_FIGURES)]
    spoiled = list(rng.choice(REFUSALS))
    at = rng.randint(0, len(options))
    return options[:at] + spoiled + options[at:] + ["--", *operands]


# Dialogues: no arguments, the answers on standard input.

BAD_ANSWERS = ["abc", "1,500", "$100", "inf", "nan", "0x10", "1e400", "1e-400", "12%%", "--5",
               "1.2.3", "five", "\u00e9", "\t\u00a0"]
BAD_YEARS = ["0", "2.5", "-3", "178956971", "1e3", "30y"]


def draw_dialogue(rng):
    terminal = rng.random() < 0.5
    amount = rng.choice([amount_text(rng), amount_text(rng), "1.5e3", "+500", "-100", "0"])
    rate = rng.choice([rate_text(rng), rate_text(rng), rate_text(rng) + "%", "-1100", "1e-12"])
    years = rng.choice([str(rng.randint(1, 40)), str(rng.randint(1, 5)), "1"])
    answers = [amount, rate, years]
    kind = rng.choice(["valid", "one line", "blank lines", "refused then valid",
                       "refused then valid", "payment refused", "ends early", "junk at the waits"])
    if kind == "refused then valid":
        at = rng.randint(0, 2)
        bad = rng.choice(BAD_YEARS if at == 2 and rng.random() < 0.6 else BAD_ANSWERS)
        if not terminal and rng.random() < 0.1:
            bad = "9" * 5000  # a word longer than any answer
        # A refused word on the line of others takes the rest of its line.
        lines = answers[:at] + ([bad] if rng.random() < 0.6 else [bad + " " + answers[at]]) + answers[at:]
    elif kind == "payment refused":
        # No payment, or none carried to the cent: the figure to change is
        # asked again at a terminal.
        refused = rng.choice([["1234.56", "10000", "2"], ["1090.49", "34.25", "100"],
                              ["1e300", "5", "30"], ["1e13", "10.602", "30"], ["1000", "-1199.9", "1"]])
        lines = [" ".join(refused)] + answers[rng.randint(0, 2):]
    elif kind == "one line":
        lines = [" ".join(answers) if rng.random() < 0.7 else "\t".join(answers)]
    elif kind == "blank lines":
        lines = []
        for answer in answers:
            lines += [""] * rng.randint(0, 3) + [rng.choice(["", " ", "\t"]) + answer + rng.choice(["", " "])]
    else:
        lines = list(answers)
    if kind == "junk at the waits" or rng.random() < 0.3:
        lines += rng.choice([["", ""], ["q", "next", ""], [""] * rng.randint(1, 50), ["1 2 3"]])
    end = rng.choice(["\n", "\n", "\r\n"])
    text = end.join(lines) + end
    if rng.random() < 0.1:
        text = "\ufeff" + text
    data = text.encode()
    if kind == "ends early":
        data = data[:rng.randint(0, len(data) - 1)]
    if terminal:
        # Ctrl-D ends the input, which a terminal does not do by itself: at
        # the start of a line; after some of one, it only sends what was
        # typed, and a second one ends the input. A terminal's line holds
        # fewer than 4096 bytes.
        data = data[:3000]
        data += b"\x04" if not data or data.endswith((b"\n", b"\r")) else b"\x04\x04"
    return Line("dialogue", [], data, terminal)


def statements(family):
    """A drawer of a family whose lines are arguments alone."""
    def draw(rng, context):
        return Line(family, (["--cents"] if context.cents else []) + DRAWERS[family](rng, context))
    return draw


DRAWERS = {
    "schedule": draw_schedule, "payoff": draw_payoff, "compare": draw_compare,
    "refinance": draw_refinance, "home": draw_home, "chart": draw_chart, "journal": draw_journal,
    "solve": draw_solve, "refused": draw_refused,
}
# How often each family is drawn among the command lines: schedules most,
# refusals seldom enough that most lines print output.
WEIGHTS = {"schedule": 20, "history": 14, "payoff": 8, "compare": 12, "refinance": 8, "home": 8,
           "chart": 8, "journal": 8, "solve": 8, "refused": 9}
FAMILY_NAMES = list(WEIGHTS) + ["dialogue"]


def draw_history_line(rng, context):
    line = draw_history(rng, context)
    if context.cents:
        line.args[:0] = ["--cents"]
    return line


def draw_lines(options, context):
    """Every line of the run, in order, for the families asked."""
    chosen = [name for name in WEIGHTS if name in options.families]
    streams = {name: random.Random(f"{options.seed}/{name}") for name in FAMILY_NAMES}
    pick = random.Random(options.seed)
    drawers = {name: statements(name) for name in DRAWERS}
    drawers["history"] = draw_history_line
    lines = []
    if chosen:
        for _ in range(options.n):
            family = pick.choices(chosen, [WEIGHTS[name] for name in chosen])[0]
            lines.append(drawers[family](streams[family], context))
    if "dialogue" in options.families:
        lines += [draw_dialogue(streams["dialogue"]) for _ in range(options.dialogues)]
    return lines


# Running a line on a build.

def finish(process, timeout, stdin=None):
    """The run's output, or TIMED_OUT once its whole process group, which
    a build run through a script may spread over, is killed."""
    try:
        out, err = process.communicate(stdin, timeout=timeout)
    except subprocess.TimeoutExpired:
        os.killpg(process.pid, signal.SIGKILL)
        process.communicate()
        return TIMED_OUT
    return out, err, process.returncode


def run_piped(program, line, folder, timeout):
    process = subprocess.Popen([program] + line.args, stdin=subprocess.PIPE,
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE, cwd=folder,
                               start_new_session=True)
    return finish(process, timeout, line.stdin)


def run_at_terminal(program, line, folder, timeout):
    """The dialogue with a terminal on standard input that does not echo (so
    that only the program writes what is read back), its output on pipes."""
    master, slave = pty.openpty()
    attributes = termios.tcgetattr(slave)
    attributes[3] &= ~(termios.ECHO | termios.ECHONL | termios.ISIG)
    termios.tcsetattr(slave, termios.TCSANOW, attributes)
    try:
        process = subprocess.Popen([program], stdin=slave, stdout=subprocess.PIPE,
                                   stderr=subprocess.PIPE, cwd=folder, start_new_session=True)
    finally:
        os.close(slave)
    try:
        os.write(master, line.stdin)
        return finish(process, timeout)
    finally:
        os.close(master)


def run(program, line, folder, timeout):
    runner = run_at_terminal if line.terminal else run_piped
    return runner(program, line, folder, timeout)


def near(a, b):
    return abs(float(a) - float(b)) <= PROMISED_PERCENT


def json_rates_alone(a, b):
    """Whether two JSON values are the same but for the rates' digits."""
    if isinstance(a, dict) and isinstance(b, dict):
        return a.keys() == b.keys() and all(
            (key in RATE_KEYS and isinstance(a[key], (int, float)) and
             isinstance(b[key], (int, float)) and near(a[key], b[key])) or
            json_rates_alone(a[key], b[key]) for key in a)
    if isinstance(a, list) and isinstance(b, list):
        return len(a) == len(b) and all(json_rates_alone(x, y) for x, y in zip(a, b))
    return a == b


def csv_rates_alone(a, b):
    """Whether two CSV texts are the same but for the rates' digits: fields
    under a header named for them."""
    old, new = a.splitlines(), b.splitlines()
    if len(old) != len(new) or not old:
        return False
    header = old[0].split(",")
    for x, y in zip(old, new):
        if x == y:
            continue
        xs, ys = x.split(","), y.split(",")
        if len(xs) != len(ys) or len(xs) != len(header):
            return False
        for name, u, v in zip(header, xs, ys):
            try:
                if u != v and not (name in RATE_KEYS and near(u, v)):
                    return False
            except ValueError:
                return False
    return True


def rates_alone(old, new):
    try:
        return json_rates_alone(json.loads(old), json.loads(new))
    except ValueError:
        try:
            return csv_rates_alone(old.decode(), new.decode())
        except UnicodeDecodeError:
            return False


def first_difference(old, new):
    """Where two runs part, in a few words, for finding what moved."""
    if TIMED_OUT in (old, new):
        return "the old build " + ("timed out" if old == TIMED_OUT else "did not time out") + \
            ", the new one " + ("timed out" if new == TIMED_OUT else "did not")
    if old[2] != new[2]:
        return f"exit status {old[2]} against {new[2]}"
    for name, a, b in (("standard error", old[1], new[1]), ("standard output", old[0], new[0])):
        if a == b:
            continue
        ours, theirs = a.split(b"\n"), b.split(b"\n")
        at = next((k for k, (x, y) in enumerate(zip(ours, theirs)) if x != y),
                  min(len(ours), len(theirs)))
        shown = lambda lines: repr(lines[at][:100]) if at < len(lines) else "(its end)"
        return f"{name}, line {at + 1}: {shown(ours)} against {shown(theirs)}"
    return "the same"


class Tally:
    def __init__(self):
        self.drawn = self.moved = self.differ = self.rate_digits = self.both_timed_out = 0
        self.statuses = {}


def compare(options, line, folder):
    old = run(options.old, line, folder, options.timeout)
    new = run(options.new, line, folder, options.timeout)
    if old == new:
        return ("both timed out" if old == TIMED_OUT else "same"), old, new
    if TIMED_OUT not in (old, new) and (old[1], old[2]) == (new[1], new[2]) and \
            rates_alone(old[0], new[0]):
        return "rate digits", old, new
    return "differ", old, new


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("old")
    parser.add_argument("new")
    parser.add_argument("n", type=int)
    parser.add_argument("seed", type=int)
    parser.add_argument("--dialogues", type=int, default=None,
                        help="how many dialogues besides the N command lines (N/10)")
    parser.add_argument("--families", default=",".join(FAMILY_NAMES),
                        help="the families to draw, parted by commas: " + ",".join(FAMILY_NAMES))
    parser.add_argument("--cents", action="store_true")
    parser.add_argument("--heavy", action="store_true")
    parser.add_argument("--all", action="store_true")
    parser.add_argument("--show", type=int, default=15)
    parser.add_argument("--jobs", type=int, default=min(4, os.cpu_count() or 1))
    parser.add_argument("--timeout", type=float, default=TIMEOUT)
    options = parser.parse_args()
    options.families = options.families.split(",")
    unknown = [name for name in options.families if name not in FAMILY_NAMES]
    if unknown:
        parser.error(f"no family {', '.join(unknown)}; the families are {', '.join(FAMILY_NAMES)}")
    if options.dialogues is None:
        options.dialogues = options.n // 10
    options.old, options.new = os.path.abspath(options.old), os.path.abspath(options.new)

    folder = tempfile.mkdtemp(prefix="compare_builds.")
    try:
        options.histories = write_histories(folder, options.seed)
        lines = draw_lines(options, options)
        tallies = {name: Tally() for name in FAMILY_NAMES}
        checked = []
        for line in lines:
            tally = tallies[line.family]
            tally.drawn += 1
            if not options.all and line.family != "dialogue" and \
                    any(re.search(pattern, " ".join(line.args)) for pattern, _ in MOVED):
                tally.moved += 1
                continue
            checked.append(line)
        with concurrent.futures.ThreadPoolExecutor(options.jobs) as pool:
            results = pool.map(lambda line: compare(options, line, folder), checked)
            shown = 0
            for line, (verdict, old, new) in zip(checked, results):
                tally = tallies[line.family]
                status = "timeout" if old == TIMED_OUT else old[2]
                tally.statuses[status] = tally.statuses.get(status, 0) + 1
                if verdict == "rate digits":
                    tally.rate_digits += 1
                elif verdict == "both timed out":
                    tally.both_timed_out += 1
                    print(f"TIMED OUT IN BOTH [{line.family}]: {line.text()}")
                elif verdict == "differ":
                    tally.differ += 1
                    shown += 1
                    if shown <= options.show:
                        print(f"DIFF [{line.family}]: {line.text()}")
                        print(f"    {first_difference(old, new)}")
    finally:
        shutil.rmtree(folder)

    print(f"{'family':<10} {'drawn':>6} {'moved':>6} {'differ':>6} {'rates':>6} "
          f"{'exit 0':>6} {'exit 1':>6} {'exit 2':>6} {'other':>6}")
    total = Tally()
    for name in FAMILY_NAMES:
        tally = tallies[name]
        if not tally.drawn:
            continue
        for field in ("drawn", "moved", "differ", "rate_digits", "both_timed_out"):
            setattr(total, field, getattr(total, field) + getattr(tally, field))
        for status, count in tally.statuses.items():
            total.statuses[status] = total.statuses.get(status, 0) + count
        print_tally(name, tally)
    print_tally("all", total)
    print(f"{options.n} command lines and {options.dialogues} dialogues asked: {total.moved} left "
          f"out as moved on purpose; {total.differ} differ; {total.rate_digits} differ only in "
          f"the APR's digits beyond {PROMISED_PERCENT:g} of a percent in JSON or CSV; "
          f"{total.both_timed_out} timed out in both builds")
    return 1 if total.differ else 0


def print_tally(name, tally):
    other = sum(count for status, count in tally.statuses.items() if status not in (0, 1, 2))
    print(f"{name:<10} {tally.drawn:>6} {tally.moved:>6} {tally.differ:>6} {tally.rate_digits:>6} "
          + " ".join(f"{tally.statuses.get(status, 0):>6}" for status in (0, 1, 2)) + f" {other:>6}")


if __name__ == "__main__":
    sys.exit(main())
