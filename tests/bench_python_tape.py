#!/usr/bin/python3
"""How long a tape of level loans takes through the program and through the
module for Python, on one thread and on four: a measurement, not a test.

  bench_python_tape.py PROGRAM [--loans N] [--seed S] [--cents] [--work DIR]

PROGRAM is the built program (build/amortize); the module is imported from
the python folder beside it unless PYTHONPATH finds one first. The tape:
N level monthly loans (1,000,000 by default), loan_id,amount,rate,years,
drawn as the tape the speed of --tape is held to is drawn (10,000.00 to
999,999.99, 0 % to 12 % in eighths, 10, 15, 20 or 30 years). Each way is
timed by the wall clock, the best of three runs:

  (a) program   PROGRAM --tape=FILE > out.csv (a process, its CSV written)
  (b) path      amortize.tape(FILE): the file read by the core, a frame made
  (c) frame     amortize.tape(frame), the frame read by pandas beforehand

each with threads 1 and 4 (--tape-threads=4, threads=4). Before timing, the
three are checked to agree on every loan's payment, so that what is timed
is the same work. The ratios printed are (b)/(a), (c)/(a) and each way's
1-thread/4-thread; on a machine of fewer than four cores the last cannot
reach 4.
"""
import argparse
import os
import random
import subprocess
import sys
import time


def write_tape(path, loans, seed):
    """The loans as tape_gen.py of the project's shared tools writes them."""
    rng = random.Random(seed)
    out = ["loan_id,amount,rate,years"]
    for i in range(1, loans + 1):
        amount = rng.randrange(1_000_000, 100_000_000) / 100
        rate = rng.randrange(0, 12_001, 125) / 1000
        out.append(f"{i},{amount:.2f},{rate:g},{rng.choice((10, 15, 20, 30))}")
    with open(path, "w") as tape:
        tape.write("\n".join(out) + "\n")


def best_of(runs, work):
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        work()
        times.append(time.perf_counter() - start)
    return min(times)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("program")
    parser.add_argument("--loans", type=int, default=1_000_000)
    parser.add_argument("--seed", type=int, default=6)
    parser.add_argument("--cents", action="store_true", help="book every loan in whole cents")
    parser.add_argument("--work", default=None, help="folder for the tape and the output")
    parser.add_argument("--runs", type=int, default=3)
    args = parser.parse_args()

    program = os.path.abspath(args.program)
    sys.path.append(os.path.join(os.path.dirname(program), "python"))
    import amortize
    import pandas as pd

    work = args.work or os.path.join(os.path.dirname(program), "bench_python_tape")
    os.makedirs(work, exist_ok=True)
    tape = os.path.join(work, f"tape_{args.loans}_{args.seed}.csv")
    output = os.path.join(work, "out.csv")
    if not os.path.exists(tape):
        write_tape(tape, args.loans, args.seed)
    defaults = {"cents": True} if args.cents else {}
    words = ["--cents"] if args.cents else []

    start = time.perf_counter()
    frame = pd.read_csv(tape)
    read = time.perf_counter() - start

    def by_program(threads):
        with open(output, "wb") as out:
            subprocess.run([program, f"--tape={tape}", f"--tape-threads={threads}"] + words,
                           stdout=out, check=True)

    # The same work by each way, before any is timed.
    by_program(1)
    printed = pd.read_csv(output, usecols=["loan_id", "payment"])
    from_path = amortize.tape(tape, **defaults)
    from_frame = amortize.tape(frame, threads=4, **defaults)
    if len(printed) != args.loans or from_path["payment"].tolist() != printed["payment"].tolist() \
            or from_frame["payment"].tolist() != printed["payment"].tolist():
        raise SystemExit("the program, the path and the frame disagree on the payments")
    del printed, from_path, from_frame

    ways = [
        ("(a) program", lambda threads: by_program(threads)),
        ("(b) path", lambda threads: amortize.tape(tape, threads=threads, **defaults)),
        ("(c) frame", lambda threads: amortize.tape(frame, threads=threads, **defaults)),
    ]
    times = {}
    for name, way in ways:
        for threads in (1, 4):
            times[name, threads] = best_of(args.runs, lambda: way(threads))

    load = os.getloadavg()
    print(f"{args.loans:,} level loans ({'whole cents' if args.cents else 'unrounded'}), "
          f"best of {args.runs}, wall seconds; {os.cpu_count()} processors, "
          f"load {load[0]:.2f} {load[1]:.2f} {load[2]:.2f}; pandas.read_csv beforehand "
          f"{read:.2f} s")
    print(f"{'way':<14}{'1 thread':>10}{'4 threads':>11}{'1 / 4':>8}")
    for name, _ in ways:
        one, four = times[name, 1], times[name, 4]
        print(f"{name:<14}{one:>10.2f}{four:>11.2f}{one / four:>8.2f}")
    for threads in (1, 4):
        base = times["(a) program", threads]
        print(f"{threads} thread{'s' if threads > 1 else ''}: (b)/(a) "
              f"{times['(b) path', threads] / base:.2f}, (c)/(a) "
              f"{times['(c) frame', threads] / base:.2f}")


if __name__ == "__main__":
    main()
