#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "messages.h"
#include "options.h"

// The values of the command line's named choices, and the options that
// cannot go together: each rule of the words in one place.

// Sets `format` to the one `name` names (table, csv, json, ledger); the
// usage message otherwise.
std::optional<std::string> format_named(std::string_view name, report_format& format);

// Sets `method` to the one `name` names (level, equal-principal, flat); the
// usage message otherwise.
std::optional<std::string> method_named(std::string_view name, repayment& method);

// Sets the payments, or the compoundings, a year of `basis` to those `name`
// names; the usage message otherwise.
std::optional<std::string> frequency_named(std::string_view name, rate_basis& basis);
std::optional<std::string> compounding_named(std::string_view name, rate_basis& basis);

// The usage message of a day count of no such name.
std::string day_count_problem_of(std::string_view name);

// The first pair of options that cannot go together, or an option missing
// what it needs: two terms, a journal without dates, months of another
// frequency, and the rules of days (day_rules) and methods (method_rules).
std::optional<usage_error> combination_problem(const parsed_line& line);
