#pragma once

#include <optional>

#include "messages.h"
#include "options.h"
#include "request.h"

// What a payment history asks of a command line, each rule in one place.

// The usage problem of a history given more than once, or without a day
// count and the first payment's date; nothing otherwise.
std::optional<usage_error> paid_problem(const parsed_line& line);

// The history's file, where one is given, into `loan`: it is read, and its
// own problems found, only when the loan is worked out.
void judge_paid(const parsed_line& line, loan_request& loan);
