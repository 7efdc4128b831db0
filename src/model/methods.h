#pragma once

#include <optional>

#include "cents.h"
#include "loan.h"
#include "messages.h"
#include "plan.h"

// The closed forms of the loans that are not repaid in level payments.
//
// Equal principal: every period repays amount / n of principal, plus the
// period's interest on the balance; its first payment is amount / n +
// amount x r, r the rate per period.
// Flat: the interest is fixed when the loan is made, amount x yearly rate x
// the term in years (n / payments a year); every payment is (amount +
// interest) / n: amount / n + amount x yearly rate / payments a year.
// In whole cents each part is rounded half away from zero, and the last
// payment settles what is left.

// A method's name as typed: "equal-principal".
const char* method_name(repayment method);

// The principal part of every period of an equal-principal loan.
double principal_part(double amount, int periods);
cent_count principal_part(cent_count amount, int periods);

// The interest of a flat loan of `loan`'s figures; in cents, nothing where it
// does not fit 64 bits.
double flat_interest(const loan_figures& loan);
std::optional<cent_count> flat_interest(cent_count amount, const loan_figures& loan);

// A flat loan's payment in whole cents, for `periods` payments of `amount`
// and its flat `interest` (both zero or more): their sum over the periods,
// rounded half away from zero; rounded down instead where rounding up would
// leave the last payment less than its part of the interest. Nothing where
// the amount is less than a cent a payment: some principal part would then
// be below zero.
std::optional<cent_count> flat_payment(cent_count amount, cent_count interest, int periods);

// The rate per period that is added to 1 / n to give a method's first payment
// as a share of the amount: the rate per period (equal principal), or the
// yearly rate / payments a year (flat).
double first_share_rate(repayment method, const loan_figures& loan);

// What `payment`, a method's first payment, says of the figure left out of
// `loan` (whose other two are given): the amount, the yearly rate (in
// percent) or the term (rounded up to whole periods, so that the first
// payment is at most the one given); or why none.
judged<double> solve_method_amount(repayment method, double payment, const loan_figures& loan);
judged<double> solve_method_rate(repayment method, double payment, const loan_figures& loan);
// The fewest significant digits of `rate_percent`, a rate solved from a
// method's first `payment`, that give back that payment to the cent: the
// digits the rate is printed and booked with.
int method_rate_digits(repayment method, double rate_percent, double payment,
                       const loan_figures& loan);

judged<int> solve_method_term(repayment method, double payment, const loan_figures& loan);
