#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "messages.h"
#include "options.h"

// The values of the command line's named choices, and the options that
// cannot go together: each rule of the words in one place.

// The format that `name` names (table, csv, json, ledger, beancount); the usage
// message otherwise.
judged<report_format> format_named(std::string_view name);

// The method that `name` names (level, equal-principal, flat); the usage
// message otherwise.
judged<repayment> method_named(std::string_view name);

// The payments, or the compoundings, a year that `name` names; the usage
// message otherwise.
judged<int> frequency_named(std::string_view name);
judged<int> compounding_named(std::string_view name);

// The day count that `name` names; the usage message otherwise.
judged<day_count> convention_named(std::string_view name);

// An option, or a choice of one, as the pairs below name it, and whether a
// command line gives it.
struct option_given {
    const char* name; // as a message names it: "--method=flat"
    bool (*in)(const parsed_line& line);
};

// Two options that cannot go together, and why.
struct options_apart {
    option_given first;
    option_given second;
    const char* why;
};

// Every pair of options that cannot go together, in the order they are
// checked: a line that gives two pairs is told of the first. A new option's
// conflicts join by a row.
extern const options_apart apart_options[];
extern const std::size_t apart_option_count;

// The usage message of a pair: "--paid with --fees: ...", the same whichever
// of the two stands first on the line.
std::string apart_message(const options_apart& pair);

// The usage problem of the words of a loan to compare that give an option
// shaping no loan: the output's (-f, -y, -s), --paid, --payoff,
// --refinance, --compare itself, a journal's, --help or --version. Any
// other option is a loan's, those added later too.
std::optional<usage_error> alternative_problem(const parsed_line& alternative);

// The first pair of options that cannot go together, or an option missing
// what it needs: a journal without dates, and the needs of days (day_rules).
std::optional<usage_error> combination_problem(const parsed_line& line);
