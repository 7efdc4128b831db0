#pragma once

#include <optional>
#include <string>

#include "messages.h"
#include "options.h"
#include "request.h"

// Where the three figures of a loan come from: by name, or from the operands
// in the order AMOUNT, RATE, YEARS, skipping those given by name. With
// --payment exactly two must be given, the third is solved; without it, all
// three. The usage problem if not, or if an operand is left over.
std::optional<usage_error> figures_problem(const parsed_line& line);

// A sum of money that an option gives (`what` names it in a message: "the
// fees"): the amount's grammar, and above zero, or with `zero_too` zero or
// more.
judged<double> judge_money(const char* word, const char* what, bool zero_too);

// Judges the figures (every operand as a number first, in order, then the
// figures by name, the payment and the fees), solves the missing one, and
// fills `loan`; the first problem, if any. Leaves the plan and the booking's
// amounts to the caller.
std::optional<problem> judge_figures(const parsed_line& line, loan_request& loan);

// A sum of money that an option gives, by the amount's grammar: above zero,
// or with `zero_too` zero or more. `what` names it in a message: "the fees".
judged<double> judge_money(const char* word, const char* what, bool zero_too);
