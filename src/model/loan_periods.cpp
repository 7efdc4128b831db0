/*
 * Turns a loan's dates and yearly rate into per-period growth factors, and from those into level
 * payments. Equal periods share one factor and go to a closed form; by the day, a period_walk
 * steps through the due dates and supplies each span's year fraction, which the discount sums
 * multiply up. A payment in whole cents starts from the resulting double, and exact decimal
 * arithmetic is tried only where that double lies too near a half cent.
 */
#include "loan_periods.h"

#include <algorithm>
#include <cmath>
#include <limits>

// Reads the day terms without checking them, so it may be called only where by_day() holds; the
// same goes for opens() and for a period_walk.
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

// Starts one period before `first`, so the first next() lands on it. from_day_ is worked out from
// from_, which relies on from_ being declared earlier in the class.
period_walk::period_walk(const loan_periods& periods, int first)
    : periods_(periods), period_(first - 1), from_(periods.opens(first)),
      from_day_(day_number(from_)), first_due_day_(day_number(periods.days()->first_due)),
      days_apart_(days_apart(periods.basis())),
      actual_days_(counts_calendar_days(periods.days()->convention))
{
}

void period_walk::next()
{
    ++period_;
    // Payments a week or two apart are counted in days; others fall on a day
    // of the month, and the days to them are those left in the months from
    // the last due date, less those left after this one's day. The 30/360
    // kinds count from the dates alone.
    long long due_day = 0;
    if (days_apart_ > 0) {
        // Counted from the first due date, not from the previous one: with payments 14 days apart,
        // period 3 falls 28 days after it. Widened before multiplying so a long term cannot
        // overflow int.
        due_day = first_due_day_ + static_cast<long long>(period_ - 1) * days_apart_;
        due = date_of_day(due_day);
    } else {
        due = periods_.due(period_);
        // The loan date may lie at any distance from the first due date, so the first period takes
        // its day number directly.
        if (actual_days_ && period_ == 1) {
            due_day = day_number(due);
        } else if (actual_days_) {
            // From 31 January to 28 February this starts at 28 - 31 = -3 and adds January's 31
            // days, giving 28. The loop ends only if the due date's month is not before the
            // starting one.
            long long days = due.day - from_.day;
            for (civil_date at = from_; at.year != due.year || at.month != due.month;) {
                days += days_in_month(at.year, at.month);
                at.month = at.month == 12 ? 1 : at.month + 1;
                at.year += at.month == 1 ? 1 : 0;
            }
            due_day = from_day_ + days;
        }
    }
    span = span_between(periods_.days()->convention, from_, due, due_day - from_day_);
    from_ = due;
    from_day_ = due_day;
}

// With two periods that each grow by 1.01 this adds 1/1.01 and 1/1.01², about 1.9704. The division
// by growth accumulates, so every later payment is discounted by all the periods before it. An
// empty range gives 0.
double discount_sum(const loan_periods& periods, double annual_rate, int first, int last)
{
    period_walk walk(periods, first);
    double discount = 1.0;
    double sum = 0.0;
    for (int k = first; k <= last; ++k) {
        walk.next();
        const double growth = 1.0 + annual_rate * walk.span.year_fraction;
        if (!(growth > 0.0))
            return std::numeric_limits<double>::quiet_NaN();
        discount /= growth;
        sum += discount;
    }
    return sum;
}

discount_sums_from_end::discount_sums_from_end(const loan_periods& periods, double annual_rate,
                                               int from, int last)
    : periods_(periods), annual_rate_(annual_rate), from_(from), last_(last)
{
    const long long count = static_cast<long long>(last) - from + 1;
    if (count <= 0)
        return;
    // For 360 periods the root rounds up to 19, which makes 19 blocks, the last one of 18 periods.
    block_size_ = std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count)))));
    const auto blocks = static_cast<std::size_t>((count + block_size_ - 1) / block_size_);
    // The extra entry stays 0: it is the sum after the last period, from which the last block
    // starts.
    block_sums_.assign(blocks + 1, 0.0);
    // Back to front, because each block needs the sum of the one after it. The loop ends with
    // block 0 held, ready for the first forward request.
    for (std::size_t block = blocks; block-- > 0;) {
        fill_block(block);
        block_sums_[block] = sums_.front();
    }
}

void discount_sums_from_end::fill_block(std::size_t block)
{
    const long long first = from_ + static_cast<long long>(block) * block_size_;
    const long long end = std::min<long long>(last_, first + block_size_ - 1);
    sums_.resize(static_cast<std::size_t>(end - first + 1));
    period_walk walk(periods_, static_cast<int>(first));
    // The walk can only go forward and the recurrence only backward, so the growths are stored
    // first and then overwritten in place by the sums.
    for (double& growth : sums_) {
        walk.next();
        growth = 1.0 + annual_rate_ * walk.span.year_fraction;
    }
    double after = block_sums_[block + 1];
    for (auto at = sums_.rbegin(); at != sums_.rend(); ++at) {
        const double growth = *at;
        // A NaN carries into the sums of all earlier periods, since they include this one; sums
        // starting after it are unaffected.
        after = growth > 0.0 ? (1.0 + after) / growth : std::numeric_limits<double>::quiet_NaN();
        *at = after;
    }
    held_ = block;
}

double discount_sums_from_end::from_period(int first)
{
    if (first > last_ || block_sums_.empty())
        return 0.0;
    const auto offset = static_cast<std::size_t>(first - from_);
    const std::size_t block = offset / static_cast<std::size_t>(block_size_);
    // Going forward, a block is refilled at most once, on entering it.
    if (block != held_)
        fill_block(block);
    return sums_[offset % static_cast<std::size_t>(block_size_)];
}

double level_payment_over(const loan_periods& periods, double balance, double annual_rate,
                          int first, int last)
{
    // Equal periods have the same factor, so that of `first` stands for the whole range.
    if (!periods.by_day())
        return level_payment(balance, periods.factor(annual_rate, first), last - first + 1);
    return balance / discount_sum(periods, annual_rate, first, last);
}

std::optional<cent_count> booked_level_payment(const loan_periods& periods, cent_count balance,
                                               double annual_rate, const decimal_rate& rate,
                                               int first, int last)
{
    return booked_from_estimate(periods, balance,
                                level_payment_over(periods, units_of(balance), annual_rate,
                                                   first, last),
                                rate, first, last);
}

std::optional<cent_count> booked_from_estimate(const loan_periods& periods, cent_count balance,
                                               double estimate, const decimal_rate& rate,
                                               int first, int last)
{
    // Counted in 64 bits so that the + 1 cannot overflow.
    const long long count = static_cast<long long>(last) - first + 1;
    // At 0 % the compounding takes no power: the payment is exact too.
    if ((!periods.exact_parts() && !rate.is_zero()) || !near_half_cent(estimate, count))
        return booked_payment(estimate);
    std::optional<cent_count> exact;
    if (!periods.by_day()) {
        exact = rate.level_payment(balance, periods.equal_part(), count);
    } else if (count <= static_cast<long long>(decimal_rate::most_parts)) {
        std::vector<year_part> parts;
        parts.reserve(static_cast<std::size_t>(count));
        period_walk walk(periods, first);
        for (int k = first; k <= last; ++k) {
            walk.next();
            parts.push_back(walk.span.part);
        }
        exact = rate.level_payment(balance, parts);
    }
    // Where no exact result was obtained, as with more than most_parts periods by the day, the
    // rounded estimate stands.
    return exact ? exact : booked_payment(estimate);
}

// A negative yearly rate shrinks the balance most over the longest span, so checking that one
// covers the range. An empty range gives 0.
double longest_year_fraction(const loan_periods& periods, int first, int last)
{
    period_walk walk(periods, first);
    double longest = 0.0;
    for (int k = first; k <= last; ++k) {
        walk.next();
        longest = std::max(longest, walk.span.year_fraction);
    }
    return longest;
}
