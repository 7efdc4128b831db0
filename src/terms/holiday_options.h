#pragma once

#include <optional>
#include <string>
#include <vector>

#include "loan_refusal.h"
#include "request.h"

// Judges the --holiday values (FROM[-TO]: payment numbers, or, with dates,
// YYYY-MM months from the first payment due in FROM's month to the last due
// in TO's) into the changes of `loan`, whose plan is judged already; the
// first problem, naming the option and its value: a month none of the
// term's, a range that runs backwards, holidays that overlap, one in an
// interest-only period, one where an extra or a lump is due, one at or after
// a balloon, or one that leaves no period after it to pay.
std::optional<loan_refusal> judge_holidays(const std::vector<std::string>& values,
                                           loan_request& loan);
