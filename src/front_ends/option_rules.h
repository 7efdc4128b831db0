#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "messages.h"
#include "apart_options.h"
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

// The usage problem of the words of a loan to compare that give an option
// shaping no loan: the output's (-f, -y, -s), --paid, --payoff,
// --refinance, --compare itself, a journal's, --help or --version. Any
// other option is a loan's, those added later too.
std::optional<usage_error> alternative_problem(const parsed_line& alternative);

// The first pair of options that cannot go together, or an option missing
// what it needs: a journal without dates, and the needs of days (day_rules).
// `terms` are the line's (terms_of), for a caller that makes them anyway.
std::optional<usage_error> combination_problem(const parsed_line& line);
std::optional<usage_error> combination_problem(const parsed_line& line, const loan_terms& terms);
