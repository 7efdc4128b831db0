#pragma once

#include <optional>

#include "loan_refusal.h"
#include "loan_terms.h"
#include "request.h"

// Judges the plan of `terms` (extras, lumps, rate changes, interest-only
// payments, a balloon, recasting) for a loan whose figures are judged
// already, and fills its changes in the money of its booking; the first
// refusal, if any: an amount or rate that cannot be used, a month outside
// the term, two rate changes in one month, and the like. Amounts in whole
// cents are rounded from the digits typed.
std::optional<loan_refusal> judge_plan(const loan_terms& terms, loan_request& loan);
