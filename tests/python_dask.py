#!/usr/bin/python3
"""A frame of loans split into a Dask cluster's partitions, each worked by
amortize.tape in a worker process of its own, gives what one call gives.

  python_dask.py

Dask's map_partitions calls the function on each partition alone, with
what the call was given besides, and trusts `meta` for the columns and
dtypes of what comes back: so each part must be a tape by itself (its
loans in its order, its index kept), tape_meta must say what tape returns,
and a default such as cents=True must reach both alike. Each partition
reaches its worker serialized, its arrays and their dtypes made anew
there, not as pandas made them in this process.

The frame: 100,000 level monthly loans drawn by a fixed seed (as
tests/tape_cluster.py draws them: 10,000.00 to 999,999.99, 0 % to 12 % in
eighths, 10, 15, 20 or 30 years), its rates a column of objects, every
977th loan refused (a rate "x", a term of 0 years or of 1.5), every 13th
with its first payment's date, every 101st lending less than nothing
(which the unrounded books work out and whole cents refuse). The
cluster: two worker processes of one thread, which inherit this one's
environment (under the sanitizers, their preloaded runtimes and options).
Exits 77 (skipped) where Dask's distributed scheduler or the module cannot
be imported, saying why on standard error.
"""
import random
import sys

LOANS = 100_000
PARTS = 8
REFUSED_EVERY = 977
DATED_EVERY = 13
LENDING_LESS_EVERY = 101


def skip(why):
    print(f"python_dask.py: {why}: skipped", file=sys.stderr)
    sys.exit(77)


def loan_frame(pd):
    rng = random.Random(39)
    ids, amounts, rates, years, starts = [], [], [], [], []
    refusals = ("rate", "years", "whole")
    for n in range(1, LOANS + 1):
        amount = rng.randrange(1_000_000, 100_000_000) / 100
        rate = rng.randrange(0, 12_001, 125) / 1000
        term = rng.choice((10, 15, 20, 30))
        if n % LENDING_LESS_EVERY == 0:
            amount = -amount
        refusal = refusals[(n // REFUSED_EVERY) % 3] if n % REFUSED_EVERY == 0 else None
        ids.append(f"L{n}")
        amounts.append(amount)
        rates.append("x" if refusal == "rate" else rate)
        years.append({"years": 0, "whole": 1.5}.get(refusal, term))
        starts.append(pd.Timestamp(2025, 1 + n % 12, 1 + n % 28) if n % DATED_EVERY == 0
                      else pd.NaT)
    return pd.DataFrame({
        "loan_id": ids,
        "amount": amounts,
        "rate": pd.Series(rates, dtype=object),
        # 1.5 makes the column float64: the program reads 30.0 as 30.
        "years": years,
        "start": pd.Series(starts, dtype="datetime64[ns]"),
    })


def refused_ids(cents):
    """The loans made to be refused: their ids, in order."""
    return [f"L{n}" for n in range(1, LOANS + 1)
            if n % REFUSED_EVERY == 0 or (cents and n % LENDING_LESS_EVERY == 0)]


def check(name, split, whole, meta, frame, cents, pd):
    pd.testing.assert_frame_equal(split, whole)
    # What Dask was told to expect is what every part gave.
    pd.testing.assert_series_equal(meta.dtypes, whole.dtypes, check_names=False)
    if list(meta.columns) != list(whole.columns):
        raise SystemExit(f"{name}: tape_meta's columns are not tape's")
    refused = whole.loc[whole["error"].notna(), "loan_id"].tolist()
    if refused != refused_ids(cents):
        raise SystemExit(f"{name}: {len(refused)} loans refused, where "
                         f"{len(refused_ids(cents))} were made so")
    worked = whole["error"].isna()
    if whole.loc[worked, "payment"].isna().any():
        raise SystemExit(f"{name}: a loan worked out without its payment")
    # Each worked loan's row is its own: its id and first payment's date are
    # those it was given under the same label.
    pd.testing.assert_series_equal(whole["loan_id"], frame["loan_id"])
    pd.testing.assert_series_equal(whole.loc[worked, "start"], frame.loc[worked, "start"])
    print(f"{name}: {len(whole)} loans in {PARTS} partitions, {len(refused)} refused, "
          f"the same as one call")


def main():
    try:
        import amortize
    except ImportError as error:
        skip(f"the module amortize cannot be imported ({error}; PYTHONPATH=build/python)")
    try:
        import dask.dataframe
        import pandas as pd
        from distributed import Client, LocalCluster
    except ImportError as error:
        skip(f"Dask's distributed scheduler cannot be imported ({error}; Debian's "
             f"python3-distributed)")

    frame = loan_frame(pd)
    # Each part's rows must keep their labels, which no part's positions
    # give: labels from 1,000 in steps of 3.
    frame.index = pd.RangeIndex(1_000, 1_000 + 3 * LOANS, 3)
    ddf = dask.dataframe.from_pandas(frame, npartitions=PARTS)
    if ddf.npartitions < 2:
        raise SystemExit(f"the frame went into {ddf.npartitions} partition")

    with LocalCluster(n_workers=2, processes=True, threads_per_worker=1,
                      dashboard_address=None) as cluster, Client(cluster) as client:
        workers = len(client.scheduler_info()["workers"])
        if workers != 2:
            raise SystemExit(f"the cluster has {workers} workers, not 2")
        split = ddf.map_partitions(amortize.tape, meta=amortize.tape_meta()).compute()
        in_cents = ddf.map_partitions(amortize.tape, cents=True,
                                      meta=amortize.tape_meta(cents=True)).compute()

    check("tape", split, amortize.tape(frame), amortize.tape_meta(), frame, False, pd)
    whole_cents = amortize.tape(frame, cents=True)
    check("tape, cents=True", in_cents, whole_cents, amortize.tape_meta(cents=True), frame, True,
          pd)
    if "payment_cents" not in whole_cents.columns:
        raise SystemExit("cents=True gave no payment_cents column")


if __name__ == "__main__":
    main()
