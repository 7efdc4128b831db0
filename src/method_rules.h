#pragma once

#include <optional>

#include "messages.h"
#include "options.h"

// What a way of repaying asks of a command line, each rule in one place: the
// usage problem of a flat loan with a plan option, a day count or a
// compounding (its interest is fixed when the loan is made: prepaying it
// needs rebate rules this program does not model); of an equal-principal
// payment to solve from by the day, with interest-only periods or with
// holidays; and of a payment to solve from with holidays. Nothing otherwise.
std::optional<usage_error> method_problem(const parsed_line& line);
