// The module `amortize._amortize`: the loan's core for Python, its words
// translated into the command line's options and its figures handed back as
// columns. The package around it (python/amortize) states the functions
// users call; this side keeps to what needs the core or its speed, and
// releases the interpreter's lock while the core works.

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "command_line.h"
#include "frame_columns.h"
#include "frame_dates.h"
#include "frame_text.h"
#include "keyword_loan.h"
#include "option_rules.h"
#include "output_buffer.h"
#include "python_arrays.h"
#include "record_columns.h"
#include "report.h"
#include "summary_record.h"
#include "tape.h"
#include "tape_lines.h"

namespace py = pybind11;

namespace {

using keyword_pairs = std::vector<std::pair<std::string, std::optional<std::string>>>;

// The pairs arrive as plain C++ strings, so this needs no Python object and can run without the
// interpreter's lock.
std::vector<keyword_option> options_of(const keyword_pairs& pairs)
{
    std::vector<keyword_option> options;
    for (const auto& [name, value] : pairs)
        options.push_back(keyword_option{name, value});
    return options;
}

// What a call gives back to the package, which raises or builds the frame:
// ("usage", message, unknown), ("refused", message, kind, figure), or
// ("columns", [(name, type, values, given, cents), ...]).
py::tuple usage(const keyword_problem& wrong)
{
    return py::make_tuple("usage", wrong.message, wrong.unknown);
}

py::tuple refused(const std::string& message, const char* kind, const char* figure)
{
    // Both arms are made py::object because the two sides of a conditional must share a type, and
    // str and none do not.
    return py::make_tuple("refused", message, kind,
                          figure != nullptr ? py::object(py::str(figure)) : py::object(py::none()));
}

// A work-out's refusal, with the command line's hint where it has one.
py::tuple work_refused(const problem& wrong, const loan_request& loan, const report_layout& layout)
{
    return refused(wrong.message + months_instead(loan, layout), "out_of_range", nullptr);
}

// The loan of `pairs`, judged without the interpreter's lock.
std::variant<loan_request, keyword_problem, loan_refusal> judged_keywords(const keyword_pairs& pairs)
{
    // Held until the function returns, so nothing here may touch a Python object. The tuples for a
    // problem are built later by not_a_loan, once the lock is back.
    py::gil_scoped_release unlocked;
    keyword_line keywords(options_of(pairs), keyword_use::one_loan);
    return keyword_loan(keywords);
}

// The problem of a call whose loan is no loan, or none.
std::optional<py::tuple> not_a_loan(const std::variant<loan_request, keyword_problem, loan_refusal>& judged)
{
    if (const keyword_problem* wrong = std::get_if<keyword_problem>(&judged))
        return usage(*wrong);
    if (const loan_refusal* no = std::get_if<loan_refusal>(&judged))
        return refused(no->message, kind_name(no->kind), keyword_of(no->figure));
    return std::nullopt;
}

// The columns of a statement's CSV, its header first.
frame_columns read_back(const std::string& csv, const char* what)
{
    // The text before the first newline names the columns, and everything after it is rows.
    // schedule calls this with the interpreter's lock released, so it must work on C++ values
    // only; if it throws, the lock is taken again as the stack unwinds.
    const std::size_t header_end = csv.find('\n');
    frame_columns frame(header_names(std::string_view(csv).substr(0, header_end)));
    if (std::optional<std::string> unread = frame.read(std::string_view(csv).substr(header_end + 1)))
        throw std::runtime_error(std::string(what) + " reads back wrong: " + *unread);
    return frame;
}

// Works the loan out, writes the schedule as CSV in memory and reads that text back into columns,
// so the figures Python gets are the ones the CSV report prints. A refusal at any stage comes back
// as a tagged tuple, not as an exception; only CSV that does not read back throws.
py::tuple schedule(const keyword_pairs& pairs)
{
    auto stated = judged_keywords(pairs);
    if (std::optional<py::tuple> wrong = not_a_loan(stated))
        return *wrong;
    // Shared because work_out takes the pointer, while the loan is still needed afterwards to word
    // a refusal.
    auto loan = std::make_shared<const loan_request>(std::move(std::get<loan_request>(stated)));
    report_layout layout;
    layout.format = report_format::csv;
    // Both results are declared outside the block, so that the block fills them without the lock
    // and the Python tuples are built from them after it is taken back.
    std::optional<problem> failed;
    std::optional<frame_columns> frame;
    {
        py::gil_scoped_release unlocked;
        judged<worked_loan> worked = work_out(loan, needs_of(layout));
        if (const problem* wrong = std::get_if<problem>(&worked)) {
            failed = *wrong;
        } else {
            std::ostringstream text;
            write_worked(text, std::get<worked_loan>(worked), layout);
            frame = read_back(text.str(), "the schedule's CSV");
        }
    }
    if (failed)
        return work_refused(*failed, *loan, layout);
    // Dates are checked before any array is made; one out of range is reported as a usage problem,
    // with `unknown` false because no keyword's name was wrong.
    if (std::optional<std::string> beyond = first_date_beyond(*frame))
        return py::make_tuple("usage", *beyond, false);
    return py::make_tuple("columns", python_columns(*frame));
}

// The names of a tape's header, its summaries' or its schedules' rows.
std::vector<std::string> tape_header(rows_kind kind)
{
    std::ostringstream header;
    {
        output_buffer buffer(header);
        put_header(buffer, kind);
        // The buffer must be emptied into the stream before header.str() is read.
        buffer.flush_all();
    }
    std::string names = header.str();
    // Drops the line's end, which would otherwise become part of the last name.
    names.pop_back();
    return header_names(names);
}

// The summary of `loan` put in `records` as a tape's record is, without a
// name; or the problem of working it out.
template <booking books>
std::optional<problem> put_summary(const loan_request& loan, record_columns& records)
{
    // The record's type depends on the booking, which is known only at run time, so summary()
    // picks between the two instances of this template.
    judged<summary_record<books>> summary = summary_of<books>(loan);
    if (const problem* wrong = std::get_if<problem>(&summary))
        return *wrong;
    records.summary("", std::get<summary_record<books>>(summary));
    return std::nullopt;
}

py::tuple summary(const keyword_pairs& pairs)
{
    auto stated = judged_keywords(pairs);
    if (std::optional<py::tuple> wrong = not_a_loan(stated))
        return *wrong;
    const loan_request& loan = std::get<loan_request>(stated);
    // A tape's one row: its name and error are not given, and so not the dict's.
    frame_columns frame(tape_header(rows_kind::none));
    // The records are put straight into `frame`, which is read at the end, so `frame` must outlive
    // `records`.
    record_columns records(frame);
    std::optional<problem> failed;
    {
        py::gil_scoped_release unlocked;
        failed = loan.books() == booking::whole_cents
                     ? put_summary<booking::whole_cents>(loan, records)
                     : put_summary<booking::unrounded>(loan, records);
    }
    if (failed) {
        // Needed only for a refusal: the hint that work_refused adds depends on the layout, so it
        // is told that a summary was asked for.
        report_layout layout;
        layout.format = report_format::json;
        layout.summary = true;
        return work_refused(*failed, loan, layout);
    }
    // Asks for dates in days, where the schedule and the tapes use python_columns' default unit.
    return py::make_tuple("columns", python_columns(frame, date_unit::days));
}

// A tape's columns, one a loan, as `run` reads them into `taker`.
template <typename Run>
py::tuple tape_columns_of(const keyword_pairs& pairs, const std::string& file, int threads,
                          const std::optional<std::string>& rows, Run run)
{
    // Must live until `run` is done, as the line passed to it points into the strings kept here.
    keyword_line keywords(options_of(pairs), keyword_use::tape_defaults);
    if (keywords.problem())
        return usage(*keywords.problem());
    parsed_line& line = keywords.line();
    // The tape's settings are pointers to characters. The text from std::to_string is a temporary,
    // so without keep() the pointer would dangle as soon as the statement ends.
    line.tape.file = keywords.keep(file);
    line.tape.threads = keywords.keep(std::to_string(threads));
    if (rows)
        line.tape.rows = keywords.keep(*rows);
    line.layout.format = report_format::csv;
    // The file, threads and rows are set before this check so that it judges them along with the
    // keywords.
    if (std::optional<usage_error> wrong = combination_problem(line))
        return usage(keyword_problem{wrong->message, false});
    // std::get throws if rows_named gives back anything but a kind, so this comes only after the
    // combination has been checked.
    const rows_kind kind = std::get<rows_kind>(rows_named(line.tape.rows));
    column_taker taker(tape_header(kind), threads, kind == rows_kind::none);
    std::ostringstream out;
    std::ostringstream err;
    {
        // Reading and gathering both happen without the lock, so `run` must not touch Python
        // objects. gather() has to come before the taker's columns are used below.
        py::gil_scoped_release unlocked;
        run(line, out, err, taker);
        taker.gather();
    }
    // Any text in `err` makes the whole call "failed", and columns already read are dropped. This
    // is looked at before `unread`, so the tape's own message wins over a complaint about reading
    // back.
    if (!err.str().empty()) {
        std::string message = err.str();
        constexpr std::string_view program = "amortize: ";
        // rfind with position 0 only tests the start of the text: "amortize: no such row\n"
        // becomes "no such row", while the same word further on is left alone.
        if (message.rfind(program, 0) == 0)
            message.erase(0, program.size());
        while (!message.empty() && message.back() == '\n')
            message.pop_back();
        return py::make_tuple("failed", message);
    }
    if (taker.unread)
        throw std::runtime_error("the tape's CSV reads back wrong: " + *taker.unread);
    refuse_dates_beyond(taker.all());
    return py::make_tuple("columns", python_columns(taker.all()));
}

py::tuple tape_file(const std::string& path, const keyword_pairs& pairs, int threads,
                    const std::optional<std::string>& rows)
{
    return tape_columns_of(pairs, path, threads, rows,
                           [](const parsed_line& line, std::ostream& out, std::ostream& err,
                              tape_taker& taker) {
                               // The pointer closes the file on each way out, also when the run
                               // throws.
                               std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(
                                   std::fopen(line.tape.file, "rb"), &std::fclose);
                               if (!in) {
                                   // Writing to `err` is how a runner reports failure:
                                   // tape_columns_of turns the text into the "failed" tuple.
                                   tell(err, quoted(line.tape.file) + ": cannot be opened");
                                   return;
                               }
                               run_tape_from(in.get(), line.tape.file, line, out, err, &taker);
                           });
}

// Turns the frame's columns into CSV text in memory and runs it as if it were a tape file, so a
// frame goes through the same reader as a file. `rows` is the number of rows in the frame; which
// rows to return is `row_kind`, the argument tape_file calls `rows`.
py::tuple tape_frame(const std::vector<std::string>& names, const py::list& columns,
                     std::size_t rows, const keyword_pairs& pairs, int threads,
                     const std::optional<std::string>& row_kind)
{
    // The arrays stay alive, and their data where it is, through the call.
    std::vector<py::array> arrays;
    std::vector<frame_column_in> ins;
    for (const py::handle column : columns) {
        const auto pair = py::cast<py::tuple>(column);
        const auto kind = py::cast<std::string>(pair[0]);
        frame_column_in in;
        if (kind == "texts") {
            in.texts = py::cast<std::vector<std::optional<std::string>>>(pair[1]);
            // The cells are later fetched by row number without a bounds check, so a shorter
            // column would be read past its end.
            if (in.texts.size() != rows)
                throw std::invalid_argument("a column of another length");
        } else {
            py::array array = py::cast<py::array>(pair[1]);
            // put_frame_cell steps through the raw data one element a row. A slice such as every
            // second element has gaps between its values and would be read wrongly, so it is
            // refused here, as is an array of another length.
            if (array.ndim() != 1 || static_cast<std::size_t>(array.shape(0)) != rows ||
                !(array.flags() & py::array::c_style))
                throw std::invalid_argument("a column that is no contiguous vector of its rows");
            // The kind the caller names must also agree with the array's own element type, because
            // the cast below takes the bytes as they are and converts nothing.
            if (kind == "floats" && native(array.dtype(), 'f', sizeof(double))) {
                in.type = frame_column_in::kind::floats;
                in.floats = static_cast<const double*>(array.data());
            } else if ((kind == "wholes" || kind == "days") &&
                       native(array.dtype(), 'i', sizeof(std::int64_t))) {
                // Dates and whole numbers share the `wholes` pointer; only the type tells
                // put_frame_cell to turn nanoseconds into a date.
                in.type = kind == "days" ? frame_column_in::kind::days
                                         : frame_column_in::kind::wholes;
                in.wholes = static_cast<const std::int64_t*>(array.data());
            } else if (kind == "truths" && native(array.dtype(), 'b', sizeof(bool))) {
                in.type = frame_column_in::kind::truths;
                in.truths = static_cast<const bool*>(array.data());
            } else {
                throw std::invalid_argument("a column of a type it cannot read: " + kind);
            }
            // `ins` holds bare pointers into the array, and this reference is what keeps the data
            // there once the loop moves on.
            arrays.push_back(array);
        }
        ins.push_back(std::move(in));
    }
    std::string text;
    {
        // The columns' data is read through the pointers in `ins` alone, with no call into Python,
        // so the lock can be given up while the text is written.
        py::gil_scoped_release unlocked;
        text = frame_text(names, ins, rows, threads);
    }
    // "the frame" stands where a file's path would, so messages name it as the source.
    return tape_columns_of(pairs, "the frame", threads, row_kind,
                           [&](const parsed_line& line, std::ostream& out, std::ostream& err,
                               tape_taker& taker) {
                               // fmemopen reads the bytes of `text` in place, so the string must
                               // not change or go away until the run has ended; the lambda holds
                               // it by reference.
                               std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(
                                   fmemopen(text.data(), text.size(), "rb"), &std::fclose);
                               if (!in) {
                                   tell(err, "the frame cannot be read");
                                   return;
                               }
                               run_tape_from(in.get(), "the frame", line, out, err, &taker);
                           });
}

} // namespace

// pybind11/stl.h converts the arguments: `options` is a list of (name, value) pairs, and None for
// a value, for tape_file's `rows` or for `row_kind` arrives as an empty optional. The names in
// py::arg are the keywords Python callers may use, so renaming one breaks calls that pass it by
// name.
PYBIND11_MODULE(_amortize, module)
{
    module.doc() = "The loan's core: schedules, summaries and tapes as columns.";
    module.def("schedule", &schedule, py::arg("options"));
    module.def("summary", &summary, py::arg("options"));
    module.def("tape_file", &tape_file, py::arg("path"), py::arg("options"), py::arg("threads"),
               py::arg("rows"));
    module.def("tape_frame", &tape_frame, py::arg("names"), py::arg("columns"), py::arg("rows"),
               py::arg("options"), py::arg("threads"), py::arg("row_kind"));
}
