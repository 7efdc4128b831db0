"""Loan schedules, summaries and tapes of many loans, as pandas frames.

The figures are those the amortize program prints, worked out by its own
core: exact to the cent in whole-cent books (``cents=True``), or unrounded
and printed to the cent. Options are the program's long options, ``_`` for
``-`` (see ``help(amortize.schedule)``); what the program calls a usage
error raises ValueError (TypeError for a keyword or a value of a type that
is none), and a loan it refuses raises :class:`Refused`.

    >>> import amortize
    >>> amortize.summary(200000, 6.5, 30)["payment"]
    1264.14
"""

import datetime
import decimal
import numbers
import os
import tempfile

import numpy as np
import pandas as pd

from . import _amortize

__all__ = ["Refused", "schedule", "summary", "tape", "tape_meta"]


class Refused(ValueError):
    """A loan the program refuses: no payment repays it, a figure is out of
    range, a date is none, values that cannot go together.

    ``str(error)`` is the program's message (without ``amortize:``);
    ``kind`` says what is wrong (one of ``not_a_number``, ``not_whole``,
    ``out_of_range``, ``below_zero``, ``not_a_date``, ``beyond_cents``,
    ``no_payment``, ``conflict``) and ``figure`` the keyword to change, or
    None where no one keyword is.
    """

    def __init__(self, message, kind, figure):
        super().__init__(message)
        self.kind = kind
        self.figure = figure


_OPTIONS = """
Options, each the program's long option of the same name (``_`` for ``-``);
numbers as int, float (its shortest repr's digits, a whole one without its
point, so that a float column of terms, as pandas makes a column with gaps,
is whole), decimal.Decimal or str (their own digits); dates as
datetime.date, pandas.Timestamp or "YYYY-MM-DD"; None is not given:

    amount, rate, years   the figures (rate a yearly percentage)
    months, periods       the term in months, or in payments of any frequency
    payment               a payment, to solve the figure of the three left out
    fees                  paid to take the loan, for the APR
    frequency             "monthly", "biweekly", "weekly", "quarterly", ...
    compounding           how often interest compounds, where not as paid
    method                "level", "equal-principal" or "flat"
    cents                 True: books in whole cents (and <field>_cents columns)
    extra                 200, (200, 13), (200, 13, 60), "200@13-60" or a list
    lump                  (20000, 60), "20000@60" or a list
    rate_change           (7.25, 61), "7.25@61" or a list
    interest_only         months of interest only
    balloon               the month the balance falls due
    holiday               5, (5, 7), "5-7" or a list: months without payment
    recast                True: the payment worked out again after prepaying
    start                 the first payment's date
    loan_date             the day the money is lent
    day_count             interest by the day: "actual/365", "30/360", ...
    price, down           a home's price and down payment (an amount or "10%")
    tax, insurance, hoa   a home's yearly tax and insurance, monthly dues
    pmi, pmi_until        mortgage insurance's yearly rate, and until when
"""

_HISTORY = """
    paid                  the loan as it was paid: a history's file, or a
                          DataFrame of its date and amount columns
    history_columns       "DATE,AMOUNT": the history's columns, by name or number
    history_dates         how the history writes its dates
    history_no_header     True: the history's file has no header
"""

_FLAGS = {"cents", "recast", "history_no_header"}
_DATES = {"start", "loan_date"}
_PLANS = {"extra", "lump", "rate_change", "holiday"}


def _missing(value):
    if value is None or value is pd.NaT or value is pd.NA:
        return True
    return isinstance(value, (float, np.floating)) and value != value


def _number_text(value, keyword):
    if isinstance(value, (bool, np.bool_)):
        raise TypeError(f"{keyword} is a number, not {value!r}")
    if isinstance(value, numbers.Integral):
        return str(int(value))
    if isinstance(value, (float, np.floating)):
        if not np.isfinite(value):
            return repr(float(value))
        return np.format_float_positional(value, unique=True, trim="-")
    if isinstance(value, decimal.Decimal):
        return format(value, "f")
    if isinstance(value, str):
        return value
    raise TypeError(f"{keyword} is a number, not {type(value).__name__}")


def _date_text(value, keyword):
    if isinstance(value, str):
        return value
    if isinstance(value, np.datetime64):
        value = pd.Timestamp(value)
    if isinstance(value, (datetime.date, pd.Timestamp)):
        return f"{value.year:04d}-{value.month:02d}-{value.day:02d}"
    raise TypeError(f"{keyword} is a date, not {type(value).__name__}")


def _plan_text(value, keyword):
    """One value of a plan's option, in the option's grammar."""
    if isinstance(value, str):
        return value
    if isinstance(value, tuple):
        parts = [_number_text(part, keyword) for part in value]
        if keyword == "holiday":
            if len(parts) != 2:
                raise TypeError(f"holiday is a month or (FROM, TO), not {value!r}")
            return f"{parts[0]}-{parts[1]}"
        if keyword == "extra" and len(parts) in (1, 2, 3):
            return parts[0] + ("@" + "-".join(parts[1:]) if len(parts) > 1 else "")
        if keyword in ("lump", "rate_change") and len(parts) == 2:
            return "@".join(parts)
        raise TypeError(f"{keyword} takes tuples of the shape its option's values have, "
                        f"not {value!r}")
    return _number_text(value, keyword)


def _plan_values(value, keyword):
    if isinstance(value, (list, np.ndarray, pd.Series)):
        return [_plan_text(each, keyword) for each in value]
    return [_plan_text(value, keyword)]


def _option_pairs(options):
    """The keywords as the program's options: (name, text) pairs, in order."""
    pairs = []
    for keyword, value in options.items():
        if value is None:
            continue
        if keyword in _FLAGS:
            if not isinstance(value, (bool, np.bool_)):
                raise TypeError(f"{keyword} is True or False, not {value!r}")
            if value:
                pairs.append((keyword, None))
        elif keyword in _PLANS:
            pairs.extend((keyword, text) for text in _plan_values(value, keyword))
        elif keyword in _DATES:
            pairs.append((keyword, _date_text(value, keyword)))
        elif isinstance(value, os.PathLike):
            pairs.append((keyword, os.fspath(value)))
        else:
            pairs.append((keyword, _number_text(value, keyword)))
    return pairs


def _raise_for(result, replace=None):
    what = result[0]
    if what == "columns":
        return
    message = result[1]
    if replace is not None:
        message = message.replace(*replace)
    if what == "usage":
        raise (TypeError if result[2] else ValueError)(message)
    if what == "refused":
        raise Refused(message, result[2], result[3])
    if what == "failed":
        raise ValueError(message)


def _integers(values, given, nullable):
    if nullable or not given.all():
        return pd.arrays.IntegerArray(values, ~given)
    return values


def _frame_data(columns, cents, nullable):
    """The frame's columns, by name, from the core's; then the cents ones."""
    data = {}
    cents_data = {}
    for name, kind, values, given, in_cents in columns:
        if kind == "count":
            data[name] = _integers(values, given, nullable)
        elif kind == "date":
            data[name] = values.view("datetime64[ns]")
        else:
            data[name] = values
        if kind == "money" and cents:
            cents_data[name + "_cents"] = _integers(in_cents, given, nullable)
    return data, cents_data


class _paid_file:
    """A history given as a DataFrame, as the file the core reads."""

    def __init__(self, options):
        self.path = None
        self.frame = options.get("paid")
        if isinstance(self.frame, pd.DataFrame):
            handle, self.path = tempfile.mkstemp(prefix="amortize-paid-", suffix=".csv")
            with os.fdopen(handle, "w", encoding="utf-8", newline="") as out:
                out.write(_csv_text(self.frame))
            options["paid"] = self.path

    def replace(self):
        return (repr(self.path).replace("'", '"'), "the paid frame") if self.path else None

    def __enter__(self):
        return self

    def __exit__(self, *failure):
        if self.path:
            os.unlink(self.path)


def _cell_text(value, keyword):
    if _missing(value):
        return None
    if isinstance(value, str):
        return value
    if isinstance(value, (bool, np.bool_)):
        return "yes" if value else "no"
    if isinstance(value, (datetime.date, pd.Timestamp, np.datetime64)):
        return _date_text(value, keyword)
    if keyword.replace("-", "_") in _PLANS:
        return ";".join(_plan_values(value, keyword.replace("-", "_")))
    return _number_text(value, keyword)


def _csv_text(frame):
    def cell(value, keyword):
        text = _cell_text(value, keyword)
        if text is None:
            return ""
        if any(c in text for c in ',"\n\r'):
            return '"' + text.replace('"', '""') + '"'
        return text
    names = [str(name) for name in frame.columns]
    lines = [",".join(names)]
    for row in frame.itertuples(index=False):
        lines.append(",".join(cell(value, name) for value, name in zip(row, names)))
    return "\n".join(lines) + "\n"


def _loan_options(amount, rate, years, options):
    named = {"amount": amount, "rate": rate, "years": years}
    for keyword in named:
        if keyword in options:
            raise TypeError(f"{keyword} is given twice")
    return {**{k: v for k, v in named.items() if v is not None}, **options}


def schedule(amount=None, rate=None, years=None, **options):
    return _schedule(_loan_options(amount, rate, years, options))


def _worked(call, options):
    """The core's columns for one loan's keywords; raises what it refuses."""
    with _paid_file(options) as paid:
        result = call(_option_pairs(options))
        _raise_for(result, paid.replace())
    return result[1]


def _schedule(options):
    cents = bool(options.get("cents"))
    columns = _worked(_amortize.schedule, options)
    data, cents_data = _frame_data(columns, cents, nullable=False)
    by_name = {column[0]: column for column in columns}
    for part in ("interest", "principal"):
        if part in by_name:
            in_cents = np.cumsum(by_name[part][4])
            data["cumulative_" + part] = in_cents / 100
            if cents:
                cents_data["cumulative_" + part + "_cents"] = in_cents
    return pd.DataFrame({**data, **cents_data})


def summary(amount=None, rate=None, years=None, **options):
    return _summary(_loan_options(amount, rate, years, options))


def _summary(options):
    cents = bool(options.get("cents"))
    record = {}
    in_cents = {}
    for name, kind, values, given, cents_values in _worked(_amortize.summary, options):
        if not given[0]:
            continue
        if kind in ("text", "word"):
            record[name] = values[0]
        elif kind == "count":
            record[name] = int(values[0])
        elif kind == "date":
            record[name] = datetime.date(1970, 1, 1) + datetime.timedelta(days=int(values[0]))
        else:
            record[name] = float(values[0])
        if kind == "money" and cents:
            in_cents[name + "_cents"] = int(cents_values[0])
    record.update(in_cents)
    return record


_DOC_ARGUMENTS = """
The figures may be given in order or by name: ``schedule(200000, 6.5, 30)``
or ``schedule(amount=200000, rate=6.5, years=30)``.
"""

schedule.__doc__ = (
    """The loan's schedule: a DataFrame of its rows.

The columns are those ``amortize -f csv`` prints for the same loan, in the
same order (a history's with ``paid``), then ``cumulative_interest`` and
``cumulative_principal``, which end at the totals. Dates are datetime64[ns]
(a loan with a date that type cannot hold, before 1677-09-22 or after
2262-04-11, raises ValueError naming it); counts int64; money float64, each
the figure printed; with ``cents=True`` also a ``<column>_cents`` int64
column of each money column's exact cents, after the others.
""" + _DOC_ARGUMENTS + _OPTIONS + _HISTORY + """
Raises Refused for a loan the program refuses, ValueError for options that
cannot go together or a value of the wrong shape (the program's usage
errors, in its words), TypeError for a keyword that is no option.
""")

summary.__doc__ = (
    """The loan's summary: a dict of its record's fields.

The fields are those of the loan's summary record, as ``amortize --tape``
writes it in JSON: the figures (``amount``, ``rate_percent``, ``periods``,
``payment``, ...), the totals (``payments``, ``paid``, ``interest``,
``principal``) and, where the loan has them, its dates, what prepaying
saves, the APR and a home's costs; a field the loan lacks is left out.
Money is a float, the figure printed; with ``cents=True`` also a
``<field>_cents`` int of its exact cents. Dates are datetime.date.
""" + _DOC_ARGUMENTS + _OPTIONS + _HISTORY + """
Raises as schedule() does.
""")


def _frame_columns(frame):
    names = []
    columns = []
    for at, name in enumerate(frame.columns):
        if not isinstance(name, str):
            raise TypeError(f"a tape's columns are named by text, not {name!r}")
        names.append(name)
        series = frame.iloc[:, at]
        dtype = series.dtype
        if dtype == np.float64:
            columns.append(("floats", np.ascontiguousarray(series.to_numpy())))
        elif dtype.kind in "iu" and isinstance(dtype, np.dtype) and dtype.itemsize <= 8 and \
                not (dtype.kind == "u" and dtype.itemsize == 8):
            columns.append(("wholes", np.ascontiguousarray(series.to_numpy(), dtype=np.int64)))
        elif dtype == np.bool_:
            columns.append(("truths", np.ascontiguousarray(series.to_numpy())))
        elif dtype == np.dtype("datetime64[ns]"):
            columns.append(("days", np.ascontiguousarray(series.to_numpy().view(np.int64))))
        else:
            values = series.to_numpy(dtype=object)
            columns.append(("texts", [value if type(value) is str else _cell_text(value, name)
                                      for value in values]))
    return names, columns


def _tape_args(threads, rows):
    if isinstance(threads, (bool, np.bool_)) or not isinstance(threads, numbers.Integral):
        raise TypeError(f"threads is a whole number, not {threads!r}")
    if rows is not None and not isinstance(rows, str):
        raise TypeError(f"rows is \"periods\", \"years\" or None, not {rows!r}")
    return int(threads), rows


def tape(frame_or_path, threads=1, rows=None, **defaults):
    threads, rows = _tape_args(threads, rows)
    cents = bool(defaults.get("cents"))
    pairs = _option_pairs(defaults)
    if isinstance(frame_or_path, pd.DataFrame):
        names, columns = _frame_columns(frame_or_path)
        if not names:
            raise ValueError("the frame has no columns: a tape's columns name its loans' options")
        result = _amortize.tape_frame(names, columns, len(frame_or_path), pairs, threads, rows)
        index = frame_or_path.index if rows is None else None
    elif isinstance(frame_or_path, (str, os.PathLike)):
        path = os.fspath(frame_or_path)
        with open(path, "rb"):
            pass
        result = _amortize.tape_file(path, pairs, threads, rows)
        index = None
    else:
        raise TypeError(f"a tape is a DataFrame or a file's path, not "
                        f"{type(frame_or_path).__name__}")
    _raise_for(result)
    data, cents_data = _frame_data(result[1], cents, nullable=True)
    out = pd.DataFrame({**data, **cents_data}, copy=False)
    if index is not None and len(index) == len(out):
        out.index = index
    return out


tape.__doc__ = (
    """Many loans, one a row: a DataFrame of their summaries, in order.

``frame_or_path`` is a DataFrame whose columns are a tape's (``loan_id``
and the options that describe one loan, named as below; a cell that is
NaN, None, NaT or empty is not given, and the loan takes ``defaults``'),
or the path of a tape's file (CSV, or JSON lines), as ``amortize --tape``
reads it. ``defaults`` are every loan's options, as on the program's
command line beside ``--tape``; a row that gives one of the figures, or of
the term, replaces that whole group.

The result has a row for each loan, under the columns of ``amortize
--tape``'s header: ``loan_id``, ``error`` (None, or why the loan is
refused, in the program's words: its figures are then missing), then the
summary's fields. Money and rates are float64, counts and, with
``cents=True``, each money column's ``<column>_cents`` the nullable Int64,
dates datetime64[ns], texts objects; a figure that is there is never NaN.
A loan whose dates datetime64[ns] cannot hold is refused so in its row.
From a DataFrame the rows keep its index.

``threads`` work the loans at once, the interpreter's lock released, as
``--tape-threads``; ``rows="periods"`` (or ``"years"``) gives every loan's
schedule rows instead, as ``--tape-rows``. A tape that cannot be read at
all (a column that names no option, a file that is no tape) raises
ValueError in the program's words, OSError for a file that cannot be
opened; options that cannot go together raise as schedule()'s do.

With Dask, ``frame.map_partitions(amortize.tape, meta=amortize.tape_meta())``
works each partition as its own tape.
""" + _OPTIONS)


def tape_meta(rows=None, **defaults):
    """The empty frame tape() gives for these ``defaults`` and ``rows``:
its columns and their dtypes, as Dask's ``meta=`` asks."""
    return tape(pd.DataFrame({"loan_id": pd.Series([], dtype=object)}), rows=rows, **defaults)
