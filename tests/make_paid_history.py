#!/usr/bin/env python3
"""Writes tests/fixtures/paid_history.csv (a payment history, as a bank might
export it) and tests/fixtures/paid_history.expected: its payments split as a
lender splits them, worked out here from the rules alone, sharing no code
with the program.

The loan: 10,000 at 12 % a year, actual/365, lent on 2025-01-01, its first
payment due 2025-02-01, and from payment 4 (so from 2025-04-01, payment 3's
due date) 6 %. The history pays on time, late, early, misses April, pays
less than the interest owed (the rest unpaid, never charged interest), twice
on one day (an extra), across the rate change, and settles on 2025-07-01.

Each payment's interest is the principal owed times the sum, over the parts
of its days at each rate, of rate x days / 365 (doubles, in the order a
lender's system takes them), in whole cents the exact product rounded half
away from zero; the payment pays the interest owed first.
The expected file holds "cents" rows (the same bytes) and "exact" rows
(rational arithmetic on the same factors; the program's unrounded figures
must lie within a cent of them).

usage: tests/make_paid_history.py
"""
import datetime
import os
from fractions import Fraction

HERE = os.path.dirname(os.path.abspath(__file__))
LENT = datetime.date(2025, 1, 1)
RATES = [(LENT, 12.0), (datetime.date(2025, 4, 1), 6.0)]
PAYMENTS = [("2025-02-01", "888.49"), ("2025-03-05", "888.49"), ("2025-03-28", "888.49"),
            ("2025-05-10", "50"), ("2025-05-10", "2000.00"), ("2025-06-01", "888.49")]


def factor(a, b):
    total = 0.0
    for at, (start, rate) in enumerate(RATES):
        end = RATES[at + 1][0] if at + 1 < len(RATES) else b
        lo, hi = max(a, start), min(b, end)
        if lo < hi:
            total += rate * 0.01 * (float((hi - lo).days) / 365.0)
    return total


def cents(value):
    hundred = Fraction(value) * 100
    return int(abs(hundred) + Fraction(1, 2)) * (1 if hundred >= 0 else -1)


def text(count):
    return f"{'-' if count < 0 else ''}{abs(count) // 100}.{abs(count) % 100:02d}"


def split(in_cents, settle_on):
    balance = Fraction(1000000) if in_cents else Fraction(10000)
    unpaid = Fraction(0)
    last = LENT
    rows = []
    payments = [(datetime.date.fromisoformat(d), Fraction(a)) for d, a in PAYMENTS]
    payments.append((settle_on, None))
    for date, amount in payments:
        f = factor(last, date)
        accrued = cents(balance / 100 * Fraction(f)) if in_cents else balance * Fraction(f)
        owed = unpaid + accrued
        if amount is None:  # the payment that settles everything owed
            amount = (balance + owed) / (100 if in_cents else 1)
        paid = amount * 100 if in_cents else amount
        opening = balance
        if paid <= owed:
            interest, principal, unpaid = paid, 0, owed - paid
        else:
            interest, principal, unpaid = owed, paid - owed, Fraction(0)
        balance -= principal
        rows.append((date, (date - last).days, opening, paid, interest, principal, balance, unpaid))
        last = date
    return rows


def main():
    settle = datetime.date(2025, 7, 1)
    cents_rows = split(True, settle)
    with open(os.path.join(HERE, "fixtures", "paid_history.csv"), "w", newline="") as out:
        out.write("\ufeffDate Posted, date ,Description,amount\r\n")
        for date, _, _, paid, *_ in cents_rows:
            out.write(f'{date.strftime("%m/%d/%Y")},{date.isoformat()},"Loan, payment",'
                      f"{text(int(paid))}\r\n")
        out.write("\r\n")
    with open(os.path.join(HERE, "fixtures", "paid_history.expected"), "w") as out:
        for row in cents_rows:
            date, days, *figures = row
            out.write("cents " + ",".join([date.isoformat(), str(days)] +
                                          [text(int(f)) for f in figures]) + "\n")
        for row in split(False, settle):
            date, days, *figures = row
            out.write("exact " + ",".join([date.isoformat(), str(days)] +
                                          [f"{float(f):.6f}" for f in figures]) + "\n")


if __name__ == "__main__":
    main()
