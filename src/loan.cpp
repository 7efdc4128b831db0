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

std::optional<payment_refusal> refuse_rate(double rate_percent)
{
    // Below this a month's interest is at least the whole balance, negative:
    // the balance would change sign every month instead of being repaid.
    if (1.0 + monthly_rate_of(rate_percent * one_hundredth) > 0.0)
        return std::nullopt;
    return payment_refusal{figure::rate, "at a yearly rate of -1200 % or less a month's "
                                         "interest takes the whole balance or more; type a "
                                         "rate above -1200"};
}

std::variant<double, payment_refusal> payment_of(const loan_figures& loan)
{
    const double annual_rate = loan.annual_rate();
    if (std::optional<payment_refusal> refused = refuse_rate(loan.rate_percent))
        return *refused;
    const int months = loan.term_months();
    const double payment =
        level_payment(loan.amount, monthly_rate_of(annual_rate), months);
    if (std::isfinite(payment))
        return payment;
    const int longest = longest_months(annual_rate);
    if (longest == 0)
        return payment_refusal{figure::rate, "no monthly payment can be computed at this rate "
                                             "for any term; type a smaller rate"};
    if (months > longest) {
        // A term given in years is answered in years.
        const bool in_years = loan.months == 0;
        return payment_refusal{figure::years,
                               "no monthly payment can be computed for a term this long at this "
                               "rate; the longest is " +
                                   std::to_string(in_years ? longest / months_per_year
                                                           : longest) +
                                   (in_years ? " years" : " months")};
    }
    return payment_refusal{figure::amount, "no monthly payment can be computed for an amount "
                                           "this large at this rate and term; type a smaller "
                                           "amount"};
}
