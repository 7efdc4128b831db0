#pragma once

#include <optional>
#include <string>

#include "loan_refusal.h"
#include "messages.h"
#include "request.h"

// --refinance=RATE,YEARS,COSTS@N: after payment N the balance is borrowed
// again. N is a payment's number or, with --start, YYYY-MM: the last payment
// due in that month.

// The usage problem of a value of the wrong shape: not three parts parted by
// commas before one '@', a part left empty, or a full date for N.
std::optional<usage_error> refinance_shape_problem(const char* value);

// Judges the value of --refinance into `loan.refinance`, for a loan whose
// figures and plan are judged already: the rate and the years by the
// figures' own grammar, the costs as an amount of zero or more, N a payment
// of the term before its last. The problem of a figure that cannot be used,
// or of a plan event after payment N (its refinance would drop it).
std::optional<loan_refusal> judge_refinance(const std::optional<std::string>& value,
                                            loan_request& loan);
