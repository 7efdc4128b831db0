#pragma once

#include "loan_refusal.h"
#include "loan_terms.h"
#include "messages.h"
#include "request.h"

// Judges `terms` into the loan they state: every value checked, the figure
// left out solved from the payment, and, where asked, every amount booked
// in whole cents from its digits. The first refusal, in a fixed order: the
// figures, the home's price and down payment, the payment, the dates, the
// figure solved, the fees and the payoff; then the plan, the holidays, the
// refinance and the home's costs, whose months and shares need the term and
// the amount. A front end first holds the terms to their shapes and to what
// each needs of the others (two figures with a payment and three without, a
// day count with the first payment's date, a price with a down payment or
// mortgage insurance, the grammar of each plan value and of the refinance),
// and words what is wrong as its own (the command line as a usage error);
// terms that no front end held to them are refused here before anything
// else, never misread. The summary, the layout and a journal's words are no
// terms: the caller sets them on the loan.
judged<loan_request, loan_refusal> judge_loan(const loan_terms& terms);

// Whether a refusal of `term` comes from what judge_loan weighs after the
// figures, the dates and the payoff (the plan, the holidays, the refinance
// and the home's costs): a front end that judges words of its own between
// the two, as the command line does a journal's, tells its own first.
bool judged_after_figures(loan_term term);
