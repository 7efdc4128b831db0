#include "loan_periods.h"

#include <algorithm>
#include <cmath>
#include <limits>

civil_date loan_periods::due(int period) const
{
    return payment_date(days_->first_due, period, basis_);
}

civil_date loan_periods::opens(int period) const
{
    return period == 1 ? days_->loan_date : due(period - 1);
}

double loan_periods::factor(double annual_rate, int period) const
{
    if (!days_)
        return period_rate_of(annual_rate, basis_);
    return annual_rate * year_fraction(days_->convention, opens(period), due(period));
}

double discount_sum(const loan_periods& periods, double annual_rate, int first, int last)
{
    if (!periods.by_day()) {
        const double rate = periods.factor(annual_rate, first);
        return 1.0 / level_payment(1.0, rate, last - first + 1);
    }
    // Each period's dates follow from the one before: its due date is the
    // next one's start.
    const day_count convention = periods.days()->convention;
    civil_date from = periods.opens(first);
    double discount = 1.0;
    double sum = 0.0;
    for (int k = first; k <= last; ++k) {
        const civil_date to = periods.due(k);
        const double growth = 1.0 + annual_rate * year_fraction(convention, from, to);
        if (!(growth > 0.0))
            return std::numeric_limits<double>::quiet_NaN();
        discount /= growth;
        sum += discount;
        from = to;
    }
    return sum;
}

double level_payment_over(const loan_periods& periods, double balance, double annual_rate,
                          int first, int last)
{
    if (!periods.by_day())
        return level_payment(balance, periods.factor(annual_rate, first), last - first + 1);
    return balance / discount_sum(periods, annual_rate, first, last);
}

double longest_year_fraction(const loan_periods& periods, int first, int last)
{
    const day_count convention = periods.days()->convention;
    civil_date from = periods.opens(first);
    double longest = 0.0;
    for (int k = first; k <= last; ++k) {
        const civil_date to = periods.due(k);
        longest = std::max(longest, year_fraction(convention, from, to));
        from = to;
    }
    return longest;
}
