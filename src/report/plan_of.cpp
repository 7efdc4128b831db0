#include "plan_of.h"

#include <cmath>

#include "cents.h"
#include "fault_text.h"
#include "loan_math.h"
#include "methods.h"

namespace {

// The plan of a loan that is not level: the principal part of an
// equal-principal loan, or a flat loan's payment and interest.
template <booking books>
std::optional<problem> plan_method(const loan_request& request, loan_plan<money_of<books>>& plan)
{
    using money = money_of<books>;
    const loan_figures& figures = request.figures;
    plan.method = request.method;
    if (request.method == repayment::equal_principal) {
        if (std::optional<payment_refusal> refused = refuse_rate(figures.rate_percent, figures.basis))
            return problem{refused->problem};
        const int interest_only = plan.changes != nullptr ? plan.changes->interest_only : 0;
        plan.payment = principal_part(plan.amount, plan.term_periods - interest_only);
        // Below zero a period's interest lowers its payment, most where the
        // balance is largest, the whole amount: a payment below zero would be
        // money the lender pays, which no report books as a payment.
        const loan_periods periods = figures.periods();
        const auto below_zero = [&](double rate_percent) {
            const double annual = rate_percent * one_hundredth;
            const double factor =
                periods.by_day() ? annual * longest_year_fraction(periods, 1, plan.term_periods)
                                 : period_rate_of(annual, figures.basis);
            return rate_percent < 0.0 &&
                   units_of(plan.payment) + factor * units_of(plan.amount) < 0.0;
        };
        bool refused = below_zero(figures.rate_percent);
        if (plan.changes != nullptr) {
            for (const rate_change& change : plan.changes->rate_changes)
                refused = refused || below_zero(change.rate_percent);
        }
        if (refused)
            return problem{"at a rate this far below zero an equal-principal payment would be "
                           "below zero; type a larger rate"};
        return std::nullopt;
    }
    money interest{};
    money owed{};
    if constexpr (books == booking::whole_cents) {
        const std::optional<cent_count> fixed = flat_interest(plan.amount, figures);
        if (!fixed || __builtin_add_overflow(plan.amount, *fixed, &owed))
            return problem{fault_message(schedule_fault::beyond_cents)};
        interest = *fixed;
        const std::optional<cent_count> payment =
            flat_payment(plan.amount, interest, plan.term_periods);
        if (!payment)
            return problem{"a flat loan in whole cents repays at least a cent of the amount with "
                           "each payment; type a larger amount or a shorter term"};
        plan.payment = *payment;
    } else {
        interest = flat_interest(figures);
        owed = plan.amount + interest;
        plan.payment = owed / plan.term_periods;
        if (!std::isfinite(owed))
            return problem{fault_message(schedule_fault::interest_not_finite)};
    }
    if (!(owed > money{}))
        return problem{"at this flat rate the interest takes back the whole amount lent or more; "
                       "type a larger rate"};
    plan.flat_interest = interest;
    return std::nullopt;
}

// The level payment of `request`, unless another method or a payment given
// decides it.
judged<double> level_payment_of(const loan_request& request)
{
    if (request.payment || request.method != repayment::level)
        return request.payment.value_or(0.0);
    const auto payment = payment_of(request.figures, request.books());
    if (const payment_refusal* refusal = std::get_if<payment_refusal>(&payment))
        return problem{refusal->problem};
    return std::get<double>(payment);
}

template <booking books>
judged<loan_plan<money_of<books>>> plan_at(const loan_request& request, double level)
{
    using money = money_of<books>;
    const loan_changes<money>& changes = changes_of<books>(request);
    loan_plan<money> plan{money{}, request.figures.rate_percent, request.figures.term_periods(),
                          money{}, changes.empty() ? nullptr : &changes, request.figures.basis,
                          request.start, request.figures.days};
    if (request.home.charged())
        plan.home = &request.home.costs;
    if constexpr (books == booking::whole_cents) {
        plan.amount = request.amount_cents;
        plan.rate_decimal = request.figures.exact_rate();
        const loan_figures& figures = request.figures;
        const std::optional<cent_count> payment =
            request.payment ? std::optional<cent_count>(request.payment_cents)
            : request.method == repayment::level
                ? booked_level_payment(figures.periods(), plan.amount, figures.annual_rate(),
                                       *plan.rate_decimal, 1, plan.term_periods)
                : booked_payment(level);
        if (!payment)
            return problem{fault_message(schedule_fault::beyond_cents)};
        plan.payment = *payment;
    } else {
        plan.amount = request.figures.amount;
        plan.payment = level;
    }
    if (request.method != repayment::level) {
        if (std::optional<problem> refused = plan_method<books>(request, plan))
            return *refused;
    } else if (!request.payment && !changes.rate_changes.empty() &&
               changes.rate_changes.front().period == 1) {
        // A rate that changes in month 1 is the rate of every payment: the
        // loan's payment is the level one worked out at it.
        const rate_change& first = changes.rate_changes.front();
        const double annual = first.rate_percent * one_hundredth;
        const loan_periods periods = request.figures.periods();
        if constexpr (books == booking::whole_cents) {
            const std::optional<cent_count> payment = booked_level_payment(
                periods, plan.amount, annual,
                first.decimal ? *first.decimal : decimal_rate::nearest(first.rate_percent), 1,
                plan.term_periods);
            if (!payment)
                return problem{fault_message(schedule_fault::beyond_cents)};
            plan.payment = *payment;
        } else {
            plan.payment = level_payment_over(periods, plan.amount, annual, 1, plan.term_periods);
            if (!std::isfinite(plan.payment) || !(plan.payment > 0.0))
                return problem{"no payment can be computed at the rate from month 1 for a term "
                               "this long; type a smaller rate or a shorter term"};
        }
    }
    return plan;
}

} // namespace

template <booking books>
judged<loan_plan<money_of<books>>> plan_of(const loan_request& request)
{
    const judged<double> level = level_payment_of(request);
    if (const problem* refused = std::get_if<problem>(&level))
        return *refused;
    return plan_at<books>(request, std::get<double>(level));
}

template judged<loan_plan<double>> plan_of<booking::unrounded>(const loan_request&);
template judged<loan_plan<cent_count>> plan_of<booking::whole_cents>(const loan_request&);
