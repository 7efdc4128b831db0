#include "totals.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "level_walk.h"

void rounding_bound::take(const period_row<double>& row)
{
    constexpr double u = unit;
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

// Powers and sums of a period's growth over a run of k periods: rho^k, the
// errors' growth G_k = sum of rho^i for i < k, and H_k = sum of G_i for i < k
// (what the interest of the run carries of them).
struct run_growth {
    double power = 1.0;
    double grown = 0.0;
    double carried = 0.0;
};

run_growth growth_over(double rho, int periods)
{
    run_growth run;
    for (int i = 0; i < periods; ++i) {
        run.carried += run.grown;
        run.grown += run.power;
        run.power *= rho;
    }
    return run;
}

} // namespace

double level_rounding_bound(double amount, double payment, double factor, long long periods)
{
    constexpr double unbounded = std::numeric_limits<double>::infinity();
    constexpr double u = 0x1p-53;
    const double r = std::fabs(factor);
    if (!(amount > 0.0) || !(payment > 0.0) || !std::isfinite(amount) ||
        !std::isfinite(payment) || !(1.0 + factor > 0.0) || !std::isfinite(factor) ||
        periods < 1)
        return unbounded;
    // The balance must fall in every period (with a margin for the doubles
    // of the payment): then every opening of a run is at most its first.
    if (factor >= 0.0 && !(payment > factor * amount * (1.0 + 1e-9)))
        return unbounded;
    // The sums of growth are worked out in doubles too, each a little short
    // of the exact at most: a relative margin over them all.
    constexpr double sums_margin = 1.0 + 1e-12;
    const double rho = (1.0 + factor) * (1.0 + 2.0 * u);
    constexpr int run_length = 16;
    const run_growth full = growth_over(rho, run_length);
    // Each row's balance lies within the walk's own bound of the exact one,
    // below half a cent wherever this bound is below it too; this one's
    // openings are the exact recurrence, within far less.
    constexpr double off_by = 0.01;
    double opening = amount; // the exact opening of the next period
    double balance = 0.0;    // the bound on the balance's error
    double terms = 0.0;      // on the errors of the figures summed
    double size = 0.0;       // on the sizes of the figures summed
    double running = 0.0;    // on size at every addition
    long long left = periods - 1; // the last period closes at zero: below
    while (left > 0) {
        const int length = left >= run_length ? run_length : static_cast<int>(left);
        const run_growth run = length == run_length ? full : growth_over(rho, length);
        const double largest = opening * (1.0 + 1e-12) + off_by;
        // A row adds its interest, its closing and its opening less the
        // payment, each at most the opening (or it and the payment), and
        // four roundings of the payment.
        const double added = u * ((2.0 + r) * largest + 6.0 * payment);
        const double interest_errors =
            sums_margin * r * (balance * run.grown + added * run.carried) + length * u * r * largest;
        // A row's payment, interest and principal come to twice the payment
        // where the interest is not below zero.
        const double row_size = factor >= 0.0 ? 2.0 * payment * (1.0 + 4.0 * u)
                                              : 2.0 * payment + 2.0 * r * largest;
        terms += 2.0 * interest_errors + length * u * (payment + r * largest);
        running += length * size + row_size * (static_cast<double>(length) * (length + 1) / 2.0);
        size += length * row_size;
        balance = sums_margin * (run.power * balance + added * run.grown);
        opening = run.power * opening - payment * run.grown;
        left -= length;
    }
    // The last period pays its opening and its interest and closes at zero.
    const double largest = std::max(opening, 0.0) * (1.0 + 1e-12) + off_by;
    const double paid = (1.0 + r) * largest;
    const double carried = rho * balance + u * (r * largest + largest + payment) + 4.0 * u * payment;
    const double payment_error = carried + u * paid;
    const double interest_error = r * balance + u * r * largest;
    const double principal_error = payment_error + interest_error + u * (paid + r * largest);
    terms += payment_error + interest_error + principal_error;
    size += paid + r * largest + (paid + r * largest);
    running += size;
    // What the walk itself rounds in adding up its bound.
    constexpr double walk_margin = 1.0 + 1e-8;
    return walk_margin * std::max({carried, principal_error, terms + u * running});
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

namespace {

// Whether the level loan of `plan`, without a plan of changes, over equal
// periods, whose first period is `first`, can print no figure that
// summarize() refuses.
template <booking books>
bool sound_from(const loan_plan<money_of<books>>& plan, const period_row<money_of<books>>& first)
{
    if (plan.changes != nullptr || plan.method != repayment::level || plan.days ||
        plan.home != nullptr)
        return false;
    const double periods = plan.term_periods;
    if constexpr (books == booking::unrounded) {
        // Below half a cent of error, every figure and sum is within cents
        // of the exact ones, each below the periods times the amount and
        // the payment: far inside the doubles.
        return periods * (plan.amount + plan.payment) < 0x1p900 &&
               level_rounding_bound(plan.amount, plan.payment, first.factor,
                                    plan.term_periods) < half_a_cent;
    } else {
        // The payment above the first period's interest and its rounding:
        // the balance falls every period, so no figure is above the amount
        // and the payment together, nor any sum of a column above the
        // periods times twice that.
        const auto amount = static_cast<double>(plan.amount);
        const auto payment = static_cast<double>(plan.payment);
        return amount > 0.0 && payment > 0.0 && first.factor >= 0.0 && first.factor <= 1.0 &&
               payment > first.factor * amount + 1.0 &&
               4.0 * (amount + payment) * periods < 0x1p62;
    }
}

} // namespace

template <booking books>
bool sound_without_walk(const loan_plan<money_of<books>>& plan)
{
    period_rows<books> months(plan);
    period_row<money_of<books>> first;
    return months.next(first) && sound_from<books>(plan, first);
}

namespace {

// The summary of a sound level loan whose first period is `first`, the rest
// of `months` summed by the level step alone, each sum added to in period
// order as the general walk adds to it.
template <booking books>
judged<loan_summary<money_of<books>>, schedule_fault>
level_summary(period_rows<books>& months, const period_row<money_of<books>>& first)
{
    using money = money_of<books>;
    loan_summary<money> summary;
    const auto take = [&summary](money payment, money interest, money principal) {
        ++summary.payments;
        summary.paid += payment;
        summary.interest += interest;
        summary.principal += principal;
    };
    take(first.payment, first.interest, first.principal);
    if (!months.walk_level(take))
        return schedule_fault::beyond_cents;
    summary.periods = summary.payments; // no holidays
    return summary;
}

} // namespace

template <booking books>
judged<loan_summary<money_of<books>>, schedule_fault>
summarize(const loan_plan<money_of<books>>& plan, row_extremes<money_of<books>>* extremes)
{
    using money = money_of<books>;
    using size_sum = std::conditional_t<books == booking::unrounded, double, std::uint64_t>;
    constexpr bool in_cents = books == booking::whole_cents;
    loan_summary<money> summary;
    size_sum sizes[3] = {};
    std::uint64_t home_sizes = 0; // of the totals, which bound the parts' sums
    period_rows<books> months(plan);
    period_row<money> row;
    rounding_bound rounding;
    year_row<money> year;
    bool waiting = months.next(row);
    // Where the loan is sound without its walk, the walk only sums.
    const bool sound = waiting && sound_from<books>(plan, row);
    // Nothing to check nor measure: the level step alone, without its rows.
    if (sound && extremes == nullptr && months.level_alone())
        return level_summary(months, row);
    for (; waiting; waiting = months.next(row)) {
        if (!sound) {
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
                return in_cents ? schedule_fault::beyond_cents
                                : schedule_fault::interest_not_finite;
            if (!add_size(sizes[2], row.principal))
                return in_cents ? schedule_fault::beyond_cents
                                : schedule_fault::principal_not_finite;
            // A total is the payment and the home's costs, these never below
            // zero: the sizes of the totals bound every sum of the costs too.
            if (plan.home != nullptr &&
                (!add_size(home_sizes, row.total) ||
                 !add_size(home_sizes, row.home.escrow() + row.home.pmi)))
                return schedule_fault::beyond_cents;
        }
        if (plan.home != nullptr) {
            summary.escrow += row.home.escrow();
            summary.pmi += row.home.pmi;
            summary.total += row.total;
            if (row.home.pmi_charged)
                ++summary.pmi_periods;
            else if (plan.home->pmi && summary.pmi_stops == 0)
                summary.pmi_stops = row.period;
        }
        summary.payments += is_payment_made(row) ? 1 : 0;
        ++summary.periods;
        summary.paid += row.payment;
        summary.interest += row.interest;
        summary.principal += row.principal;
        if (extremes == nullptr) {
            // Nothing to measure.
        } else if (!extremes->of_years) {
            extremes->take(row);
        } else {
            if (summary.periods > 1 && row.year != year.year) {
                extremes->take(year);
                year = year_row<money>();
            }
            year.year = row.year;
            add_to_year(year, row);
        }
    }
    if (months.overflowed())
        return schedule_fault::beyond_cents;
    if (extremes != nullptr && extremes->of_years && summary.periods > 0)
        extremes->take(year);
    return summary;
}

template bool sound_without_walk<booking::unrounded>(const loan_plan<double>&);
template bool sound_without_walk<booking::whole_cents>(const loan_plan<cent_count>&);

template judged<loan_summary<double>, schedule_fault>
summarize<booking::unrounded>(const loan_plan<double>&, row_extremes<double>*);
template judged<loan_summary<cent_count>, schedule_fault>
summarize<booking::whole_cents>(const loan_plan<cent_count>&, row_extremes<cent_count>*);
