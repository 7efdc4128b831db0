#pragma once

#include <optional>

#include "messages.h"
#include "options.h"

// What interest by the day asks of a command line's words; what it asks of
// a loan's dates is loan_dates'.

// The usage problem of a day count without the first payment's date, or of
// a loan date or a payoff without a day count; nothing else (the options that cannot go
// with these are option_rules' pairs).
std::optional<usage_error> day_count_problem(const parsed_line& line);
