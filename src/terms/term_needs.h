#pragma once

#include <optional>

#include "loan_refusal.h"

// What a term needs of the others, each rule said once, in the words of the
// options that give them: the command line refuses a term given without
// what it needs as words wrongly put (exit status 2), and judge_loan
// refuses terms that no front end held to these rules in the same words.

// Which of the terms that need others are given.
struct given_terms {
    bool start = false;
    bool day_count = false;
    bool loan_date = false;
    bool payoff = false;
    bool price = false;
    bool down = false;
    bool pmi = false;
    bool pmi_until = false;
};

// The first term given without what it needs, its message and the term:
// a home's first (a down payment or mortgage insurance without the price,
// the share of the price without mortgage insurance's rate), then
// interest by the day's (a day count without the first payment's date, a
// loan date or a payoff without a day count); nothing where none is.
std::optional<loan_refusal> unmet_need(const given_terms& given);

// The home's rules of unmet_need alone, and interest by the day's alone, for
// a front end that checks other rules between the two.
std::optional<loan_refusal> unmet_home_need(const given_terms& given);
std::optional<loan_refusal> unmet_day_need(const given_terms& given);
