/*
 * Works out what a loan costs a year, as a nominal and an effective percentage, from its rows of
 * payments and the amount the borrower received. yearly_cost_of picks one of two calculations: by
 * equal periods, or by calendar dates when the loan's figures carry them. Both hand
 * rate_where_worth a function that discounts the payments at a trial rate, and it searches for the
 * rate at which they are worth what was received. The dated calculation gets its distances in time
 * from periods_back and years_between.
 */
#include "apr.h"

#include <cmath>
#include <limits>

#include "cents.h"
#include "solve.h"

namespace {

constexpr double percent = 100.0;

// The first rate from just above -100 % at which `worth`, falling as the
// rate grows, is no more than `received`; 0 where the payments add up to
// exactly `received` (the search would stop at the first of the tiny rates
// whose discount rounds to one, and state a rate such as -7e-14 %).
template <typename Worth>
double rate_where_worth(double received, Worth worth)
{
    if (worth(0.0) == received)
        return 0.0;
    // At exactly -1 the discount 1 / (1 + rate) would divide by zero, so the search starts at the
    // next double above it.
    const double low = std::nextafter(-1.0, 0.0);
    // Written as "not greater", so a worth that comes out as NaN counts as reached, while one that
    // overflows to infinity still counts as too high.
    return first_where(low, std::numeric_limits<double>::max(),
                       [&](double rate) { return !(worth(rate) > received); });
}

template <booking books>
std::optional<typename loan_report<books>::yearly_cost> cost_of_equal_periods(
    const loan_report<books>& loan, double received)
{
    // Each trial rate walks the rows again from the first one.
    const double rate = rate_where_worth(received, [&loan](double rate) {
        const double discount = 1.0 / (1.0 + rate);
        double factor = 1.0;
        double sum = 0.0;
        period_rows<books> months = loan.rows();
        period_row<money_of<books>> row;
        while (months.next(row)) {
            // Multiplied before it is used: the first payment lies one full period after the loan.
            factor *= discount;
            sum += units_of(row.payment) * factor;
        }
        return sum;
    });
    const int per_year = loan.request.figures.basis.payments_per_year;
    // A rate of 0.01 a month gives 12 % nominal and, compounded, about 12.68 % effective; log1p
    // and expm1 keep the digits of small rates.
    return typename loan_report<books>::yearly_cost{
        rate * per_year * percent, std::expm1(per_year * std::log1p(rate)) * percent};
}

// Needs figures.days to be set, which yearly_cost_of checks before calling.
template <booking books>
std::optional<typename loan_report<books>::yearly_cost> cost_by_day(
    const loan_report<books>& loan, double received)
{
    const loan_figures& figures = loan.request.figures;
    const day_terms& terms = *figures.days;
    const unit_periods_back back = periods_back(terms.loan_date, terms.first_due, figures.basis);
    const double rate = rate_where_worth(received, [&](double rate) {
        const double discount = 1.0 / (1.0 + rate);
        // This is already the first payment's factor, so the loop multiplies after use. Whole
        // periods compound and the odd fraction bears simple interest: 1 period and 0.5 at 0.01
        // give 1 / 1.01 / 1.005.
        double factor = std::pow(discount, back.whole) / (1.0 + back.fraction * rate);
        double sum = 0.0;
        period_rows<books> months = loan.rows();
        period_row<money_of<books>> row;
        while (months.next(row)) {
            sum += units_of(row.payment) * factor;
            factor *= discount;
        }
        return sum;
    });
    // A second search, whose unknown is itself a yearly rate: each payment is discounted by (1 +
    // rate) to the power of minus its years.
    const double effective = rate_where_worth(received, [&](double rate) {
        const double growth = std::log1p(rate);
        double sum = 0.0;
        period_rows<books> months = loan.rows();
        period_row<money_of<books>> row;
        while (months.next(row))
            sum += units_of(row.payment) * std::exp(-years_between(terms.loan_date, row.date) *
                                                    growth);
        return sum;
    });
    return typename loan_report<books>::yearly_cost{
        rate * figures.basis.payments_per_year * percent, effective * percent};
}

bool on_or_after(const civil_date& a, const civil_date& b)
{
    return day_number(a) >= day_number(b);
}

} // namespace

// Lent on 15 January with the first payment on 1 March, monthly: one whole period back is 1
// February, a second would pass the loan date, and the 17 days left make a fraction of 17/30.
unit_periods_back periods_back(const civil_date& lent, const civil_date& first_due,
                               const rate_basis& basis)
{
    unit_periods_back back;
    // payment_date counts periods back from the first payment's own day.
    while (on_or_after(payment_date(first_due, -back.whole, basis), lent))
        ++back.whole;
    const civil_date earliest = payment_date(first_due, 1 - back.whole, basis);
    // A month of the period counts 30 days, half a month 15, a week 7.
    const bool by_months = months_per_year % basis.payments_per_year == 0;
    // Four payments a year give 90 days, 26 give 14.
    const double unit = basis.semimonthly() ? 15.0
                        : by_months         ? 30.0 * (months_per_year / basis.payments_per_year)
                                            : 7.0 * (52 / basis.payments_per_year);
    back.fraction = static_cast<double>(day_number(earliest) - day_number(lent)) / unit;
    return back;
}

double years_between(const civil_date& lent, const civil_date& paid)
{
    const rate_basis monthly;
    int months = (paid.year - lent.year) * months_per_year + (paid.month - lent.month);
    // The difference of calendar months ignores the day, so it can be one too many: 15 January to
    // 1 March counts 2, but only 1 fits.
    if (months > 0 && !on_or_after(payment_date(paid, 1 - months, monthly), lent))
        --months;
    const civil_date reached = payment_date(paid, 1 - months, monthly);
    // In that example, 1/12 of a year plus 17/365.
    return months / 12.0 + static_cast<double>(day_number(reached) - day_number(lent)) / 365.0;
}

template <booking books>
std::optional<typename loan_report<books>::yearly_cost> yearly_cost_of(
    const loan_report<books>& loan, double received)
{
    const std::optional<typename loan_report<books>::yearly_cost> cost =
        loan.request.figures.days ? cost_by_day(loan, received)
                                  : cost_of_equal_periods(loan, received);
    // A search that ends near the largest double overflows once it is turned into a percentage;
    // that is reported as no cost at all.
    if (!std::isfinite(cost->percent) || !std::isfinite(cost->effective_percent))
        return std::nullopt;
    return cost;
}

// The template's body is in this source file, so callers elsewhere link to these two
// instantiations.
template std::optional<loan_report<booking::unrounded>::yearly_cost> yearly_cost_of(
    const loan_report<booking::unrounded>&, double);
template std::optional<loan_report<booking::whole_cents>::yearly_cost> yearly_cost_of(
    const loan_report<booking::whole_cents>&, double);
