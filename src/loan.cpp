#include "loan.h"

#include <cmath>

const char* figure_name(figure which)
{
    switch (which) {
    case figure::amount:
        return "the loan amount";
    case figure::rate:
        return "the interest rate";
    case figure::years:
        break;
    }
    return "the number of years";
}

std::optional<payment_refusal> refuse_rate(double rate_percent, const rate_basis& basis)
{
    // Below this a period's interest is at least the whole balance, negative:
    // the balance would change sign every period instead of being repaid.
    const double rate = period_rate_of(rate_percent * one_hundredth, basis);
    if (1.0 + rate > 0.0)
        return std::nullopt;
    if (basis.monthly() && basis.compounds_per_year == 0)
        return payment_refusal{figure::rate, "at a yearly rate of -1200 % or less a month's "
                                             "interest takes the whole balance or more; type a "
                                             "rate above -1200"};
    return payment_refusal{figure::rate, "at this yearly rate a period's interest takes the "
                                         "whole balance or more; type a larger rate"};
}

std::variant<double, payment_refusal> payment_of(const loan_figures& loan)
{
    const double annual_rate = loan.annual_rate();
    if (std::optional<payment_refusal> refused = refuse_rate(loan.rate_percent, loan.basis))
        return *refused;
    const int months = loan.term_periods();
    const double payment = level_payment(loan.amount, loan.period_rate(), months);
    if (std::isfinite(payment))
        return payment;
    const int longest = loan.basis.monthly() && loan.basis.compounds_per_year == 0
                            ? longest_months(annual_rate)
                            : longest_periods(loan.period_rate());
    if (longest == 0)
        return payment_refusal{figure::rate, "no monthly payment can be computed at this rate "
                                             "for any term; type a smaller rate"};
    if (months > longest) {
        // A term given in years is answered in years.
        const bool in_years = loan.months == 0;
        return payment_refusal{figure::years,
                               "no monthly payment can be computed for a term this long at this "
                               "rate; the longest is " +
                                   std::to_string(in_years
                                                      ? longest / loan.basis.payments_per_year
                                                      : longest) +
                                   (in_years ? " years" : " months")};
    }
    return payment_refusal{figure::amount, "no monthly payment can be computed for an amount "
                                           "this large at this rate and term; type a smaller "
                                           "amount"};
}
