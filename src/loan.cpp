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

std::variant<double, payment_refusal> payment_of(const loan_figures& loan)
{
    const double annual_rate = loan.annual_rate();
    // Below this a month's interest is at least the whole balance, negative:
    // the balance would change sign every month instead of being repaid.
    if (!(1.0 + monthly_rate_of(annual_rate) > 0.0))
        return payment_refusal{figure::rate, "at a yearly rate of -1200 % or less a month's "
                                             "interest takes the whole balance or more; type a "
                                             "rate above -1200"};
    const double payment = monthly_payment(loan.amount, loan.years, annual_rate);
    if (std::isfinite(payment))
        return payment;
    const int longest = longest_term(annual_rate);
    if (longest == 0)
        return payment_refusal{figure::rate, "no monthly payment can be computed at this rate "
                                             "for any term; type a smaller rate"};
    if (loan.years > longest)
        return payment_refusal{figure::years,
                               "no monthly payment can be computed for a term this long at this "
                               "rate; the longest is " +
                                   std::to_string(longest) + " years"};
    return payment_refusal{figure::amount, "no monthly payment can be computed for an amount "
                                           "this large at this rate and term; type a smaller "
                                           "amount"};
}
