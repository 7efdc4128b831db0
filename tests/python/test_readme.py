"""The documents' Python examples, run: every `pycon` block of README.md,
and the manual's `>>>` lines as its rendered page shows them, through
doctest, their output compared with what is shown under each line.

A reader pastes them into Debian's Python as they stand, so they are read
from the source tree (README.md two folders up, the manual's source beside
it), each block in a folder of its own as a fresh session would be.
"""
import doctest
import os
import shutil
import subprocess
from pathlib import Path

import pytest

SOURCE = Path(__file__).resolve().parent.parent.parent
README = SOURCE / "README.md"
MANUAL = SOURCE / "man" / "amortize.1.in"


def fenced_blocks(text):
    """(language, first line's number, lines) of each fenced block, in order."""
    blocks = []
    inside = None
    for number, line in enumerate(text.splitlines(), start=1):
        if inside is None and line.startswith("```"):
            inside = (line[3:].strip(), number + 1, [])
        elif inside is not None and line == "```":
            blocks.append(inside)
            inside = None
        elif inside is not None:
            inside[2].append(line)
    assert inside is None, f"README.md: the block at line {inside[1] - 1} is never closed"
    return blocks


def python_section(text):
    start = text.index("\n## Python\n")
    end = text.index("\n## ", start + 1)
    return text[start:end]


def run_session(lines, name, folder):
    """Runs `lines` as one interactive session; returns doctest's report."""
    test = doctest.DocTestParser().get_doctest("\n".join(lines) + "\n", {}, name, name, 0)
    assert len(test.examples) >= 2, f"{name}: {len(test.examples)} example read"
    report = []
    runner = doctest.DocTestRunner(optionflags=doctest.REPORT_NDIFF)
    cwd = os.getcwd()
    os.chdir(folder)
    try:
        runner.run(test, out=report.append, clear_globs=True)
    finally:
        os.chdir(cwd)
    return runner.failures, "".join(report)


def readme_sessions():
    blocks = fenced_blocks(README.read_text(encoding="utf-8"))
    return [(f"README.md:{start}", lines) for language, start, lines in blocks
            if language == "pycon"]


def test_the_readmes_python_opens_on_a_session_a_reader_can_paste():
    section = python_section(README.read_text(encoding="utf-8"))
    blocks = fenced_blocks(section)
    assert blocks, "README.md's Python section shows no example"
    language, _, lines = blocks[0]
    assert language == "pycon", "README.md's first Python example is not a session"
    assert lines[0] == ">>> import amortize", lines[0]
    shown = "\n".join(lines)
    for call in ("amortize.schedule(", "amortize.summary(", "amortize.tape("):
        assert call in shown, f"the first session does not call {call}"


@pytest.mark.parametrize("name,lines", readme_sessions(), ids=lambda value: str(value)[:16])
def test_each_readme_session_prints_what_it_shows(name, lines, tmp_path):
    failures, report = run_session(lines, name, tmp_path)
    assert failures == 0, report


def test_the_readme_has_sessions():
    assert len(readme_sessions()) >= 3


def manual_sessions():
    """The manual's `>>>` lines and the lines under them, as `man` shows
    them: from each first `>>> ` line, the lines set in as far or further,
    up to where the text steps back out or a blank line ends the example."""
    if shutil.which("groff") is None or shutil.which("col") is None:
        pytest.skip("groff and col (Debian's groff, bsdextrautils) render the manual")
    # The sanitizers' runtimes are preloaded for the module, not for groff,
    # which they would stop at an allocation of its own.
    environment = {name: value for name, value in os.environ.items()
                   if name not in ("LD_PRELOAD", "ASAN_OPTIONS", "UBSAN_OPTIONS")}
    page = subprocess.run(["groff", "-man", "-Tutf8", str(MANUAL)], env=environment,
                          capture_output=True, check=True).stdout
    rendered = subprocess.run(["col", "-bx"], input=page, env=environment,
                              capture_output=True, check=True).stdout.decode("utf-8")
    assert "\nPYTHON\n" in rendered, "the rendered manual has no section PYTHON"
    lines = rendered.splitlines()
    sessions = []
    at = 0
    while at < len(lines):
        line = lines[at]
        indent = len(line) - len(line.lstrip(" "))
        if not line.lstrip(" ").startswith(">>> "):
            at += 1
            continue
        start = at
        session = []
        while at < len(lines) and lines[at].strip() and \
                len(lines[at]) - len(lines[at].lstrip(" ")) >= indent:
            session.append(lines[at][indent:].rstrip(" "))
            at += 1
        sessions.append((f"amortize(1), page line {start + 1}", session))
    return sessions


def test_the_manuals_sessions_print_what_they_show(tmp_path):
    sessions = manual_sessions()
    assert sessions, "the manual shows no Python session"
    for number, (name, lines) in enumerate(sessions):
        folder = tmp_path / str(number)
        folder.mkdir()
        failures, report = run_session(lines, name, folder)
        assert failures == 0, report
