#!/usr/bin/env python3
"""Writes tests/fixtures/day_counts.csv: date pairs (month ends, 29ths to 31sts,
leap days, year ends, and random spans over three centuries) with their days
under 30/360 and 30E/360 as lenders define them, their actual days from
Python's own calendar, and the actual days split into those of leap years and
of other years at each 1 January (for actual/actual, ISDA). An independent
calculation for the program's day counts: it shares no code with them.

usage: tests/make_day_counts.py > tests/fixtures/day_counts.csv
"""
import datetime
import random
import sys


def thirty_360(a, b):
    d1, d2 = a.day, b.day
    if d1 == 31:
        d1 = 30
    if d2 == 31 and d1 == 30:
        d2 = 30
    return (b.year - a.year) * 360 + (b.month - a.month) * 30 + (d2 - d1)


def thirty_e_360(a, b):
    d1, d2 = min(a.day, 30), min(b.day, 30)
    return (b.year - a.year) * 360 + (b.month - a.month) * 30 + (d2 - d1)


def is_leap(year):
    return year % 4 == 0 and (year % 100 != 0 or year % 400 == 0)


def split_by_year(a, b):
    leap = other = 0
    at = a
    while at.year < b.year:
        next_year = datetime.date(at.year + 1, 1, 1)
        if is_leap(at.year):
            leap += (next_year - at).days
        else:
            other += (next_year - at).days
        at = next_year
    if is_leap(at.year):
        leap += (b - at).days
    else:
        other += (b - at).days
    return leap, other


def main():
    rng = random.Random(2026)
    edges = []
    for year in (1999, 2000, 2023, 2024, 2100, 2400):
        for month in range(1, 13):
            last = (datetime.date(year + (month == 12), month % 12 + 1, 1) -
                    datetime.timedelta(days=1)).day
            edges += [datetime.date(year, month, day) for day in {1, 15, 28, 29, 30, 31} if day <= last]
    pairs = set()
    for _ in range(1500):
        a, b = rng.choice(edges), rng.choice(edges)
        if a <= b:
            pairs.add((a, b))
    first = datetime.date(1900, 1, 1).toordinal()
    last = datetime.date(2200, 12, 31).toordinal()
    while len(pairs) < 4000:
        a = datetime.date.fromordinal(rng.randint(first, last))
        span = rng.choice([rng.randint(0, 40), rng.randint(0, 400), rng.randint(0, 20000)])
        pairs.add((a, datetime.date.fromordinal(a.toordinal() + span)))
    out = sys.stdout
    out.write("from,to,days_30_360,days_30e_360,actual_days,leap_days,other_days\n")
    for a, b in sorted(pairs):
        leap, other = split_by_year(a, b)
        out.write(f"{a},{b},{thirty_360(a, b)},{thirty_e_360(a, b)},{(b - a).days},{leap},{other}\n")


if __name__ == "__main__":
    main()
