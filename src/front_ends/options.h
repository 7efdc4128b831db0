#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "day_count.h"
#include "home_options.h"
#include "plan_options.h"
#include "request.h"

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
    const char* accounts = nullptr;  // a journal's: LOAN,INTEREST,PAYING
    const char* commodity = nullptr; // a journal's
    home_words home;
    std::vector<std::string_view> operands;
};

// Parses `argv` with getopt_long: options before, between or after the
// operands; a word such as -5 or -.5 is an operand; "--" ends the options.
// Records only the first problem, and goes on, so that --help and --version
// are seen wherever they stand.
parsed_line parse_command_line(int argc, char* argv[]);
