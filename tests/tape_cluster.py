#!/usr/bin/python3
"""A loan tape split as an engine splits it, each part piped through the
program on its own, gives what one run gives, byte for byte.

  tape_cluster.py parallel PROGRAM WORK   GNU parallel --pipepart -k over the
                                          tape's body, blocks of its lines
  tape_cluster.py dask PROGRAM WORK       a Dask distributed cluster of two
                                          worker processes, a partition a task

The tape: 100,000 level monthly loans (loan_id,amount,rate,years) drawn by a
fixed seed, amounts 10,000.00 to 999,999.99, rates 0 % to 12 % in steps of
0.125, terms of 10, 15, 20 or 30 years. Its parts have no header: each task
names the columns with --tape-columns and leaves its output's header out
with --tape-no-header, so that the parts' outputs, in order, are the whole
tape's. Exits 77 (skipped) where the engine is not installed, saying so.
"""
import os
import random
import shutil
import subprocess
import sys

LOANS = 100_000
COLUMNS = "loan_id,amount,rate,years"


def write_body(path):
    rng = random.Random(39)
    with open(path, "w") as out:
        for n in range(1, LOANS + 1):
            amount = rng.randrange(1_000_000, 100_000_000) / 100
            rate = rng.randrange(0, 12_001, 125) / 1000
            out.write(f"L{n},{amount:.2f},{rate:g},{rng.choice((10, 15, 20, 30))}\n")


def task_words(program):
    return [program, "--tape=-", "--tape-columns=" + COLUMNS, "--tape-no-header", "--cents"]


def one_run(program, body):
    with open(body, "rb") as tape:
        return subprocess.run(task_words(program), stdin=tape, capture_output=True, check=True).stdout


def by_parallel(program, body):
    if shutil.which("parallel") is None:
        print("GNU parallel is not installed (Debian's parallel): skipped")
        sys.exit(77)
    words = " ".join(task_words(program))
    done = subprocess.run(["parallel", "--will-cite", "--pipepart", "-a", body, "-k",
                           "--block", "256k", "--jobs", "4", words],
                          capture_output=True, check=True)
    return done.stdout


def piped(program, lines):
    """One task: its lines of the tape through the program."""
    return subprocess.run(task_words(program), input="".join(lines).encode(),
                          capture_output=True, check=True).stdout


def by_dask(program, body):
    try:
        import dask.bag
        from distributed import Client, LocalCluster
    except ImportError:
        print("Dask distributed is not installed (Debian's python3-distributed): skipped")
        sys.exit(77)
    with open(body) as tape:
        lines = tape.readlines()
    parts = [lines[at:at + 12_500] for at in range(0, len(lines), 12_500)]
    with LocalCluster(n_workers=2, threads_per_worker=1, processes=True,
                      dashboard_address=None) as cluster, Client(cluster) as client:
        futures = client.map(piped, [program] * len(parts), parts)
        outputs = client.gather(futures)
        workers = len(client.scheduler_info()["workers"])
    if workers != 2:
        raise SystemExit(f"the cluster has {workers} workers, not 2")
    return b"".join(outputs)


def main():
    engine, program, work = sys.argv[1:4]
    os.makedirs(work, exist_ok=True)
    body = os.path.join(work, "tape.csv")
    write_body(body)
    whole = one_run(program, body)
    lines = whole.count(b"\n")
    if lines != LOANS:
        raise SystemExit(f"one run wrote {lines} lines for {LOANS} loans")
    split = by_parallel(program, body) if engine == "parallel" else by_dask(program, body)
    if split != whole:
        at = next((i for i, (a, b) in enumerate(zip(split, whole)) if a != b),
                  min(len(split), len(whole)))
        raise SystemExit(f"{engine}: the parts' outputs part from one run's at byte {at} "
                         f"({len(split)} bytes against {len(whole)})")
    print(f"{engine}: {LOANS} loans in parts, {len(whole)} bytes, the same as one run")


if __name__ == "__main__":
    main()
