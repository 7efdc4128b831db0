#pragma once

#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "options.h"
#include "request.h"

// What a command line asks for, every word of it checked: the help, the
// version, a loan to write in a layout, or a tape of loans.
struct command_request {
    enum class kind { help, version, loan, tape };
    kind what = kind::loan;
    loan_request loan;
    report_layout layout;
    std::vector<loan_request> alternatives; // to compare with `loan`, in order
    parsed_line tape; // a tape's words, which point into the arguments
};

// Why a command line cannot be run: its message (one line, without the
// program's name) and its exit status, 2 for words that cannot be parsed,
// 1 for a loan that cannot be worked out.
struct command_refusal {
    int status = 2;
    std::string message;
};

// Reads and judges the arguments of a command line; writes nothing.
judged<command_request, command_refusal> read_command_line(int argc, char* argv[]);

// Where `loan`, refused in `layout` for a term typed in years, would be taken
// as the same number of months ("200000 6.5 360" means 360 months more often
// than 360 years), the hint that says so, to end its message; nothing
// otherwise, or where a plan's months, a history or a payoff were judged
// against the term in years.
std::string months_instead(const loan_request& loan, const report_layout& layout);

// Runs the program for the arguments of its command line: the whole schedule
// of the loan that its operands state, written to `out` at once; --help and
// --version. Reads no input. Puts every message on `err`. Returns the exit
// status: 0 when all was written, 1 for a loan that cannot be written (or a
// failed write), 2 for a command line that cannot be parsed.
int run_command_line(int argc, char* argv[], std::ostream& out, std::ostream& err);
