#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "day_count.h"
#include "history_file.h"
#include "home_options.h"
#include "request.h"

// The options that change a loan's plan, as typed.
struct plan_words {
    std::vector<const char*> extras;       // AMOUNT[@FROM[-TO]]
    std::vector<const char*> lumps;        // AMOUNT@MONTH
    std::vector<const char*> rate_changes; // RATE@MONTH
    const char* interest_only = nullptr;   // MONTHS
    const char* balloon = nullptr;         // MONTH
    std::vector<const char*> holidays;     // FROM[-TO]
    bool recast = false;

    bool empty() const
    {
        return extras.empty() && lumps.empty() && rate_changes.empty() &&
               interest_only == nullptr && balloon == nullptr && holidays.empty() && !recast;
    }
};

// The options of a tape of loans, as typed; null where not given.
struct tape_words {
    const char* file = nullptr;    // --tape: a file, or "-" for standard input
    const char* columns = nullptr; // NAME,NAME,...: the tape has no header
    const char* threads = nullptr; // how many work its loans
    const char* rows = nullptr;    // periods or years: the schedules' rows, not summaries
    bool no_header = false;        // the output's header is left out
    bool strict = false;           // the first refused loan stops the tape

    bool any() const
    {
        return file != nullptr || columns != nullptr || threads != nullptr || rows != nullptr ||
               no_header || strict;
    }
};

// The words of a command line, sorted into options and operands; nothing is
// judged but their shape.
struct parsed_line {
    std::optional<usage_error> problem; // the first thing wrong, for exit status 2
    bool help = false;
    bool version = false;
    report_layout layout;
    bool whole_cents = false;
    bool summary = false;
    rate_basis basis; // --frequency and --compounding
    plan_words plan;
    // Figures given by name, as typed; null where not given.
    const char* amount = nullptr;
    const char* rate = nullptr;
    const char* years = nullptr;
    const char* months = nullptr;
    const char* periods = nullptr; // the term in payments of any frequency
    const char* payment = nullptr;
    const char* fees = nullptr;
    const char* start = nullptr; // the first payment's date
    std::optional<day_count> convention; // interest by the day
    const char* loan_date = nullptr;     // the day the money is lent
    const char* payoff = nullptr;        // the day to settle the loan on
    repayment method = repayment::level;
    const char* paid = nullptr; // a payment history's file, or "-"
    int paid_given = 0;
    // How the history's file is laid out: its columns, as --history-columns
    // names them, and their dates.
    std::optional<history_column> history_date_column;
    std::optional<history_column> history_amount_column;
    std::optional<history_date_form> history_dates;
    bool history_no_header = false;
    const char* accounts = nullptr;  // a journal's: LOAN,INTEREST,PAYING
    const char* commodity = nullptr; // a journal's
    std::vector<const char*> compares; // another loan's words each, to compare with
    const char* refinance = nullptr;   // RATE,YEARS,COSTS@N
    const char* size = nullptr;        // a chart's, WIDTHxHEIGHT
    std::vector<int> given; // the code of every option given, in order
    home_words home;
    tape_words tape;
    std::vector<std::string_view> operands;
};

// Parses `argv` with getopt_long: options before, between or after the
// operands; a word such as -5 or -.5 is an operand; "--" ends the options.
// Records only the first problem, and goes on, so that --help and --version
// are seen wherever they stand.
parsed_line parse_command_line(int argc, char* argv[]);

// Takes `value` (null for an option without one) as the option of `code`
// gives it, its shape judged as on a command line: the first problem is
// noted in `line`. For a front end that gives options from words of its
// own; `code` is an option's, never getopt_long's '?' or ':'.
void take_option(int code, const char* value, parsed_line& line);

// Parses the words of another loan to compare with the one `main` states
// (argv[0] stands for the program, as in main's), by the same grammar: it
// takes main's --start and --cents unless it gives its own. Refuses, as a
// usage problem, an option that shapes no loan (the output's, a history, a
// payoff, a refinance, a comparison, a journal's, --help, --version).
parsed_line parse_alternative(int argc, char* argv[], const parsed_line& main);
