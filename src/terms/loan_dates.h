#pragma once

#include <optional>

#include "dates.h"
#include "loan_refusal.h"
#include "loan_terms.h"
#include "request.h"

// What a loan's dates must be, each rule in one place: interest by the day,
// the dates a report can hold, the payoff.

// The earliest date that every date of a report may hold: a year of four
// digits, or with `ledger_dates` the earliest one that both hledger and
// Ledger read.
inline civil_date earliest_date(bool ledger_dates)
{
    return {ledger_dates ? 1400 : 1, 1, 1};
}

// With a day count, fills the loan's day terms: the convention, the first
// payment's date (`loan.start`, already read) and the loan date, as given or
// one period before the first payment. The refusal of a loan date that is
// not a date, or not before the first payment.
std::optional<loan_refusal> judge_days(const loan_terms& terms, loan_request& loan);

// Every date a report may write, from the loan received (one period before
// the first payment, or on the loan date) to the last payment of the term,
// lies from earliest_date(`ledger_dates`) to 9999-12-31: nothing, or why
// not, naming --start.
std::optional<loan_refusal> judge_dates(const loan_request& loan, bool ledger_dates);

// Once the term is known: the payoff date, read into `loan.payoff`, if it
// lies from the loan date to the last payment (with a history, its payments
// judge it when they are read); the refusal if not.
std::optional<loan_refusal> judge_payoff(const loan_terms& terms, loan_request& loan);
