#pragma once

#include <optional>
#include <string>
#include <variant>

#include "loan_math.h"
#include "loan_periods.h"
#include "messages.h"
#include "period_rows.h"

// The three figures that state a loan, in the order the dialogue asks them.
enum class figure { amount, rate, years };

// What a figure is, for a message: "the loan amount", ...
const char* figure_name(figure which);

// A loan's figures as the user gave them.
struct loan_figures {
    double amount = 0.0;
    double rate_percent = 0.0; // 6.5 for 6.5 %
    int years = 0;  // the term in whole years, or 0 where it is not whole years
    int given_periods = 0; // the term in payment periods where it was given so, or 0
    rate_basis basis; // how often it pays and compounds
    std::optional<day_terms> days; // interest by the day, if so
    // The rate as the exact decimal whole cents book: its digits as typed,
    // or as printed where it was solved; none: the shortest decimal of
    // `rate_percent`.
    std::optional<decimal_rate> rate_decimal;

    decimal_rate exact_rate() const
    {
        return rate_decimal ? *rate_decimal : decimal_rate::nearest(rate_percent);
    }

    double annual_rate() const { return rate_percent * one_hundredth; }
    double period_rate() const { return period_rate_of(annual_rate(), basis); }
    loan_periods periods() const { return loan_periods(basis, days); }
    // The term in payment periods: in months for a monthly loan.
    int term_periods() const { return given_periods > 0 ? given_periods : years * basis.payments_per_year; }
};

// Why a loan has no payment, and the figure to change for one.
struct payment_refusal {
    figure to_change;
    std::string problem; // one line, without the program's name
};

// The level payment of `loan`, or why there is none: a rate at which a
// period's interest would take the whole balance or more (1 + r <= 0), a
// term too long for its rate (the message gives the longest that works), a
// rate at which no term works, or an amount too large. Never a payment that
// is not finite. In unrounded books a term "works" only where its figures
// are carried to the cent as well (see rounding_bound), so that no limit a
// message names is itself refused.
judged<double, payment_refusal> payment_of(const loan_figures& loan,
                                           booking books = booking::unrounded);

// Where the level loan `loan`, paying its level payment unrounded, could print a
// figure off by half a cent or more (see rounding_bound): why, and what to
// change: the term (naming the longest that is carried), the rate where no
// whole year is, or the amount where not even one period is.
std::optional<payment_refusal> refuse_imprecise(const loan_figures& loan);

// The refusal of `loan`'s rate where no term can take it (a period's
// interest taking the whole balance, or no payment for even the shortest
// term), worked out over the shortest term: its time does not grow with
// the loan's term.
std::optional<payment_refusal> refuse_rate_for_any_term(const loan_figures& loan,
                                                        booking books = booking::unrounded);

// The refusal of a rate at which a period's interest takes the whole balance
// or more, if `rate_percent` is one.
std::optional<payment_refusal> refuse_rate(double rate_percent,
                                           const rate_basis& basis = rate_basis());
