/*
 * Works out a loan one period at a time, on members that carry its balance, rate and level payment
 * from period to period. enter_changes applies what the plan changes in the current period, has
 * rework_payment level the payment again where that is needed, and leaves in next_change_ the next
 * period with something to apply. next_in_cents splits a payment into interest, principal and
 * prepayment, reading the scheduled_ and prepaid_ that the other two set. An amount that does not
 * fit sets overflowed_.
 */
#include "period_rows.h"

#include <algorithm>
#include <limits>

template <>
void period_rows<booking::whole_cents>::next_in_cents(row_type& row)
{
    cent_count due_now = 0;
    cent_count paid = 0;
    const std::optional<cent_count> interest = round_product(balance_, period_rate_);
    if (!interest || __builtin_add_overflow(row.opening, *interest, &due_now)) {
        overflowed_ = true;
        return;
    }
    row.interest = *interest;
    row.scheduled = interest_only() ? row.interest : scheduled_;
    if (__builtin_add_overflow(row.scheduled, prepaid_, &paid)) {
        overflowed_ = true;
        return;
    }
    // The loan ends once the payment covers balance and interest, or at the last period whatever
    // is due. With 70000 open and 400 interest, 80000 on offer settles it and the payment drops to
    // 70400.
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
    // A payment below the interest gives a negative principal, so the closing balance grows.
    if (__builtin_sub_overflow(row.payment, row.interest, &row.principal) ||
        __builtin_sub_overflow(row.opening, row.principal, &row.closing))
        overflowed_ = true;
}

template <booking books>
void period_rows<books>::rework_payment()
{
    if constexpr (books == booking::unrounded) {
        scheduled_ = level_payment_over(periods_, balance_, annual_rate_, period_, term_);
    } else {
        const std::optional<cent_count> payment = booked_payment(
            level_payment_over(periods_, units_of(balance_), annual_rate_, period_, term_));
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
    // The rate changes must be sorted by month: rate_at_ moves forward and does not come back.
    for (; rate_at_ < plan.rate_changes.size() && plan.rate_changes[rate_at_].month <= k;
         ++rate_at_) {
        set_rate(plan.rate_changes[rate_at_].rate_percent);
        rework = true;
    }
    // The extras in range, summed in the order given.
    int next = std::numeric_limits<int>::max();
    extras_ = money{};
    for (const extra_payment<money>& extra : plan.extras) {
        if (extra.from <= k && k <= extra.to)
            extras_ += extra.amount;
        if (extra.from > k)
            next = std::min(next, extra.from);
        // A range of 3 to 5 seen at period 3 matters next at 6, when it stops.
        if (extra.to >= k)
            next = std::min(next, extra.to + 1);
    }
    prepaid_ = extras_;
    if (lump_at_ < plan.lumps.size() && plan.lumps[lump_at_].month == k) {
        money lumps = plan.lumps[lump_at_++].amount;
        for (; lump_at_ < plan.lumps.size() && plan.lumps[lump_at_].month == k; ++lump_at_)
            lumps += plan.lumps[lump_at_].amount;
        prepaid_ += lumps;
        next = std::min(next, k + 1); // the month after pays no lump
    }
    // Comes after the rate loop, so the payment is levelled at the new rate.
    if (rework)
        rework_payment();
    if (lump_at_ < plan.lumps.size())
        next = std::min(next, plan.lumps[lump_at_].month);
    if (rate_at_ < plan.rate_changes.size())
        next = std::min(next, plan.rate_changes[rate_at_].month);
    if (plan.interest_only >= k)
        next = std::min(next, plan.interest_only + 1);
    if (plan.recast && prepaid_ > money{})
        next = std::min(next, k + 1);
    // 0 stands for no further change.
    next_change_ = next == std::numeric_limits<int>::max() ? 0 : next;
}

template class period_rows<booking::unrounded>;
template class period_rows<booking::whole_cents>;
