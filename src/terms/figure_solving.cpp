#include "figure_solving.h"

#include <algorithm>
#include <utility>
#include <variant>

#include "cents.h"
#include "fault_text.h"
#include "methods.h"
#include "solve.h"
#include "totals.h"

void set_term(loan_figures& figures, int periods)
{
    const int per_year = figures.basis.payments_per_year;
    figures.given_periods = periods;
    figures.years = periods % per_year == 0 ? periods / per_year : 0;
}

namespace {

loan_refusal no_solution(problem why)
{
    return loan_refusal{std::move(why.message), refusal_kind::no_payment, loan_term::none};
}

loan_refusal no_amount()
{
    return loan_refusal{"solving from a payment needs an amount borrowed above zero",
                        refusal_kind::below_zero, loan_term::none};
}

// Works out the figure left out of a loan that is not level, from its first
// payment and the two given, in closed form.
std::optional<loan_refusal> solve_by_method(figure missing, double payment, loan_request& loan)
{
    loan_figures& given = loan.figures;
    if (missing == figure::amount) {
        const auto amount = solve_method_amount(loan.method, payment, given);
        if (const problem* refused = std::get_if<problem>(&amount))
            return no_solution(*refused);
        given.amount = std::get<double>(amount);
        loan.solved = solved_figure::amount;
        return std::nullopt;
    }
    if (!(given.amount > 0.0))
        return no_amount();
    if (missing == figure::rate) {
        const auto rate = solve_method_rate(loan.method, payment, given);
        if (const problem* refused = std::get_if<problem>(&rate))
            return no_solution(*refused);
        given.rate_percent = std::get<double>(rate);
        if (std::optional<payment_refusal> refused = refuse_rate(given.rate_percent, given.basis))
            return no_solution(problem{refused->problem});
        loan.rate_digits = method_rate_digits(loan.method, given.rate_percent, payment, given);
        given.rate_decimal = decimal_rate::with_digits(given.rate_percent, loan.rate_digits);
        loan.solved = solved_figure::rate;
        return std::nullopt;
    }
    const auto term = solve_method_term(loan.method, payment, given);
    if (const problem* refused = std::get_if<problem>(&term))
        return no_solution(*refused);
    set_term(given, std::get<int>(term));
    loan.solved = solved_figure::term;
    return std::nullopt;
}

} // namespace

std::optional<loan_refusal> solve_missing(figure missing, double payment, loan_request& loan)
{
    if (loan.method != repayment::level)
        return solve_by_method(missing, payment, loan);
    loan_figures& loan_figures = loan.figures;
    if (missing == figure::amount) {
        const auto amount = solve_amount(payment, loan_figures.rate_percent,
                                         loan_figures.term_periods(), loan_figures.periods());
        if (const problem* refused = std::get_if<problem>(&amount))
            return no_solution(*refused);
        loan_figures.amount = std::get<double>(amount);
        loan.solved = solved_figure::amount;
        return std::nullopt;
    }
    if (!(loan_figures.amount > 0.0))
        return no_amount();
    if (missing == figure::rate) {
        const int months = loan_figures.term_periods();
        const auto rate =
            solve_rate(loan_figures.amount, payment, months, loan_figures.periods());
        if (const problem* refused = std::get_if<problem>(&rate))
            return no_solution(*refused);
        loan_figures.rate_percent = std::get<double>(rate);
        loan.rate_digits = digits_to_give_back(loan_figures.rate_percent, loan_figures.amount,
                                               payment, months, loan_figures.periods());
        // Whole cents book the rate as printed: typed again, it gives the
        // same schedule.
        loan_figures.rate_decimal =
            decimal_rate::with_digits(loan_figures.rate_percent, loan.rate_digits);
        loan.solved = solved_figure::rate;
        return std::nullopt;
    }
    const auto term = solve_term(loan_figures.amount, payment, loan_figures.rate_percent,
                                 loan_figures.periods());
    if (const problem* refused = std::get_if<problem>(&term))
        return no_solution(*refused);
    set_term(loan_figures, std::get<int>(term));
    loan.solved = solved_figure::term;
    return std::nullopt;
}

// Books `amount` as the loan's: above zero and fitting 64-bit cents, with the
// figures holding the double nearest it.
std::optional<loan_refusal> book_amount(std::optional<cent_count> amount, loan_request& loan)
{
    if (!amount)
        return loan_refusal{fault_message(schedule_fault::beyond_cents), refusal_kind::beyond_cents,
                            loan_term::amount};
    if (*amount <= 0)
        return loan_refusal{"booking in whole cents needs an amount borrowed above zero",
                            refusal_kind::below_zero, loan_term::amount};
    loan.amount_cents = *amount;
    loan.figures.amount = units_of(*amount);
    return std::nullopt;
}

// A solved figure, booked: the amount rounded to the cent, and a term the
// payments the booked loan makes (a last payment may settle a few cents
// over, or the closed form's fraction may be a rounding the cents absorb).
std::optional<loan_refusal> book_solved(loan_request& loan)
{
    if (loan.solved == solved_figure::amount)
        return book_amount(cents_of(loan.figures.amount), loan);
    if (loan.solved == solved_figure::term && loan.method == repayment::level) {
        // Where not even the whole amount's interest comes to half a cent, no
        // period's does: the payments are counted, not walked.
        const std::optional<cent_count> most_interest =
            round_product(loan.amount_cents, loan.figures.period_rate());
        if (!loan.figures.days && most_interest == cent_count{0}) {
            const cent_count payments =
                loan.amount_cents / loan.payment_cents +
                (loan.amount_cents % loan.payment_cents != 0 ? 1 : 0);
            set_term(loan.figures, static_cast<int>(std::min<cent_count>(
                                       payments, loan.figures.term_periods())));
            return std::nullopt;
        }
        // The booked loan's own payments: its cents may take a few more
        // than the unrounded term, so the walk may go past it, to a bound
        // where a payment that still does not settle it is refused.
        const int solved = loan.figures.term_periods();
        const int bound = static_cast<int>(
            std::min<long long>(most_periods, 2LL * solved + 100LL * loan.figures.basis.payments_per_year));
        loan_plan<cent_count> plan{loan.amount_cents, loan.figures.rate_percent,
                                   bound,       loan.payment_cents,
                                   nullptr,     loan.figures.basis,
                                   loan.start,  loan.figures.days};
        plan.rate_decimal = loan.figures.exact_rate();
        period_rows<booking::whole_cents> months(plan);
        period_row<cent_count> row;
        int payments = 0;
        bool settled = false;
        while (months.next(row)) {
            ++payments;
            settled = row.payment <= plan.payment;
        }
        if (months.overflowed())
            return loan_refusal{fault_message(schedule_fault::beyond_cents), refusal_kind::beyond_cents,
                            loan_term::amount};
        if (!settled)
            return loan_refusal{"in whole cents this payment does not repay the loan within " +
                                    std::to_string(bound) + " payments; type a larger payment",
                                refusal_kind::no_payment, loan_term::payment};
        set_term(loan.figures, payments);
    }
    return std::nullopt;
}

