"""The module under Python threads: calls at once give what calls one
after another give, and a long tape leaves the interpreter to the other
threads while the program's code works the loans."""
import concurrent.futures
import os
import subprocess
import sys
import textwrap
import threading

import numpy as np
import pandas as pd
import pytest

import amortize
from conftest import draw_loans, tape_frame

LOANS = draw_loans(7, 2000)
TAPES = [tape_frame([(f"T{t}-{i}", loan.cli) for i, loan in enumerate(LOANS[t::4])]) for t in range(4)]
SCHEDULES = [loan.kw for loan in LOANS[:120]]


def worked(kw):
    try:
        return amortize.schedule(**kw)
    except (amortize.Refused, ValueError) as refusal:
        return type(refusal).__name__ + ": " + str(refusal)


def assert_same(first, second):
    assert type(first) is type(second)
    if isinstance(first, pd.DataFrame):
        pd.testing.assert_frame_equal(first, second, check_exact=True)
    else:
        assert first == second


@pytest.mark.parametrize("threads_each", [1, 4])
def test_tapes_at_once_are_the_tapes_one_after_another(threads_each):
    alone = [amortize.tape(frame, threads=threads_each) for frame in TAPES]
    start = threading.Barrier(4)

    def at_once(frame):
        start.wait()
        return amortize.tape(frame, threads=threads_each)

    for _ in range(3):
        with concurrent.futures.ThreadPoolExecutor(4) as pool:
            together = list(pool.map(at_once, TAPES))
        for one, other in zip(alone, together):
            assert_same(one, other)


def test_schedules_at_once_are_the_schedules_one_after_another():
    alone = [worked(kw) for kw in SCHEDULES]
    start = threading.Barrier(4)

    def share(part):
        start.wait()
        return [worked(kw) for kw in SCHEDULES[part::4]]

    with concurrent.futures.ThreadPoolExecutor(4) as pool:
        parts = list(pool.map(share, range(4)))
    for part, results in enumerate(parts):
        for one, other in zip(alone[part::4], results):
            assert_same(one, other)


def test_tapes_and_schedules_mixed_at_once():
    tape_alone = amortize.tape(TAPES[0], rows="periods")
    schedules_alone = [worked(kw) for kw in SCHEDULES[:10]]
    start = threading.Barrier(4)

    def job(n):
        start.wait()
        if n % 2:
            return amortize.tape(TAPES[0], rows="periods", threads=2)
        return [worked(kw) for kw in SCHEDULES[:10]]

    with concurrent.futures.ThreadPoolExecutor(4) as pool:
        results = list(pool.map(job, range(4)))
    for n, result in enumerate(results):
        if n % 2:
            assert_same(tape_alone, result)
        else:
            for one, other in zip(schedules_alone, result):
                assert_same(one, other)


LONG_TAPE = 300_000


def long_tape():
    rng = np.random.default_rng(2027)
    return pd.DataFrame({
        "loan_id": [f"L{n}" for n in range(LONG_TAPE)],
        "amount": rng.integers(1_000_000, 100_000_000, LONG_TAPE) / 100,
        "rate": rng.integers(0, 97, LONG_TAPE) * 0.125,
        "years": rng.choice([10, 15, 20, 30], LONG_TAPE),
    })


@pytest.mark.parametrize("given", ["frame", "file"])
def test_a_long_tape_lets_another_thread_run(tmp_path, given):
    """Another thread counts while one tape call works a few hundred
    thousand loans on one thread: it counts on, which it could not do were
    the interpreter's lock held for the call."""
    frame = long_tape()
    source = frame
    if given == "file":
        source = tmp_path / "long.csv"
        frame.to_csv(source, index=False)
    count = 0
    running = threading.Event()
    stop = threading.Event()

    def counter():
        nonlocal count
        running.set()
        while not stop.is_set():
            count += 1

    thread = threading.Thread(target=counter)
    thread.start()
    try:
        running.wait()
        at_start = count
        result = amortize.tape(source, threads=1)
        at_end = count
    finally:
        stop.set()
        thread.join()
    assert len(result) == LONG_TAPE and result["error"].isna().all()
    assert at_end - at_start > 100_000, (at_start, at_end)


FED_FROM_A_THREAD = textwrap.dedent("""
    import os, sys, threading
    import amortize
    fifo = sys.argv[1]
    lines = ["loan_id,amount,rate,years\\n"] + [f"L{n},{1000 + n}.00,6,{1 + n % 30}\\n"
                                                for n in range(20000)]
    def feed():
        with open(fifo, "w") as out:
            for line in lines:
                out.write(line)
    feeder = threading.Thread(target=feed)
    feeder.start()
    frame = amortize.tape(fifo)
    feeder.join()
    print(len(frame), frame["error"].isna().all())
""")


def test_a_tape_read_from_a_pipe_fed_by_another_thread(tmp_path):
    """The tape's file is a named pipe that a thread of the same process
    writes: the call must let that thread run while it reads, or neither
    ends. Run in a process of its own, so that such a deadlock fails the
    test instead of hanging the suite."""
    fifo = tmp_path / "tape.fifo"
    os.mkfifo(fifo)
    try:
        done = subprocess.run([sys.executable, "-c", FED_FROM_A_THREAD, str(fifo)],
                              capture_output=True, text=True, timeout=120, env=os.environ.copy())
    except subprocess.TimeoutExpired:
        pytest.fail("the tape call held the interpreter while it read the pipe: the thread "
                    "writing it never ran")
    assert done.returncode == 0, done.stderr
    assert done.stdout.split() == ["20000", "True"]
