#pragma once

#include <optional>

#include "cents.h"
#include "loan_refusal.h"
#include "messages.h"
#include "request.h"

// Solving the figure a loan's terms leave out, and booking what is solved.

// Sets the term of `figures` to `periods` payments, in whole years where it is.
void set_term(loan_figures& figures, int periods);

// Works out the `missing` figure of `loan` from `payment` and the two given:
// a level loan's by its solvers, another method's in closed form. A refusal
// concerns the payment and the figures together: no one term.
std::optional<loan_refusal> solve_missing(figure missing, double payment, loan_request& loan);

// Books `amount` as the loan's: above zero and fitting 64-bit cents, with the
// figures holding the double nearest it.
std::optional<loan_refusal> book_amount(std::optional<cent_count> amount, loan_request& loan);

// A solved figure, booked in whole cents: the amount rounded to the cent, and
// a term the payments the booked loan makes.
std::optional<loan_refusal> book_solved(loan_request& loan);
