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
    case schedule_fault::beyond_precision:
        return "the figures of this loan cannot be carried to the cent without rounding: "
               "they could be off by half a cent or more; book it in whole cents with --cents";
    case schedule_fault::beyond_cents:
        break;
    }
    return "the figures of this loan do not fit whole cents in 64-bit integers; nothing is "
           "written";
}

void rounding_bound::take(const period_row<double>& row)
{
    constexpr double u = 0x1p-53; // the relative rounding of one operation
    constexpr double payment_roundings = 4.0;
    const double rate = row.factor; // the period's own, by the day too
    const bool last = row.closing == 0.0;
    const double interest = std::fabs(rate) * balance_ + u * std::fabs(row.interest);
    // (opening - paid) + interest; the last payment is opening + interest
    // and carries that error instead, the balance then being exactly zero.
    const double carried = std::fabs(1.0 + rate) * balance_ +
                           u * (std::fabs(row.interest) + std::fabs(row.closing) +
                                std::fabs(row.opening - row.payment)) +
                           payment_roundings * u * std::fabs(row.scheduled);
    const double payment = last ? carried + u * std::fabs(row.payment) : 0.0;
    const double principal = payment + interest + u * std::fabs(row.principal);
    balance_ = last ? 0.0 : carried;
    // Each sum: the errors of its terms, and a rounding of its running size
    // at every addition (the three sums' sizes together bound each one's).
    terms_ += payment + interest + principal;
    size_ += std::fabs(row.payment) + std::fabs(row.interest) + std::fabs(row.principal);
    running_sizes_ += size_;
    largest_ = std::max({largest_, carried, payment, interest, principal,
                         terms_ + u * running_sizes_});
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

} // namespace

template <booking books>
std::variant<loan_summary<money_of<books>>, schedule_fault> summarize(period_rows<books> months)
{
    using money = money_of<books>;
    using size_sum = std::conditional_t<books == booking::unrounded, double, std::uint64_t>;
    constexpr bool in_cents = books == booking::whole_cents;
    loan_summary<money> summary;
    size_sum sizes[3] = {};
    period_row<money> row;
    rounding_bound rounding;
    while (months.next(row)) {
        if constexpr (!in_cents) {
            if (!std::isfinite(row.opening) || !std::isfinite(row.closing))
                return schedule_fault::balance_not_finite;
            rounding.take(row);
            if (!(rounding.largest() < half_a_cent))
                return schedule_fault::beyond_precision;
        }
        if (!add_size(sizes[0], row.payment))
            return in_cents ? schedule_fault::beyond_cents : schedule_fault::paid_not_finite;
        if (!add_size(sizes[1], row.interest))
            return in_cents ? schedule_fault::beyond_cents : schedule_fault::interest_not_finite;
        if (!add_size(sizes[2], row.principal))
            return in_cents ? schedule_fault::beyond_cents : schedule_fault::principal_not_finite;
        summary.payments += is_payment_made(row) ? 1 : 0;
        ++summary.periods;
        summary.paid += row.payment;
        summary.interest += row.interest;
        summary.principal += row.principal;
    }
    if (months.overflowed())
        return schedule_fault::beyond_cents;
    return summary;
}

template std::variant<loan_summary<double>, schedule_fault>
summarize<booking::unrounded>(period_rows<booking::unrounded>);
template std::variant<loan_summary<cent_count>, schedule_fault>
summarize<booking::whole_cents>(period_rows<booking::whole_cents>);
