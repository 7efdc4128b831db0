#!/usr/bin/env python3
"""How far the unrounded running balance, carried in doubles as the dialogue
and the default command line carry it, drifts from the same recurrence in
exact arithmetic: the first year in which the two differ by more than half a
cent, for each loan given.

The exact recurrence uses the very same double monthly rate and double
payment; only the running balance is exact. Python's floats are IEEE
doubles and its ** calls the C library's pow, so the doubles are the
program's own.

usage: tests/measure_drift.py [AMOUNT PERCENT YEARS]...
"""
import sys
from decimal import Decimal, getcontext

getcontext().prec = 400  # far more digits than 3600 months can use up

ONE_TWELFTH = 1.0 / 12.0
ONE_HUNDREDTH = 0.01
HALF_CENT = Decimal("0.005")


def monthly_payment(amount, years, annual_rate):
    r = annual_rate * ONE_TWELFTH
    n = float(years * 12)
    g = (1.0 + r) ** n
    return (r * g) / (g - 1.0) * amount


def drift(amount, percent, years):
    annual_rate = percent * ONE_HUNDREDTH
    r = annual_rate * ONE_TWELFTH
    payment = monthly_payment(amount, years, annual_rate)
    carried = amount
    exact = Decimal(amount)
    exact_r, exact_payment = Decimal(r), Decimal(payment)
    first_year = None
    largest = Decimal(0)
    for month in range(years * 12):
        gap = abs(Decimal(carried) - exact)
        largest = max(largest, gap)
        if first_year is None and gap > HALF_CENT:
            first_year = month // 12 + 1
        interest = carried * r
        carried = (carried - payment) + interest
        exact = exact + exact * exact_r - exact_payment
    return first_year, largest


loans = [tuple(sys.argv[i:i + 3]) for i in range(1, len(sys.argv), 3)] or [
    ("200000", "25", "100"), ("200000", "12", "150"), ("200000", "6.5", "300"),
    ("200000", "25", "50"), ("200000", "12", "50"), ("200000", "6.5", "50"),
    ("200000", "6.5", "30"), ("2000000", "6.5", "300"), ("20000000", "12", "150"),
]
for amount, percent, years in loans:
    first_year, largest = drift(float(amount), float(percent), int(years))
    where = f"from year {first_year}" if first_year else "never"
    print(f"{amount:>9} at {percent:>4} % over {years:>3} years: more than half a cent {where}; "
          f"largest gap {float(largest):.3g}")
