#include "period_rows.h"

#include <algorithm>
#include <limits>
#include <type_traits>

namespace {

template <typename Money>
Money divided_among(Money money, int periods)
{
    if constexpr (std::is_same_v<Money, double>)
        return money / periods;
    else
        return divided_to_the_cent(money, periods);
}

} // namespace

// A holiday pays nothing: the period's interest is added to the balance.
template <booking books>
void period_rows<books>::next_holiday(row_type& row)
{
    row.scheduled = money{};
    row.payment = money{};
    row.extra = money{};
    if constexpr (books == booking::unrounded) {
        row.interest = balance_ * period_rate_;
        row.closing = row.opening + row.interest;
        // Zero less a zero interest is a zero of no sign.
        row.principal = row.interest == 0.0 ? 0.0 : -row.interest;
    } else {
        const std::optional<cent_count> interest = interest_in_cents(balance_);
        if (!interest || __builtin_add_overflow(row.opening, *interest, &row.closing)) {
            overflowed_ = true;
            return;
        }
        row.interest = *interest;
        row.principal = -*interest;
    }
}

namespace {

// A figure of either booking in whole cents, as printed.
std::optional<cent_count> in_cents(double units)
{
    return printed_cents(units);
}

std::optional<cent_count> in_cents(cent_count cents)
{
    return cents;
}

} // namespace

template <booking books>
void period_rows<books>::charge_home(row_type& row)
{
    const home_costs& costs = *home_;
    const int per_year = basis().payments_per_year;
    row.home.tax = yearly_share(costs.yearly_tax, in_year_, per_year);
    row.home.insurance = yearly_share(costs.yearly_insurance, in_year_, per_year);
    row.home.dues = yearly_share(costs.yearly_dues, in_year_, per_year);
    const std::optional<cent_count> opening = in_cents(row.opening);
    const std::optional<cent_count> payment = in_cents(row.payment);
    if (!opening || !payment) {
        overflowed_ = true;
        return;
    }
    pmi_on_ = pmi_on_ && *opening > costs.pmi_threshold;
    row.home.pmi_charged = pmi_on_;
    row.home.pmi = pmi_on_ ? costs.pmi_premium : 0;
    // Each part is at most a yearly figure, far inside 64 bits; the payment
    // may not be.
    if (__builtin_add_overflow(*payment, row.home.escrow() + row.home.pmi, &row.total))
        overflowed_ = true;
}

template <booking books>
void period_rows<books>::start_flat(money interest)
{
    flat_interest_ = interest;
    flat_part_ = divided_among(interest, term_ > 0 ? term_ : 1);
}

// A flat loan's interest was fixed when it was made: each payment carries an
// even part of it, the last what is left of it, and the balance falls by
// the rest of the payment.
template <booking books>
void period_rows<books>::next_flat(row_type& row)
{
    row.factor = 0.0;
    row.scheduled = scheduled_;
    row.extra = money{};
    if constexpr (books == booking::whole_cents) {
        // In cents the interest parts are the steps of its running total,
        // rounded: they add up to the interest exactly and none is below
        // zero, and the payment (see flat_payment) keeps every principal
        // part at zero or more. The last payment settles.
        __extension__ using wide = __int128;
        const auto share_to = [&](int period) {
            // Halves away from zero: a rate below zero has interest below zero.
            const wide whole = static_cast<wide>(flat_interest_) * period;
            const wide size = whole < 0 ? -whole : whole;
            const wide rounded = size / term_ + (2 * (size % term_) >= term_ ? 1 : 0);
            return static_cast<money>(whole < 0 ? -rounded : rounded);
        };
        if (period_ == last_period_) {
            row.interest = flat_interest_ - flat_paid_;
            row.payment = row.opening + row.interest;
            row.principal = row.opening;
            row.closing = money{};
        } else {
            row.interest = share_to(period_) - flat_paid_;
            row.payment = scheduled_;
            row.principal = row.payment - row.interest;
            row.closing = row.opening - row.principal;
        }
        flat_paid_ += row.interest;
        return;
    }
    // The parts are rounded apart: their principal can reach the balance a
    // period or two early, and that period settles both.
    settled_ = scheduled_ - flat_part_ >= row.opening;
    if (period_ == last_period_ || settled_) {
        row.interest = flat_interest_ - flat_paid_;
        row.payment = row.opening + row.interest;
        row.principal = row.opening;
        row.closing = money{};
    } else {
        row.interest = flat_part_;
        row.payment = scheduled_;
        row.principal = row.payment - row.interest;
        row.closing = row.opening - row.principal;
    }
    flat_paid_ += row.interest;
}

template <>
void period_rows<booking::whole_cents>::next_in_cents(row_type& row)
{
    cent_count due_now = 0;
    cent_count paid = 0;
    const std::optional<cent_count> interest = interest_in_cents(balance_);
    if (!interest || __builtin_add_overflow(row.opening, *interest, &due_now)) {
        overflowed_ = true;
        return;
    }
    row.interest = *interest;
    if (interest_only()) {
        row.scheduled = row.interest;
    } else if (method_ == repayment::equal_principal) {
        if (__builtin_add_overflow(scheduled_, row.interest, &row.scheduled)) {
            overflowed_ = true;
            return;
        }
    } else {
        row.scheduled = scheduled_;
    }
    if (__builtin_add_overflow(row.scheduled, prepaid_, &paid)) {
        overflowed_ = true;
        return;
    }
    settled_ = due_now <= paid || period_ == last_period_;
    if (settled_) {
        row.payment = due_now;
        row.principal = row.opening;
        row.closing = 0;
        row.extra = prepaid_part(row.payment, row.scheduled);
        return;
    }
    row.payment = paid;
    row.extra = prepaid_;
    if (__builtin_sub_overflow(row.payment, row.interest, &row.principal) ||
        __builtin_sub_overflow(row.opening, row.principal, &row.closing))
        overflowed_ = true;
}

template <booking books>
void period_rows<books>::rework_payment()
{
    if (method_ == repayment::equal_principal) {
        scheduled_ = divided_among(balance_, term_ - period_ + 1);
        return;
    }
    // Recasting by the day may rework after every period: the sums of the
    // periods left are kept from the end, not summed again each time.
    const bool kept_sums = periods_.by_day() && changes_ != nullptr && changes_->recast;
    if (kept_sums && (!sums_from_end_ || sums_from_end_->from() > period_ ||
                      !(sums_from_end_->annual_rate() == annual_rate_)))
        sums_from_end_.emplace(periods_, annual_rate_, period_, term_);
    if constexpr (books == booking::unrounded) {
        scheduled_ = kept_sums ? balance_ / sums_from_end_->from_period(period_)
                               : level_payment_over(periods_, balance_, annual_rate_, period_, term_);
    } else {
        const std::optional<cent_count> payment =
            kept_sums ? booked_from_estimate(periods_, balance_,
                                             units_of(balance_) / sums_from_end_->from_period(period_),
                                             rate_decimal_, period_, term_)
                      : booked_level_payment(periods_, balance_, annual_rate_, rate_decimal_,
                                             period_, term_);
        if (payment)
            scheduled_ = *payment;
        else
            overflowed_ = true;
    }
}

template <booking books>
void period_rows<books>::enter_changes()
{
    const loan_changes<money>& plan = *changes_;
    const int k = period_;
    bool rework = k == plan.interest_only + 1 && plan.interest_only > 0;
    rework = rework || (plan.recast && prepaid_before_);
    // A rate change reworks a level payment; an equal principal part stays.
    for (; rate_at_ < plan.rate_changes.size() && plan.rate_changes[rate_at_].period <= k;
         ++rate_at_) {
        set_rate(plan.rate_changes[rate_at_].rate_percent, plan.rate_changes[rate_at_].decimal);
        rework = rework || method_ == repayment::level;
    }
    // The period after a holiday pays again, a payment worked out anew.
    const bool after_holiday = holiday_;
    for (; holiday_at_ < plan.holidays.size() && plan.holidays[holiday_at_].to < k; ++holiday_at_)
        ;
    holiday_ = holiday_at_ < plan.holidays.size() && plan.holidays[holiday_at_].from <= k;
    rework = rework || (after_holiday && !holiday_);
    // The extras in range, summed in the order given.
    int next = std::numeric_limits<int>::max();
    extras_ = money{};
    for (const extra_payment<money>& extra : plan.extras) {
        if (extra.from <= k && k <= extra.to)
            extras_ += extra.amount;
        if (extra.from > k)
            next = std::min(next, extra.from);
        if (extra.to >= k)
            next = std::min(next, extra.to + 1);
    }
    prepaid_ = extras_;
    if (lump_at_ < plan.lumps.size() && plan.lumps[lump_at_].period == k) {
        money lumps = plan.lumps[lump_at_++].amount;
        for (; lump_at_ < plan.lumps.size() && plan.lumps[lump_at_].period == k; ++lump_at_)
            lumps += plan.lumps[lump_at_].amount;
        prepaid_ += lumps;
        next = std::min(next, k + 1); // the month after pays no lump
    }
    if (rework)
        rework_payment();
    if (lump_at_ < plan.lumps.size())
        next = std::min(next, plan.lumps[lump_at_].period);
    if (rate_at_ < plan.rate_changes.size())
        next = std::min(next, plan.rate_changes[rate_at_].period);
    if (plan.interest_only >= k)
        next = std::min(next, plan.interest_only + 1);
    if (plan.recast && prepaid_ > money{})
        next = std::min(next, k + 1);
    if (holiday_)
        next = std::min(next, k + 1);
    else if (holiday_at_ < plan.holidays.size())
        next = std::min(next, plan.holidays[holiday_at_].from);
    next_change_ = next == std::numeric_limits<int>::max() ? 0 : next;
}

template class period_rows<booking::unrounded>;
template class period_rows<booking::whole_cents>;
