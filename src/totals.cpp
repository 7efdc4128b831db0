#include "totals.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

const char* fault_message(schedule_fault fault)
{
    switch (fault) {
    case schedule_fault::balance_not_finite:
        return "the balance grows beyond any number that can be printed; nothing is written";
    case schedule_fault::paid_not_finite:
        return "the sum of the payments grows beyond any number that can be printed; nothing "
               "is written";
    case schedule_fault::interest_not_finite:
        return "the sum of the interest grows beyond any number that can be printed; nothing "
               "is written";
    case schedule_fault::principal_not_finite:
        return "the sum of the principal grows beyond any number that can be printed; nothing "
               "is written";
    case schedule_fault::beyond_cents:
        break;
    }
    return "the figures of this loan do not fit whole cents in 64-bit integers; nothing is "
           "written";
}

namespace {

// The sum of the sizes of a column's figures so far: it bounds every sum of
// them that a report prints, a year's or the whole loan's, whatever the signs.
bool add_size(double& sizes, double value)
{
    sizes += std::fabs(value);
    return std::isfinite(sizes);
}

bool add_size(std::uint64_t& sizes, cent_count value)
{
    sizes += magnitude(value); // below 2^63 each: no wrap before the check fails
    return sizes <= static_cast<std::uint64_t>(std::numeric_limits<cent_count>::max());
}

template <typename Money>
void widen(figure_range<Money>& range, Money value, bool first)
{
    if (first) {
        range.lowest = range.highest = value;
    } else {
        range.lowest = std::min(range.lowest, value);
        range.highest = std::max(range.highest, value);
    }
}

template <typename Money>
void take_year(loan_summary<Money>& summary, const year_row<Money>& year, bool first)
{
    summary.last_year = year.year;
    summary.most_payments_in_a_year = std::max(summary.most_payments_in_a_year, year.payments);
    const Money figures[] = {year.paid, year.interest, year.principal, year.closing};
    for (int column = 0; column < 4; ++column)
        widen(summary.years[column], figures[column], first);
}

} // namespace

template <booking books>
std::variant<loan_summary<money_of<books>>, schedule_fault> summarize(loan_months<books> months,
                                                                     bool measure)
{
    using money = money_of<books>;
    using size_sum = std::conditional_t<books == booking::unrounded, double, std::uint64_t>;
    constexpr bool in_cents = books == booking::whole_cents;
    loan_summary<money> summary;
    size_sum sizes[3] = {};
    year_row<money> year;
    month_row<money> row;
    while (months.next(row)) {
        if constexpr (!in_cents) {
            if (!std::isfinite(row.opening) || !std::isfinite(row.closing))
                return schedule_fault::balance_not_finite;
        }
        if (!add_size(sizes[0], row.payment))
            return in_cents ? schedule_fault::beyond_cents : schedule_fault::paid_not_finite;
        if (!add_size(sizes[1], row.interest))
            return in_cents ? schedule_fault::beyond_cents : schedule_fault::interest_not_finite;
        if (!add_size(sizes[2], row.principal))
            return in_cents ? schedule_fault::beyond_cents : schedule_fault::principal_not_finite;
        const bool first = summary.payments == 0;
        ++summary.payments;
        summary.paid += row.payment;
        summary.interest += row.interest;
        summary.principal += row.principal;
        if (!measure)
            continue;
        const money figures[] = {row.opening, row.payment, row.interest, row.principal,
                                 row.closing};
        for (int column = 0; column < 5; ++column)
            widen(summary.months[column], figures[column], first);

        if (row.year != year.year && year.payments > 0) {
            take_year(summary, year, summary.last_year == 0);
            year = year_row<money>();
        }
        year.year = row.year;
        ++year.payments;
        year.paid += row.payment;
        year.interest += row.interest;
        year.principal += row.principal;
        year.closing = row.closing;
    }
    if (months.overflowed())
        return schedule_fault::beyond_cents;
    if (year.payments > 0)
        take_year(summary, year, summary.last_year == 0);
    return summary;
}

template std::variant<loan_summary<double>, schedule_fault>
summarize<booking::unrounded>(loan_months<booking::unrounded>, bool);
template std::variant<loan_summary<cent_count>, schedule_fault>
summarize<booking::whole_cents>(loan_months<booking::whole_cents>, bool);
