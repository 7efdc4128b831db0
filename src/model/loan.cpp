#include "loan.h"

#include <cmath>

#include "frequencies.h"
#include "totals.h"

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

namespace {

// Whether every figure of the level loan `loan` is carried to the cent
// unrounded: its payment finite, and its rounding bound below half a cent.
bool carried_to_the_cent(const loan_figures& loan)
{
    loan_plan<double> plan;
    plan.amount = loan.amount;
    plan.rate_percent = loan.rate_percent;
    plan.term_periods = loan.term_periods();
    plan.payment = level_payment_over(loan.periods(), loan.amount, loan.annual_rate(), 1,
                                      plan.term_periods);
    plan.basis = loan.basis;
    plan.days = loan.days;
    if (loan.days)
        plan.start = loan.days->first_due;
    if (!std::isfinite(plan.payment))
        return false;
    period_rows<booking::unrounded> months(plan);
    rounding_bound rounding;
    period_row<double> row;
    if (!months.next(row))
        return true;
    // Equal periods bound their errors without a walk, nearly always.
    if (!loan.days &&
        level_rounding_bound(plan.amount, plan.payment, row.factor, plan.term_periods) < half_a_cent)
        return true;
    do {
        rounding.take(row);
        if (!(rounding.largest() < half_a_cent))
            return false;
    } while (months.next(row));
    return true;
}

loan_figures over(const loan_figures& loan, int periods)
{
    loan_figures shorter = loan;
    shorter.years = 0;
    shorter.given_periods = periods;
    return shorter;
}

// The longest term, from 0 to `upper` periods, that `works`: the terms that
// work are the ones below a single bound.
template <typename Works>
int longest_that(int upper, Works works)
{
    int good = 0;
    int bad = upper + 1;
    while (bad - good > 1) {
        const int middle = good + (bad - good) / 2;
        (works(middle) ? good : bad) = middle;
    }
    return good;
}

// A term given in years is answered in years.
int in_words_of_the_term(const loan_figures& loan, int periods)
{
    return loan.given_periods == 0 ? periods / loan.basis.payments_per_year : periods;
}

// The refusal of a term longer than `longest` periods, the longest that
// works (at least one whole year, where the term is given in years); `why`
// says what goes wrong past it.
payment_refusal too_long(const loan_figures& loan, int longest, const std::string& why)
{
    return payment_refusal{figure::years,
                           why + "; the longest is " +
                               std::to_string(in_words_of_the_term(loan, longest)) +
                               (loan.given_periods == 0 ? std::string(" years")
                                                 : std::string(" ") +
                                                       period_noun(loan.basis.monthly()) + "s")};
}

// Where not even the shortest term that can be given is carried to the
// cent: the amount is too large, or, where that term of a single currency
// unit is not carried either, the rate.
payment_refusal too_large(const loan_figures& loan)
{
    loan_figures unit = over(loan, loan.given_periods == 0 ? loan.basis.payments_per_year : 1);
    unit.amount = 1.0;
    if (!carried_to_the_cent(unit))
        return payment_refusal{figure::rate, "the figures of a loan at this rate could be off "
                                             "by half a cent or more for any term; type a "
                                             "smaller rate"};
    return payment_refusal{figure::amount, "the figures of a loan this large could be off by "
                                           "half a cent or more; type a smaller amount"};
}

// The longest term below `upper` periods whose figures are carried to the
// cent, or the refusal where no term that can be given is.
judged<int, payment_refusal> longest_carried(const loan_figures& loan, int upper)
{
    const int longest = longest_that(upper, [&loan](int n) {
        return carried_to_the_cent(over(loan, n));
    });
    if (in_words_of_the_term(loan, longest) == 0)
        return too_large(loan);
    return longest;
}

// By the day, the level payment sums the periods' own factors: a rate is
// refused where the longest period's interest would take the whole balance;
// a payment that is not a figure, for what makes it so.
judged<double, payment_refusal> payment_by_day(const loan_figures& loan)
{
    const loan_periods periods = loan.periods();
    const int last = loan.term_periods();
    const double rate = loan.annual_rate();
    if (rate < 0.0 && !(1.0 + rate * longest_year_fraction(periods, 1, last) > 0.0))
        return payment_refusal{figure::rate, "at this yearly rate a period's interest takes the "
                                             "whole balance or more; type a larger rate"};
    const double payment = level_payment_over(periods, loan.amount, rate, 1, last);
    if (std::isfinite(payment) && payment > 0.0)
        return payment;
    if (rate > 0.0)
        return payment_refusal{figure::rate, "no payment can be computed at this rate; type a "
                                             "smaller rate"};
    return payment_refusal{figure::years, "no payment can be computed for a term this long at "
                                          "this rate; type a shorter term"};
}

} // namespace

judged<double, payment_refusal> payment_of(const loan_figures& loan, booking books)
{
    if (loan.days)
        return payment_by_day(loan);
    if (std::optional<payment_refusal> refused = refuse_rate(loan.rate_percent, loan.basis))
        return *refused;
    const int periods = loan.term_periods();
    const double payment = level_payment(loan.amount, loan.period_rate(), periods);
    if (std::isfinite(payment))
        return payment;
    const bool monthly = loan.basis.monthly();
    const std::string no_payment =
        monthly ? "no monthly payment can be computed" : "no payment can be computed";
    int longest = monthly && loan.basis.compounds_per_year == 0
                      ? longest_months(loan.annual_rate())
                      : longest_periods(loan.period_rate());
    if (longest == 0)
        return payment_refusal{figure::rate, no_payment + " at this rate for any term; type a "
                                                          "smaller rate"};
    if (periods <= longest)
        return payment_refusal{figure::amount, no_payment + " for an amount this large at this "
                                                            "rate and term; type a smaller "
                                                            "amount"};
    if (books == booking::unrounded) {
        const auto carried = longest_carried(loan, longest);
        if (const payment_refusal* refused = std::get_if<payment_refusal>(&carried))
            return *refused;
        longest = std::get<int>(carried);
    } else if (in_words_of_the_term(loan, longest) == 0) {
        return payment_refusal{figure::rate, no_payment + " at this rate for any term of a "
                                                          "year or more; type a smaller rate"};
    }
    return too_long(loan, longest, no_payment + " for a term this long at this rate");
}

std::optional<payment_refusal> refuse_imprecise(const loan_figures& loan)
{
    if (carried_to_the_cent(loan))
        return std::nullopt;
    const auto carried = longest_carried(loan, loan.term_periods() - 1);
    if (const payment_refusal* refused = std::get_if<payment_refusal>(&carried))
        return *refused;
    return too_long(loan, std::get<int>(carried),
                    "the figures of a loan this long at this rate could be off by half a cent "
                    "or more");
}

std::optional<payment_refusal> refuse_rate_for_any_term(const loan_figures& loan, booking books)
{
    // The shortest term the loan's words allow is the cheapest to work out,
    // and a rate that no term can take refuses it too.
    const loan_figures shortest =
        over(loan, loan.given_periods == 0 ? loan.basis.payments_per_year : 1);
    const auto payment = payment_of(shortest, books);
    const payment_refusal* refused = std::get_if<payment_refusal>(&payment);
    if (refused != nullptr && refused->to_change == figure::rate)
        return *refused;
    // Unrounded, a rate at which not even a single currency unit is carried
    // to the cent over the shortest term is refused for every term.
    if (refused == nullptr && books == booking::unrounded && !loan.days) {
        const payment_refusal any_amount = too_large(loan);
        if (any_amount.to_change == figure::rate)
            return any_amount;
    }
    return std::nullopt;
}
