#pragma once

#include <optional>
#include <string>
#include <vector>

#include "messages.h"
#include "request.h"

// The options that change a loan's plan, as typed.
struct plan_words {
    std::vector<const char*> extras;       // AMOUNT[@FROM[-TO]]
    std::vector<const char*> lumps;        // AMOUNT@MONTH
    std::vector<const char*> rate_changes; // RATE@MONTH
    const char* interest_only = nullptr;   // MONTHS
    const char* balloon = nullptr;         // MONTH
    std::vector<const char*> holidays;     // FROM[-TO]
    bool recast = false;

    bool empty() const
    {
        return extras.empty() && lumps.empty() && rate_changes.empty() &&
               interest_only == nullptr && balloon == nullptr && holidays.empty() && !recast;
    }
};

// Judges the plan options of a loan whose figures are judged already, and
// fills its changes in the money of its booking; the first problem, if any:
// an amount or rate that cannot be used, a month outside the term, two rate
// changes in one month, and the like. Amounts in whole cents are rounded
// from the digits typed.
std::optional<problem> judge_plan(const plan_words& words, loan_request& loan);
