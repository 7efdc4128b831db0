#include "apr.h"

#include <cmath>
#include <limits>

#include "cents.h"
#include "solve.h"

namespace {

constexpr double percent = 100.0;

// Payments summed in doubles miss `received` by rounding alone within this
// share of it: a loan whose payments add up to it so nearly costs nothing.
constexpr double rounding_share = 0x1p-30;

// The first rate from just above -100 % at which `worth`, falling as the
// rate grows, is no more than `received`; 0 where the payments add up to
// `received` but for rounding (the search would stop at the first of the
// tiny rates whose discount rounds to one, and state a rate such as -7e-14
// %). `worth` skips payments of zero, whose discount can be infinite near
// -100 %: a payment holiday must not make it NaN, which no comparison
// brackets.
template <typename Worth>
double rate_where_worth(double received, Worth worth)
{
    if (std::fabs(worth(0.0) - received) <= received * rounding_share)
        return 0.0;
    const double low = std::nextafter(-1.0, 0.0);
    return first_where(low, std::numeric_limits<double>::max(),
                       [&](double rate) { return !(worth(rate) > received); });
}

template <booking books>
std::optional<yearly_cost> cost_of_equal_periods(const loan_plan<money_of<books>>& plan,
                                                 const loan_figures& figures, double received)
{
    const double rate = rate_where_worth(received, [&plan](double rate) {
        const double discount = 1.0 / (1.0 + rate);
        double factor = 1.0;
        double sum = 0.0;
        period_rows<books> months(plan);
        period_row<money_of<books>> row;
        while (months.next(row)) {
            factor *= discount;
            if (row.payment != money_of<books>{})
                sum += units_of(row.payment) * factor;
        }
        return sum;
    });
    const int per_year = figures.basis.payments_per_year;
    return yearly_cost{
        rate * per_year * percent, std::expm1(per_year * std::log1p(rate)) * percent};
}

template <booking books>
std::optional<yearly_cost> cost_by_day(const loan_plan<money_of<books>>& plan,
                                       const loan_figures& figures, double received)
{
    const day_terms& terms = *figures.days;
    const unit_periods_back back = periods_back(terms.loan_date, terms.first_due, figures.basis);
    const double rate = rate_where_worth(received, [&](double rate) {
        const double discount = 1.0 / (1.0 + rate);
        double factor = std::pow(discount, back.whole) / (1.0 + back.fraction * rate);
        double sum = 0.0;
        period_rows<books> months(plan);
        period_row<money_of<books>> row;
        while (months.next(row)) {
            if (row.payment != money_of<books>{})
                sum += units_of(row.payment) * factor;
            factor *= discount;
        }
        return sum;
    });
    const double effective = rate_where_worth(received, [&](double rate) {
        const double growth = std::log1p(rate);
        double sum = 0.0;
        period_rows<books> months(plan);
        period_row<money_of<books>> row;
        while (months.next(row)) {
            if (row.payment != money_of<books>{})
                sum += units_of(row.payment) *
                       std::exp(-years_between(terms.loan_date, row.date) * growth);
        }
        return sum;
    });
    return yearly_cost{
        rate * figures.basis.payments_per_year * percent, effective * percent};
}

bool on_or_after(const civil_date& a, const civil_date& b)
{
    return day_number(a) >= day_number(b);
}

} // namespace

namespace {

// The months counted back from `due` (each step from its own day, clamped
// to the month's end) while not before `lent`, and the date reached.
struct months_back {
    int months = 0;
    civil_date reached{};
};

months_back count_months_back(const civil_date& lent, const civil_date& due)
{
    const rate_basis monthly;
    months_back back;
    // A first guess from the fields, then a step back where the day clamps.
    back.months = std::max(0, (due.year - lent.year) * months_per_year + (due.month - lent.month));
    while (back.months > 0 && !on_or_after(payment_date(due, 1 - back.months, monthly), lent))
        --back.months;
    back.reached = payment_date(due, 1 - back.months, monthly);
    return back;
}

// Whether 29 February lies in the days from `from` (counted) to `to` (not).
bool holds_leap_day(const civil_date& from, const civil_date& to)
{
    for (int year = from.year; year <= to.year; ++year) {
        if (!is_leap_year(year))
            continue;
        const civil_date leap_day{year, 2, 29};
        if (on_or_after(leap_day, from) && !on_or_after(leap_day, to))
            return true;
    }
    return false;
}

} // namespace

unit_periods_back periods_back(const civil_date& lent, const civil_date& first_due,
                               const rate_basis& basis)
{
    unit_periods_back back;
    const payment_frequency& frequency = basis.frequency();
    if (frequency.unit == apr_unit::days) {
        // Weeks or fortnights: whole ones first, the days left a fraction.
        const long long unit = frequency.unit_days;
        const long long days = std::max(0LL, day_number(first_due) - day_number(lent));
        back.whole = static_cast<int>(days / unit);
        back.fraction = static_cast<double>(days % unit) / static_cast<double>(unit);
        return back;
    }
    const months_back months = count_months_back(lent, first_due);
    const long long left = day_number(months.reached) - day_number(lent);
    if (frequency.unit == apr_unit::years) {
        // Whole years of twelve months; the months and days left a fraction.
        back.whole = months.months / months_per_year;
        back.fraction = static_cast<double>(months.months % months_per_year) / months_per_year +
                        static_cast<double>(left) / 365.0;
        return back;
    }
    // A month counts 30 days: the days are split into whole periods of 30
    // days a month of the period (15 for half a month) and a fraction, so
    // that a fraction of exactly one is a whole period.
    const long long unit = frequency.unit_days;
    const long long days = 30LL * months.months + left;
    back.whole = static_cast<int>(days / unit);
    back.fraction = static_cast<double>(days % unit) / static_cast<double>(unit);
    return back;
}

double years_between(const civil_date& lent, const civil_date& paid)
{
    const months_back months = count_months_back(lent, paid);
    const double year_days = holds_leap_day(lent, months.reached) ? 366.0 : 365.0;
    return months.months / 12.0 +
           static_cast<double>(day_number(months.reached) - day_number(lent)) / year_days;
}

template <booking books>
std::optional<yearly_cost> yearly_cost_of(const loan_plan<money_of<books>>& plan,
                                          const loan_figures& figures, double received)
{
    const std::optional<yearly_cost> cost = figures.days
                                                ? cost_by_day<books>(plan, figures, received)
                                                : cost_of_equal_periods<books>(plan, figures, received);
    if (!std::isfinite(cost->percent) || !std::isfinite(cost->effective_percent))
        return std::nullopt;
    return cost;
}

template std::optional<yearly_cost> yearly_cost_of<booking::unrounded>(const loan_plan<double>&,
                                                                       const loan_figures&, double);
template std::optional<yearly_cost> yearly_cost_of<booking::whole_cents>(
    const loan_plan<cent_count>&, const loan_figures&, double);
