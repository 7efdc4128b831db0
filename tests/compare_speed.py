#!/usr/bin/env python3
"""Times amortize on a pipe against speed_reference, a minimal writer of the
dialogue's bytes that formats with std::to_chars, and every format of amortize
(the dialogue, the table, CSV and JSON) against cat passing that format's own
bytes from a file (the floor: no program writes them faster), side by side,
and compares amortize's peak memory for a short and a long term (with GNU
time, from Debian's package time), and schedules with interest by the day
against equal periods over the same dates, and a payment history of a
million payments (its rows a second and its peak memory).

With --against OLD (a program built from another commit), it times instead
the dialogue and every format of this build and of OLD side by side on two
long loans, one near the longest term carried to the cent and one well inside
it, against cat of the same bytes; the medians of interleaved runs, and the
ratios new / old (limits: the dialogue 1.05, every format 1.10).

usage: tests/compare_speed.py [BUILD_DIR] [RUNS] [--against OLD_PROGRAM]
"""
import hashlib
import os
import statistics
import subprocess
import sys
import tempfile
import time

arguments = sys.argv[1:]
against = None
if "--against" in arguments:
    at = arguments.index("--against")
    against = arguments[at + 1]
    del arguments[at:at + 2]
build = arguments[0] if len(arguments) > 0 else "build"
runs = int(arguments[1]) if len(arguments) > 1 else 7
program = os.path.join(build, "amortize")
reference = os.path.join(build, "tests", "speed_reference")
answers = ("1000000", "0", "100000")  # 1.2 million lines, carried to the cent


def run(command, answers_text):
    """Runs `command` with its output on a pipe to cat; its wall time and the
    processor time it used, in seconds."""
    with tempfile.TemporaryFile() as given:
        given.write(answers_text.encode())
        given.seek(0)
        start = time.perf_counter()
        producer = subprocess.Popen(command, stdin=given, stdout=subprocess.PIPE)
        consumer = subprocess.Popen(["cat"], stdin=producer.stdout, stdout=subprocess.DEVNULL)
        producer.stdout.close()
        _, status, usage = os.wait4(producer.pid, 0)
        consumer.wait()
        elapsed = time.perf_counter() - start
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"{command[0]} failed with status {os.waitstatus_to_exitcode(status)}")
    return elapsed, usage.ru_utime + usage.ru_stime


def peak_memory(answers_text):
    """amortize's peak resident memory in KiB. Measured by GNU time, a small
    process: a child forked from this one would start with its memory."""
    with tempfile.NamedTemporaryFile() as report:
        subprocess.run(["/usr/bin/time", "-q", "-f", "%M", "-o", report.name, program],
                       input=answers_text.encode(), stdout=subprocess.DEVNULL, check=True)
        return int(report.read().split()[-1])


def output(command, answers_text):
    return subprocess.run(command, input=answers_text.encode(), stdout=subprocess.PIPE,
                          check=True).stdout




def against_old(old):
    """The dialogue and every format, this build against `old`, on two loans."""
    met = True
    for loan in (("1000000", "0.01", "39000"), ("1000000", "0.01", "10000")):
        typed = "\n".join(loan) + "\n"
        shapes = {"dialogue": [], "table": ["-f", "table"], "csv": ["-f", "csv"],
                  "json": ["-f", "json"], "cents table": ["--cents", "-f", "table"]}
        with tempfile.TemporaryDirectory() as folder:
            commands = {}
            for name, words in shapes.items():
                given = [*words, *loan] if words else []
                new_bytes = output([program, *given], typed)
                if output([old, *given], typed) != new_bytes:
                    sys.exit(f"{' '.join(loan)} {name}: the two builds write different bytes")
                path = os.path.join(folder, name.replace(" ", "_"))
                with open(path, "wb") as same_bytes:
                    same_bytes.write(new_bytes)
                commands[(name, "new")] = [program, *given]
                commands[(name, "old")] = [old, *given]
                commands[(name, "cat")] = ["cat", path]
            wall = {key: [] for key in commands}
            for _ in range(runs):
                for key, command in commands.items():
                    wall[key].append(run(command, typed)[0])
        print(f"{' '.join(loan)}: medians of {runs} interleaved runs, wall")
        for name in shapes:
            new, old_time, cat = (statistics.median(wall[(name, which)])
                                  for which in ("new", "old", "cat"))
            limit = 1.05 if name == "dialogue" else 1.10
            met = met and new / old_time <= limit
            print(f"  {name:12} new {new:.3f} s, old {old_time:.3f} s, cat {cat:.3f} s: "
                  f"new / old {new / old_time:.3f} (limit {limit}), new / cat {new / cat:.2f}, "
                  f"old / cat {old_time / cat:.2f}")
    return met


if against:
    sys.exit(0 if against_old(against) else 1)

answers_text = "\n".join(answers) + "\n"
ours = output([program], answers_text)
theirs = output([reference, *answers], answers_text)
if ours != theirs:
    sys.exit(f"the outputs differ: amortize {hashlib.sha256(ours).hexdigest()}, "
             f"speed_reference {hashlib.sha256(theirs).hexdigest()}")
print(f"{' '.join(answers)}: {len(ours)} bytes, the same from both")

formats = {
    "dialogue": [program],
    "table": [program, "-f", "table", *answers],
    "csv": [program, "-f", "csv", *answers],
    "json": [program, "-f", "json", *answers],
}
with tempfile.TemporaryDirectory() as folder:
    commands = {"speed_reference": [reference, *answers]}
    for name, command in formats.items():
        path = os.path.join(folder, name)
        with open(path, "wb") as same_bytes:
            same_bytes.write(output(command, answers_text))
        commands[name] = command
        commands["cat " + name] = ["cat", path]
    # Interleaved, so that whatever else the machine does weighs on all alike.
    wall = {name: [] for name in commands}
    cpu = {name: [] for name in commands}
    for _ in range(runs):
        for name, command in commands.items():
            elapsed, used = run(command, answers_text)
            wall[name].append(elapsed)
            cpu[name].append(used)
for name in wall:
    print(f"{name:16} median of {runs}: {statistics.median(wall[name]):.3f} s wall, "
          f"{statistics.median(cpu[name]):.3f} s processor")


def ratio(name, other):
    return (statistics.median(wall[name]) / statistics.median(wall[other]),
            statistics.median(cpu[name]) / statistics.median(cpu[other]))


speed_ratio, cpu_ratio = ratio("dialogue", "speed_reference")
print(f"ratio dialogue / speed_reference: {speed_ratio:.3f} wall, {cpu_ratio:.3f} processor "
      "(limit 0.60)")
floor_limit = 2.5
floors_met = True
for name in formats:
    floor_wall, floor_cpu = ratio(name, "cat " + name)
    floors_met = floors_met and floor_wall <= floor_limit
    print(f"ratio {name} / cat of its bytes: {floor_wall:.3f} wall, {floor_cpu:.3f} processor "
          f"(limit {floor_limit} wall)")

memory_ratio = 1.0
if os.path.exists("/usr/bin/time"):
    short = statistics.median(peak_memory("1000000\n0\n1\n") for _ in range(3))
    long = statistics.median(peak_memory(answers_text) for _ in range(3))
    memory_ratio = long / short
    print(f"peak memory, 1 year: {short} KiB; 100000 years: {long} KiB; "
          f"ratio {memory_ratio:.3f} (limit 1.20)")
else:
    print("peak memory: not measured, /usr/bin/time is missing (apt-get install time)")

# Interest by the day against equal periods over the same dates: each
# period's factor is worked out once per walk, from the period before.
day_limit = 1.5
by_day_met = True
by_day = {}
for frequency, years in (("monthly", "7000"), ("weekly", "3000")):
    for fmt in ("table", "csv"):
        loan = [program, "-f", fmt, "--start=2025-01-15", f"--frequency={frequency}",
                "--", "100000", "0", years]
        by_day[(frequency, fmt, "equal")] = loan
        for convention in ("actual/365", "30/360", "actual/actual"):
            by_day[(frequency, fmt, convention)] = loan[:1] + [f"--day-count={convention}"] + loan[1:]
day_wall = {key: [] for key in by_day}
for _ in range(runs):
    for key, command in by_day.items():
        day_wall[key].append(run(command, "")[0])
for key in by_day:
    if key[2] == "equal":
        continue
    equal = statistics.median(day_wall[(key[0], key[1], "equal")])
    day_ratio = statistics.median(day_wall[key]) / equal
    by_day_met = by_day_met and day_ratio <= day_limit
    print(f"ratio {key[2]} / equal periods, {key[0]} {key[1]}: {day_ratio:.3f} wall "
          f"(limit {day_limit})")

# A payment history of a million payments (three a day from 2025-02-01), split
# and written as CSV: its rows a second, and its peak memory against a
# history of one payment.
history_met = True
with tempfile.TemporaryDirectory() as folder:
    import datetime
    paths = {}
    for name, count in (("one", 1), ("million", 1000000)):
        paths[name] = os.path.join(folder, name + ".csv")
        first = datetime.date(2025, 2, 1)
        with open(paths[name], "w") as history:
            history.write("date,amount\n")
            for at in range(count):
                history.write((first + datetime.timedelta(days=at // 3)).isoformat() + ",100.00\n")
    paid = [program, "--day-count=actual/365", "--start=2025-02-01", "--cents", "-f", "csv"]
    loan = ["10000000", "5", "30"]
    seconds = statistics.median(run(paid + ["--paid=" + paths["million"]] + loan, "")[0]
                                for _ in range(runs))
    print(f"payment history, 1000000 payments to CSV: median of {runs} {seconds:.3f} s wall, "
          f"{1000000 / seconds:,.0f} rows a second")
    if os.path.exists("/usr/bin/time"):
        def history_memory(name):
            with tempfile.NamedTemporaryFile() as report:
                subprocess.run(["/usr/bin/time", "-q", "-f", "%M", "-o", report.name, *paid,
                                "--paid=" + paths[name], *loan], stdout=subprocess.DEVNULL,
                               check=True)
                return int(report.read().split()[-1])
        one, million = history_memory("one"), history_memory("million")
        history_met = million / one <= 1.20
        print(f"payment history peak memory, 1 payment: {one} KiB; 1000000: {million} KiB; "
              f"ratio {million / one:.3f} (limit 1.20)")

sys.exit(0 if speed_ratio <= 0.60 and floors_met and memory_ratio <= 1.20 and by_day_met and
         history_met else 1)
