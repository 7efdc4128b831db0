#pragma once

#include <optional>
#include <string>

#include "loan_refusal.h"
#include "loan_terms.h"
#include "messages.h"
#include "request.h"

// A sum of money a term gives (`what` names it in a message: "the fees"):
// the amount's grammar, and above zero, or with `zero_too` zero or more. A
// refusal concerns `term`.
judged<double, loan_refusal> judge_money(const std::string& word, const char* what, bool zero_too,
                                         loan_term term);

// Judges the figures of `terms` (the amount, the rate and the term in that
// order, then the price and the down payment, the payment, the dates, the
// figure left out solved, and the fees), and fills `loan`; the first
// refusal, if any. Leaves the plan and a home's costs to the caller.
std::optional<loan_refusal> judge_figures(const loan_terms& terms, loan_request& loan);
