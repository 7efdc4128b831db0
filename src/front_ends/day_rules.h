#pragma once

#include <optional>

#include "messages.h"
#include "options.h"
#include "request.h"

// What interest by the day asks of a command line, each rule in one place.

// The usage problem of a day count without the first payment's date, or of
// a loan date or a payoff without a day count; nothing else (the options that cannot go
// with these are option_rules' pairs).
std::optional<usage_error> day_count_problem(const parsed_line& line);

// With a day count, fills the loan's day terms: the convention, the first
// payment's date (`loan.start`, already read) and the loan date, as given or
// one period before the first payment. The problem of a loan date that is not
// a date, or not before the first payment.
std::optional<problem> judge_days(const parsed_line& line, loan_request& loan);

// Once the term is known: the payoff date, read into `loan.payoff`, if it
// lies from the loan date to the last payment; the problem if not.
std::optional<problem> judge_payoff(const parsed_line& line, loan_request& loan);
