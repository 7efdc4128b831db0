#pragma once

#include <optional>

#include "loan_refusal.h"
#include "loan_terms.h"
#include "request.h"

// A home's figures: its price and down payment, which may give the amount
// borrowed, and what it costs besides the loan (taxes, insurance, dues and
// mortgage insurance), judged into the loan's request.

// Judges the price and the down payment, where given, into `loan`: the
// amount borrowed becomes the price less the down payment (an amount, or a
// percentage of the price rounded to the cent, halves away from zero), in
// whole cents in both books. The first problem, if any: a value that does
// not read, is below zero, or a down payment at or above the price.
std::optional<loan_refusal> judge_price_and_down(const loan_terms& terms, loan_request& loan);

// Judges the costs of a home into `loan`, whose amount is known (solved
// and booked): each yearly cost and the dues in cents from the digits
// typed, the mortgage insurance's premium (the amount in cents times its
// rate over the payments a year) and threshold (the price times the
// percentage), each rounded half away from zero. The first problem, if any.
std::optional<loan_refusal> judge_home_costs(const loan_terms& terms, loan_request& loan);
